#include "host/sql/postgres/pg_connection.h"

#include <optional>
#include <vector>

#include "host/dataset/dataset_loader.h"
#include "host/sql/named_parameters.h"
#include "host/sql/postgres/pg_errors.h"
#include "host/sql/postgres/pg_parameters.h"
#include "host/sql/postgres/pg_types.h"
#include "host/sql/postgres/pg_wait.h"
#include "host/sql/result_fields.h"
#include "host/sql/row_reading.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::host::postgres {

namespace {

bool Succeeded(const PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Reads the connection's remaining results, so that it is ready for the next command also when
// reading a result raised half-way (after a silent server, the connection is shut and there is
// nothing more to read).
class DrainOnExit {
 public:
  DrainOnExit(PGconn* conn, const PgUri& uri) : conn_(conn), uri_(uri) {}
  ~DrainOnExit() {
    try {
      while (NextResult(conn_, uri_)) {
      }
    } catch (const Exception&) {
      // The failure being raised is the one to tell.
    }
  }
  DrainOnExit(const DrainOnExit&) = delete;
  DrainOnExit& operator=(const DrainOnExit&) = delete;

 private:
  PGconn* conn_;
  const PgUri& uri_;
};

void LoadRows(DataSetLoader& loader, const PGresult* result, const std::vector<TFieldDef>& fields) {
  const int rows = PQntuples(result);
  const int columns = static_cast<int>(fields.size());
  for (int row = 0; row < rows; ++row) {
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(result, row, c)) continue;
      LoadTextCell(loader, c, fields[static_cast<size_t>(c)],
                   {PQgetvalue(result, row, c), static_cast<size_t>(PQgetlength(result, row, c))});
    }
    loader.EndRow();
  }
}

std::vector<TFieldDef> ResultFields(const PGresult* result, TzClientDataSet& into) {
  const int columns = PQnfields(result);
  std::vector<TFieldDef> fields = FieldsToRefill(into, columns);
  if (into.Active()) return fields;
  for (int c = 0; c < columns; ++c) fields.push_back(FieldOfResultColumn(result, c));
  return fields;
}

}  // namespace

PgConnection::Handle PgConnection::Connect(const PgUri& uri) {
  // Values given first are overridden by the URI's own options. Keepalives find a peer that is
  // gone while the connection is idle; tcp_user_timeout, data the server never acknowledges.
  const std::string unacknowledged = std::to_string(ServerSilenceSeconds() * 1000);
  const char* keywords[] = {"connect_timeout",
                            "client_encoding",
                            "keepalives",
                            "keepalives_idle",
                            "keepalives_interval",
                            "keepalives_count",
                            "tcp_user_timeout",
                            "dbname",
                            nullptr};
  const char* values[] = {
      "10", "UTF8", "1", "30", "10", "3", unacknowledged.c_str(), uri.Full().c_str(), nullptr};
  Handle conn(PQconnectdbParams(keywords, values, 1));
  if (!conn) throw Exception("Memória insuficiente para conectar ao banco de dados.");
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    throw DatabaseError("Não foi possível conectar ao banco de dados " + uri.Public() + ": " +
                        Sentence(OneLine(PQerrorMessage(conn.get()))));
  }
  return conn;
}

PgConnection::PgConnection(const std::string& uri)
    : uri_(uri), conn_(Connect(uri_)), pipeline_(conn_.get(), uri_) {
  // The server's notices (for instance on "create table") are not for the user.
  PQsetNoticeProcessor(
      conn_.get(), [](void*, const char*) {}, nullptr);
  ExecuteScript("set DateStyle to 'ISO, YMD'");
}

PgConnection::~PgConnection() = default;

void PgConnection::Fail(const PGresult* result, DatabaseWork work) const {
  RaiseServerError(conn_.get(), result, uri_, work);
}

const std::string& PgConnection::PreparedName(const std::string& sql,
                                              const PgParameters& parameters, DatabaseWork work) {
  RowReading::RequireIdle(readingRows_);
  std::string key = parameters.Kinds() + '\n' + sql;
  if (const auto found = statements_.find(key); found != statements_.end()) return found->second;
  pipeline_.Finish();
  const PositionalStatement positional = ToPositional(sql, '$');
  CheckParameterCount(positional.ParameterCount, static_cast<size_t>(parameters.Count()));
  std::string name = "retidos_" + std::to_string(statements_.size() + 1);
  if (!PQsendPrepare(conn_.get(), name.c_str(), positional.Text.c_str(), parameters.Count(),
                     parameters.Types())) {
    Fail(nullptr, work);
  }
  const PgResult prepared = LastResult(conn_.get(), uri_);
  if (!prepared || !Succeeded(prepared.get())) Fail(prepared.get(), work);
  return statements_.emplace(std::move(key), std::move(name)).first->second;
}

void PgConnection::ReadResults(const std::string& sql, const TSQLValues& values,
                               TzClientDataSet& into, std::optional<DataSetLoader>& loader,
                               const ResultTaker& take) {
  const PgParameters parameters(values);
  const std::string& name = PreparedName(sql, parameters, DatabaseWork::Read);
  pipeline_.Finish();
  if (!PQsendQueryPrepared(conn_.get(), name.c_str(), parameters.Count(), parameters.Values(),
                           nullptr, nullptr, 0)) {
    Fail(nullptr, DatabaseWork::Read);
  }
  const DrainOnExit drain(conn_.get(), uri_);
  // One result per row keeps a large result from sitting in libpq's memory as a whole.
  PQsetSingleRowMode(conn_.get());
  std::vector<TFieldDef> fields;
  while (const PgResult result = NextResult(conn_.get(), uri_)) {
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
      Fail(result.get(), DatabaseWork::Read);
    }
    if (!loader) {
      fields = ResultFields(result.get(), into);
      loader.emplace(into, fields);
    }
    if (PQntuples(result.get()) > 0) take(result.get(), fields);
  }
  if (!loader) Fail(nullptr, DatabaseWork::Read);
}

void PgConnection::Query(const std::string& sql, const TSQLValues& values, TzClientDataSet& into) {
  std::optional<DataSetLoader> loader;
  ReadResults(sql, values, into, loader,
              [&](const PGresult* result, const std::vector<TFieldDef>& fields) {
                LoadRows(*loader, result, fields);
              });
  loader->Finish();
}

void PgConnection::QueryRows(const std::string& sql, const TSQLValues& values,
                             const TSQLRowReader& each) {
  TzClientDataSet current;
  std::optional<DataSetLoader> loader;
  ReadResults(sql, values, current, loader,
              [&](const PGresult* result, const std::vector<TFieldDef>& fields) {
                loader->StartOver();
                LoadRows(*loader, result, fields);
                loader->ShowRows();
                const RowReading reading(readingRows_);
                each(current);
              });
}

void PgConnection::Execute(const std::string& sql, const TSQLValues& values) {
  const PgParameters parameters(values);
  const std::string& name = PreparedName(sql, parameters, DatabaseWork::Write);
  if (inTransaction_) {
    pipeline_.Send(name, parameters);
    return;
  }
  if (!PQsendQueryPrepared(conn_.get(), name.c_str(), parameters.Count(), parameters.Values(),
                           nullptr, nullptr, 0)) {
    Fail(nullptr, DatabaseWork::Write);
  }
  const PgResult result = LastResult(conn_.get(), uri_);
  if (!result || !Succeeded(result.get())) Fail(result.get(), DatabaseWork::Write);
}

void PgConnection::ExecuteScript(const std::string& script) {
  Run(script, DatabaseWork::Write);
}

void PgConnection::Run(const std::string& script, DatabaseWork work) {
  RowReading::RequireIdle(readingRows_);
  pipeline_.Finish();
  if (!PQsendQuery(conn_.get(), script.c_str())) Fail(nullptr, work);
  const PgResult result = LastResult(conn_.get(), uri_);
  if (!result || !Succeeded(result.get())) Fail(result.get(), work);
}

void PgConnection::Begin() {
  ExecuteScript("begin");
  inTransaction_ = true;
}

void PgConnection::Commit() {
  // A failure still queued raises here, before "commit" (which on a failed transaction would
  // quietly roll back); the caller then rolls back.
  pipeline_.Finish();
  ExecuteScript("commit");
  inTransaction_ = false;
}

void PgConnection::Rollback() noexcept {
  pipeline_.Discard();
  inTransaction_ = false;
  if (!PQsendQuery(conn_.get(), "rollback")) return;
  try {
    LastResult(conn_.get(), uri_);
  } catch (const Exception&) {
    // A server that does not answer ends the transaction itself when the connection closes.
  }
}

// Writers of one schema take the same advisory lock, held to the end of their transaction; the
// wait for it is bounded by lock_timeout, for this wait only.
void PgConnection::BeginWriting(const WriterWait& wait) {
  constexpr const char* kTryLock =
      "select case when pg_try_advisory_xact_lock(1919251561, hashtext(current_schema())) then 1 "
      "else 0 end as HELD";
  constexpr const char* kLock =
      "select count(*) as HELD from (select pg_advisory_xact_lock(1919251561, "
      "hashtext(current_schema()))) as LOCKED";
  Begin();
  TzClientDataSet held;
  Query(kTryLock, {}, held);
  if (held.Fields(0).AsLargeInt() == 1) return;
  if (wait.BeforeWaiting) wait.BeforeWaiting();
  TzClientDataSet ignored;
  Query("select set_config('lock_timeout', :t, true) as T",
        {std::to_string(wait.Limit.count()) + "ms"}, ignored);
  try {
    Query(kLock, {}, ignored);
  } catch (const DatabaseError&) {
    Rollback();
    RaiseWriterBusy(uri_.Public(), wait.Limit);
  }
  Run("set local lock_timeout to default", DatabaseWork::Write);
}

// The snapshot is taken at the transaction's first statement and kept until it ends; no
// statement of the run writes, so there is nothing to pipeline.
void PgConnection::BeginSnapshot() {
  Run("begin transaction isolation level repeatable read read only", DatabaseWork::Read);
}

bool PgConnection::HasTables() {
  TzClientDataSet tables;
  Query(
      "select count(*) as n from information_schema.tables where table_schema = "
      "current_schema() and table_type = 'BASE TABLE'",
      {}, tables);
  return tables.Fields(0).AsLargeInt() > 0;
}

}  // namespace retidos::host::postgres
