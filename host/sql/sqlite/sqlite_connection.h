// A SQLite file as the host's connection. Statements are prepared once per text and kept for
// the connection's life, so a refresh or a repeated insert costs no new compilation.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "host/sql/database_error.h"
#include "retidos/command/connection.h"

namespace retidos::host::sqlite {

class SQLiteConnection final : public TzSQLConnection {
 public:
  // Opens the file (creating it when create is true). Raises naming the file, with SQLite's
  // text, when it cannot, or when the file is not a database; every later failure likewise.
  // A WAL file that can only be read, in a folder that cannot be written, with no commits in
  // its WAL file, is opened read-only as unchangeable (SQLite's "immutable"): without locks.
  SQLiteConnection(const std::string& file, bool create);
  ~SQLiteConnection() override;

  void Query(const std::string& sql, const TSQLValues& values, TzClientDataSet& into) override;
  void QueryRows(const std::string& sql, const TSQLValues& values,
                 const TSQLRowReader& each) override;
  void Execute(const std::string& sql, const TSQLValues& values) override;
  void ExecuteScript(const std::string& script) override;
  void Begin() override;
  void Commit() override;
  void Rollback() noexcept override;
  void BeginSnapshot() override;
  void BeginWriting(const WriterWait& wait) override;
  bool HasTables() override;
  std::string PublicText() const override { return file_; }

 private:
  struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  struct Prepared {
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> Statement;
    int ParameterCount = 0;
  };

  // Opens the database by that name (a path, or a "file:" URI with its flag) and reads its
  // catalogue; false, with the connection kept for its error text, when either fails.
  bool Open(const std::string& name, int flags);
  // The statement of that text, prepared on first use, with the values bound.
  sqlite3_stmt* Bound(const std::string& sql, const TSQLValues& values, DatabaseWork work);
  Prepared& PreparedFor(const std::string& sql, DatabaseWork work);
  void Run(const std::string& script, DatabaseWork work);
  // Raises SQLite's text for the last failure, naming the file and the work.
  [[noreturn]] void Fail(DatabaseWork work) const;

  std::string file_;
  std::unique_ptr<sqlite3, CloseDatabase> db_;
  // Declared after db_, so the statements are finalized before the database closes.
  std::unordered_map<std::string, Prepared> statements_;
  bool readingRows_ = false;  // QueryRows is handing rows over
};

}  // namespace retidos::host::sqlite
