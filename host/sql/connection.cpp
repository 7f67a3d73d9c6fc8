/*
 * Opens a database through one of two backends, chosen by the prefix of its name, and keeps one
 * process-wide pointer to the current connection. That pointer does not own: replacing it deletes
 * nothing, and the caller of OpenConnection holds the object. SnapshotGuard ties a snapshot to a
 * scope.
 */
#include "retidos/command/connection.h"

#include <filesystem>

#include "host/rtl/fault_injection.h"
#include "host/sql/postgres/pg_connection.h"
#include "host/sql/sqlite/sqlite_connection.h"
#include "retidos/command/message_text.h"

namespace retidos::host {

namespace {

TzSQLConnection* g_current = nullptr;

}  // namespace

bool IsServerUri(const std::string& database) {
  return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

std::unique_ptr<TzSQLConnection> OpenConnection(const std::string& database, bool create) {
  fault::Checkpoint("OpenConnection");
  if (IsServerUri(database)) return std::make_unique<postgres::PgConnection>(database);
  // Only names without a server prefix get here, so the name can be looked up as a file path.
  if (!create && !std::filesystem::exists(database)) {
    throw Exception("Banco de dados não encontrado: " + Echoed(database) + ".");
  }
  return std::make_unique<sqlite::SQLiteConnection>(database, create);
}

SnapshotGuard::SnapshotGuard(TzSQLConnection* connection) : connection_(connection) {
  if (connection_ != nullptr) connection_->BeginSnapshot();
}

SnapshotGuard::~SnapshotGuard() {
  // The snapshot ends in a rollback on every way out of the scope; a null connection makes the
  // guard do nothing.
  if (connection_ != nullptr) connection_->Rollback();
}

void SetCurrentConnection(TzSQLConnection* connection) {
  g_current = connection;
}

TzSQLConnection* CurrentConnection() {
  return g_current;
}

}  // namespace retidos::host

TzSQLConnection::~TzSQLConnection() {
  // A connection that goes away stops being current, so no statement runs on a dead object.
  if (retidos::host::CurrentConnection() == this) retidos::host::SetCurrentConnection(nullptr);
}
