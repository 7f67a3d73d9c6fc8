/*
 * Picks the database engine from the text the user gave, a server URI for PostgreSQL and anything
 * else as a SQLite file, and keeps the process's current connection. That pointer does not own its
 * object: the connection's destructor clears it. SnapshotGuard ties a snapshot to a scope.
 */
#include "retidos/command/connection.h"

#include <atomic>
#include <filesystem>
#include <string_view>

#include "host/rtl/fault_injection.h"
#include "host/sql/postgres/pg_connection.h"
#include "host/sql/sqlite/sqlite_connection.h"
#include "retidos/command/message_text.h"

namespace retidos::host {

namespace {

TzSQLConnection* g_current = nullptr;

bool StartsWithText(std::string_view text, std::string_view prefix) {
  // substr stops at the end of a shorter text, so no length check is needed.
  return SameText(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool IsServerUri(const std::string& database) {
  return StartsWithText(database, "postgresql://") || StartsWithText(database, "postgres://");
}

bool IsConnectionText(const std::string& database) {
  // Matches forms such as "host=db" or "user@server"; a file name holding "=" or "@" matches too.
  return !IsServerUri(database) && (database.find_first_of("=@") != std::string::npos ||
                                    database.find("://") != std::string::npos);
}

std::unique_ptr<TzSQLConnection> OpenConnection(const std::string& database, bool create) {
  fault::Checkpoint("OpenConnection");
  if (IsServerUri(database)) return std::make_unique<postgres::PgConnection>(database);
  // Without create, a missing file is refused before any SQLite connection is made.
  if (!create && !std::filesystem::exists(database)) {
    throw Exception("Banco de dados não encontrado: " + Echoed(database) + ".");
  }
  return std::make_unique<sqlite::SQLiteConnection>(database, create);
}

SnapshotGuard::SnapshotGuard(TzSQLConnection* connection) : connection_(connection) {
  if (connection_ != nullptr) connection_->BeginSnapshot();
}

SnapshotGuard::~SnapshotGuard() {
  // Runs on every way out of the scope, exceptions included.
  if (connection_ != nullptr) connection_->Rollback();
}

void SetCurrentConnection(TzSQLConnection* connection) {
  g_current = connection;
}

TzSQLConnection* CurrentConnection() {
  return g_current;
}

}  // namespace retidos::host

TzSQLConnection::TzSQLConnection() {
  // Serials start at 1 and are not reused, so they tell apart two connections that get the same
  // address one after the other.
  static std::atomic<uint64_t> opened{0};
  serial_ = ++opened;
}

TzSQLConnection::~TzSQLConnection() {
  // A connection that goes away stops being current, so no statement runs on a dead object.
  if (retidos::host::CurrentConnection() == this) retidos::host::SetCurrentConnection(nullptr);
}
