// The host's database connection: one interface, a SQLite file or a PostgreSQL server behind it,
// and the current connection that the data services use.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "retidos/plugin/data_services.h"
#include "retidos/plugin/dataset.h"
#include "retidos/plugin/export.h"

// How long BeginWriting waits for another writer, and what it does before it waits.
struct WriterWait {
  std::chrono::milliseconds Limit{0};
  std::function<void()> BeforeWaiting;  // called once, when the database is held by another
};

// The connection is a type of the plug-in's interface too (its data services take one).
class HOST_API TzSQLConnection {
 public:
  virtual ~TzSQLConnection();

  // Runs a query with the values bound by position to its :Name parameters, in order of
  // appearance, and fills the dataset: on an inactive dataset the fields are created from the
  // result's declared column types; on an active one (a refresh) its rows are replaced and its
  // order and filter settings kept. Raises with the database's own text.
  virtual void Query(const std::string& sql, const TSQLValues& values, TzClientDataSet& into) = 0;
  // Runs a query as Query does and hands its rows to each one at a time, through a dataset
  // holding the current row alone (see PercorrerSQL). Until it returns, any other statement on
  // the connection raises.
  virtual void QueryRows(const std::string& sql, const TSQLValues& values,
                         const TSQLRowReader& each) = 0;
  // Runs one statement that returns no rows (prepared once per text and reused).
  virtual void Execute(const std::string& sql, const TSQLValues& values = {}) = 0;
  // Runs a script of several statements with no parameters (the schema).
  virtual void ExecuteScript(const std::string& script) = 0;
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() noexcept = 0;
  // Starts a read-only transaction in which every statement, until Rollback, reads the database
  // as one consistent state, whatever other programs commit meanwhile.
  virtual void BeginSnapshot() = 0;
  // Starts a transaction that holds the database for writing until it ends, so that two
  // programs that write the same books (two imports) run one after the other. When another
  // holds it, calls wait.BeforeWaiting and waits for it at most wait.Limit; then raises
  // host::DatabaseError naming the database.
  virtual void BeginWriting(const WriterWait& wait) = 0;
  // Whether the database already holds tables of its own (system catalogues aside).
  virtual bool HasTables() = 0;
  // What to show the user of this database: the file, or the URI without its password.
  virtual std::string PublicText() const = 0;

  // A number no other connection of the process had: what was read from a connection is known
  // by it, since a connection opened later may take the address of one closed.
  uint64_t Serial() const { return serial_; }

 protected:
  TzSQLConnection();

 private:
  uint64_t serial_;
};

namespace retidos::host {

// Whether the database names a PostgreSQL server ("postgresql://" or "postgres://" URI, the
// scheme in any letter case) rather than a SQLite file.
HOST_API bool IsServerUri(const std::string& database);

// Whether a database text that is no server URI has the shape of a connection text rather than
// of a file name: another scheme ("mysql://", a misspelt one), a libpq keyword string
// ("host=… password=…") or user information ("u:senha@host"). Such a text may hold a password,
// so it is never echoed.
HOST_API bool IsConnectionText(const std::string& database);

// Holds one read-only snapshot of a connection (BeginSnapshot) while it lives, and ends it on
// every way out. A null connection: nothing to hold.
class HOST_API SnapshotGuard {
 public:
  explicit SnapshotGuard(TzSQLConnection* connection);
  ~SnapshotGuard();
  SnapshotGuard(const SnapshotGuard&) = delete;
  SnapshotGuard& operator=(const SnapshotGuard&) = delete;

 private:
  TzSQLConnection* connection_;
};

// Opens a SQLite file (which must exist unless create is true) or, for a "postgresql://" URI, a
// PostgreSQL server. Raises with a clear message naming the problem, never the password.
HOST_API std::unique_ptr<TzSQLConnection> OpenConnection(const std::string& database,
                                                         bool create = false);

// The connection ExecutarSQL uses when none is passed; nullptr when none (then it raises).
HOST_API void SetCurrentConnection(TzSQLConnection* connection);
HOST_API TzSQLConnection* CurrentConnection();

}  // namespace retidos::host
