// Statements of the data services on the current connection: run, read row by row, refresh and
// release.
#include "host/rtl/fault_injection.h"
#include "retidos/command/connection.h"
#include "retidos/plugin/data_services.h"

using retidos::host::CurrentConnection;
namespace fault = retidos::host::fault;

namespace {

// A dataset made by ExecutarSQL: it remembers its statement and connection, so that RefreshSQL
// re-runs the same statement into the same object.
class StatementDataSet final : public TzClientDataSet {
 public:
  StatementDataSet(std::string sql, TzSQLConnection& connection)
      : sql_(std::move(sql)), connection_(connection) {}

  void Refill(const TSQLValues& values) { connection_.Query(sql_, values, *this); }

 private:
  std::string sql_;
  TzSQLConnection& connection_;  // REQUIRES: outlives the dataset
};

TzSQLConnection& ConnectionToUse(TzSQLConnection* given) {
  TzSQLConnection* connection = given != nullptr ? given : CurrentConnection();
  if (connection == nullptr) throw Exception("Nenhum banco de dados conectado.");
  return *connection;
}

}  // namespace

std::unique_ptr<TzClientDataSet> ExecutarSQL(const std::string& sql, const TSQLValues& values, bool,
                                             bool, int, const std::string&,
                                             TzSQLConnection* _AConexao, bool) {
  fault::Checkpoint("ExecutarSQL");
  auto dataset = std::make_unique<StatementDataSet>(sql, ConnectionToUse(_AConexao));
  dataset->Refill(values);
  return dataset;
}

void PercorrerSQL(const std::string& sql, const TSQLValues& values, const TSQLRowReader& cadaLinha,
                  TzSQLConnection* _AConexao) {
  fault::Checkpoint("PercorrerSQL");
  ConnectionToUse(_AConexao).QueryRows(sql, values, cadaLinha);
}

void RefreshSQL(TzClientDataSet& dataset, const TSQLValues& values, bool) {
  fault::Checkpoint("RefreshSQL");
  auto* statement = dynamic_cast<StatementDataSet*>(&dataset);
  if (statement == nullptr) throw Exception("O conjunto de dados não foi criado por ExecutarSQL.");
  statement->Refill(values);
}

// No checkpoint: the release runs on the clean-up path, where a simulated fault would only
// hide the one being cleaned up after.
void DestruirSQL(std::unique_ptr<TzClientDataSet>& dataset) {
  dataset.reset();
}
