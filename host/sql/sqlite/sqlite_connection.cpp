#include "host/sql/sqlite/sqlite_connection.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "host/sql/database_error.h"
#include "host/sql/named_parameters.h"
#include "host/sql/row_reading.h"
#include "host/sql/sqlite/sqlite_result.h"
#include "retidos/command/iso_date.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host::sqlite {

namespace {

// A writer holding the file is waited for this long before a statement gives up with SQLite's
// "database is locked". RETIDOS_BUSY_TIMEOUT_MS (milliseconds, 0 or more) sets another wait.
constexpr int kBusyTimeoutMs = 5000;

int BusyTimeoutMs() {
  const char* setting = std::getenv("RETIDOS_BUSY_TIMEOUT_MS");
  int32_t milliseconds = 0;
  if (setting == nullptr || !TryStrToInt(setting, milliseconds) || milliseconds < 0) {
    return kBusyTimeoutMs;
  }
  return milliseconds;
}

// A movement query reads the table in index order, that is, all over the file: a page cache of
// 64 MiB and reads through a memory map of the file's first 64 MiB keep that from costing a
// system call per page. A larger map is no faster, and its pages count as the process's memory
// (a map of the whole file costs as much as the file).
constexpr const char* kCacheAndMap = "pragma cache_size = -65536; pragma mmap_size = 67108864";
// SQLite enforces the schema's foreign keys only on connections that ask for it.
constexpr const char* kForeignKeys = "pragma foreign_keys = on";
// A reading of rows one at a time passes over each page once: a large cache or map would only
// hold pages it does not come back to (up to 128 MiB of them, counted as the process's memory).
// SQLite shrinks the cache and unmaps the file as these take effect, no statement being active.
constexpr const char* kOnePassCacheAndMap = "pragma cache_size = -8192; pragma mmap_size = 0";

// Puts the connection's own cache and map back after a reading with the one-pass ones, also
// when the reading raised (should SQLite fail to, the smaller ones stay: slower, not wrong).
class CacheAndMapOnExit {
 public:
  explicit CacheAndMapOnExit(sqlite3* db) : db_(db) {}
  ~CacheAndMapOnExit() { sqlite3_exec(db_, kCacheAndMap, nullptr, nullptr, nullptr); }
  CacheAndMapOnExit(const CacheAndMapOnExit&) = delete;
  CacheAndMapOnExit& operator=(const CacheAndMapOnExit&) = delete;

 private:
  sqlite3* db_;
};

// Leaves a statement ready for its next use, also when a step raised.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

int BindValue(sqlite3_stmt* statement, int position, const TSQLValue& value) {
  struct Binder {
    sqlite3_stmt* S;
    int At;
    int operator()(std::monostate) const { return sqlite3_bind_null(S, At); }
    int operator()(int64_t v) const { return sqlite3_bind_int64(S, At, v); }
    int operator()(double v) const { return sqlite3_bind_double(S, At, v); }
    int operator()(const std::string& v) const {
      return sqlite3_bind_text(S, At, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    int operator()(const TSQLDate& v) const {
      const std::string text = ToIso(v.Value);
      return sqlite3_bind_text(S, At, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  };
  return std::visit(Binder{statement, position}, value);
}

// The file as an SQLite URI with the query: the path percent-encoded but for its unreserved
// characters and "/", so that no "?", "#" or "%" of a file name is read as part of the URI.
std::string FileUri(const std::string& file, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : file) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri + "?" + query;
}

// A WAL file with content holds commits that the database file itself does not have yet.
bool HasLoggedCommits(const std::string& file) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file + "-wal", error);
  return !error && size > 0;
}

}  // namespace

SQLiteConnection::SQLiteConnection(const std::string& file, bool create) : file_(file) {
  // One thread uses a connection: SQLite's own locking is not needed.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (!Open(file, flags)) {
    // A WAL file that this user can only read, in a folder they cannot write either, cannot
    // get the shared-memory file that WAL readers use. With no commits waiting in a WAL file
    // (nobody has it open for writing), the database file holds it all: it is read as
    // unchangeable, without that file and without locks.
    const bool unwritable = (sqlite3_errcode(db_.get()) & 0xFF) == SQLITE_READONLY;
    if (create || !unwritable || HasLoggedCommits(file) ||
        !Open(FileUri(file, "immutable=1"),
              SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI)) {
      Fail(DatabaseWork::Open);
    }
  }
  Run(std::string(kCacheAndMap) + "; " + kForeignKeys, DatabaseWork::Open);
}

bool SQLiteConnection::Open(const std::string& name, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  db_.reset(db);
  if (rc != SQLITE_OK) return false;
  sqlite3_extended_result_codes(db, 0);
  sqlite3_busy_timeout(db, BusyTimeoutMs());
  // SQLite reads the file lazily: touching the catalogue now reports a file that is not a
  // database at once, not at the first statement.
  return sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) ==
         SQLITE_OK;
}

SQLiteConnection::~SQLiteConnection() = default;

void SQLiteConnection::Fail(DatabaseWork work) const {
  RaiseDatabaseError(work, file_, db_ ? sqlite3_errmsg(db_.get()) : "out of memory");
}

void SQLiteConnection::Run(const std::string& script, DatabaseWork work) {
  RowReading::RequireIdle(readingRows_);
  if (sqlite3_exec(db_.get(), script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(work);
}

SQLiteConnection::Prepared& SQLiteConnection::PreparedFor(const std::string& sql,
                                                          DatabaseWork work) {
  if (const auto found = statements_.find(sql); found != statements_.end()) return found->second;
  const PositionalStatement positional = ToPositional(sql, '?');
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db_.get(), positional.Text.c_str(),
                         static_cast<int>(positional.Text.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement, &tail) != SQLITE_OK) {
    Fail(work);
  }
  Prepared prepared{std::unique_ptr<sqlite3_stmt, FinalizeStatement>(statement),
                    positional.ParameterCount};
  if (statement == nullptr) throw Exception("Comando SQL vazio.");
  for (; tail != nullptr && *tail != '\0'; ++tail) {
    if (*tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r' && *tail != ';') {
      throw Exception("Apenas um comando SQL por vez: " + sql + ".");
    }
  }
  return statements_.emplace(sql, std::move(prepared)).first->second;
}

sqlite3_stmt* SQLiteConnection::Bound(const std::string& sql, const TSQLValues& values,
                                      DatabaseWork work) {
  RowReading::RequireIdle(readingRows_);
  Prepared& prepared = PreparedFor(sql, work);
  CheckParameterCount(prepared.ParameterCount, values.size());
  sqlite3_stmt* statement = prepared.Statement.get();
  sqlite3_reset(statement);
  for (size_t i = 0; i < values.size(); ++i) {
    if (BindValue(statement, static_cast<int>(i) + 1, values[i]) != SQLITE_OK) Fail(work);
  }
  return statement;
}

void SQLiteConnection::Query(const std::string& sql, const TSQLValues& values,
                             TzClientDataSet& into) {
  sqlite3_stmt* statement = Bound(sql, values, DatabaseWork::Read);
  const ResetOnExit reset(statement);
  if (!FillFromStatement(statement, into)) Fail(DatabaseWork::Read);
}

void SQLiteConnection::QueryRows(const std::string& sql, const TSQLValues& values,
                                 const TSQLRowReader& each) {
  Run(kOnePassCacheAndMap, DatabaseWork::Read);
  // Declared before the statement's reset, so the settings come back once it is no longer active.
  const CacheAndMapOnExit restore(db_.get());
  sqlite3_stmt* statement = Bound(sql, values, DatabaseWork::Read);
  const ResetOnExit reset(statement);
  const RowReading reading(readingRows_);
  if (!ReadRowsFromStatement(statement, each)) Fail(DatabaseWork::Read);
}

void SQLiteConnection::Execute(const std::string& sql, const TSQLValues& values) {
  sqlite3_stmt* statement = Bound(sql, values, DatabaseWork::Write);
  const ResetOnExit reset(statement);
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) Fail(DatabaseWork::Write);
}

void SQLiteConnection::ExecuteScript(const std::string& script) {
  Run(script, DatabaseWork::Write);
}

void SQLiteConnection::Begin() {
  ExecuteScript("begin");
}

void SQLiteConnection::Commit() {
  ExecuteScript("commit");
}

void SQLiteConnection::Rollback() noexcept {
  sqlite3_exec(db_.get(), "rollback", nullptr, nullptr, nullptr);
}

// "begin immediate" takes the write lock at once: a deferred transaction that read first could
// not wait for another writer (SQLite answers busy at once rather than risk a deadlock).
void SQLiteConnection::BeginWriting(const WriterWait& wait) {
  sqlite3_busy_timeout(db_.get(), 0);
  int rc = sqlite3_exec(db_.get(), "begin immediate", nullptr, nullptr, nullptr);
  if ((rc & 0xFF) == SQLITE_BUSY) {
    if (wait.BeforeWaiting) wait.BeforeWaiting();
    sqlite3_busy_timeout(db_.get(), static_cast<int>(wait.Limit.count()));
    rc = sqlite3_exec(db_.get(), "begin immediate", nullptr, nullptr, nullptr);
  }
  sqlite3_busy_timeout(db_.get(), BusyTimeoutMs());
  if ((rc & 0xFF) == SQLITE_BUSY) RaiseWriterBusy(file_, wait.Limit);
  if (rc != SQLITE_OK) Fail(DatabaseWork::Write);
}

// A deferred transaction takes its snapshot at its first read: reading the catalogue takes it at
// once. In WAL mode writers go on committing meanwhile; with a rollback journal the shared lock
// held until the end keeps them from committing.
void SQLiteConnection::BeginSnapshot() {
  Run("begin; select count(*) from sqlite_master", DatabaseWork::Read);
}

bool SQLiteConnection::HasTables() {
  TzClientDataSet tables;
  Query(
      "select count(*) as N from sqlite_master where type = 'table' and name not like "
      "'sqlite%'",
      {}, tables);
  return tables.Fields(0).AsLargeInt() > 0;
}

}  // namespace retidos::host::sqlite
