// A PostgreSQL server as the host's connection (libpq). Statements are prepared on the server
// once per text and kind of values; values travel as typed parameters, never inside the text;
// rows arrive one at a time, so a large result never sits twice in memory. Inside a transaction,
// Execute queues its statement without waiting for the server (see PgPipeline): a failure then
// raises at a later Execute, at the next Query or script, or at the latest at Commit.
#pragma once

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "host/dataset/dataset_loader.h"
#include "host/sql/database_error.h"
#include "host/sql/postgres/pg_parameters.h"
#include "host/sql/postgres/pg_pipeline.h"
#include "retidos/command/connection.h"
#include "retidos/command/pg_uri.h"

namespace retidos::host::postgres {

class PgConnection final : public TzSQLConnection {
 public:
  // Connects; raises with the server's text (never the password) when it cannot.
  explicit PgConnection(const std::string& uri);
  ~PgConnection() override;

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
  std::string PublicText() const override { return uri_.Public(); }

 private:
  struct FinishConnection {
    void operator()(PGconn* conn) const { PQfinish(conn); }
  };

  using Handle = std::unique_ptr<PGconn, FinishConnection>;

  static Handle Connect(const PgUri& uri);
  // The server-side statement for the text and the kinds of the values, prepared on first use.
  const std::string& PreparedName(const std::string& sql, const PgParameters& parameters,
                                  DatabaseWork work);
  // Runs the query in single-row mode and hands each result that holds rows (one a row) to take,
  // after making loader for into from the first result's columns; then reads the connection
  // ready for the next command, also when take raised.
  using ResultTaker = std::function<void(const PGresult* result, const std::vector<TFieldDef>&)>;
  void ReadResults(const std::string& sql, const TSQLValues& values, TzClientDataSet& into,
                   std::optional<DataSetLoader>& loader, const ResultTaker& take);
  void Run(const std::string& script, DatabaseWork work);
  [[noreturn]] void Fail(const PGresult* result, DatabaseWork work) const;

  PgUri uri_;
  Handle conn_;
  PgPipeline pipeline_;
  bool inTransaction_ = false;
  bool readingRows_ = false;  // QueryRows is handing rows over
  // Server-side statement names by value kinds and text.
  std::unordered_map<std::string, std::string> statements_;
};

}  // namespace retidos::host::postgres
