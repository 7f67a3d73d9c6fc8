// A run reads one state of the database: another program that commits while the run goes on
// changes nothing of what the run prints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "retidos/command/connection.h"
#include "retidos/testing/fault_switch.h"
#include "tests/hardening/run_quietly.h"
#include "tests/plugin/fixture_db.h"
#include "tests/support/read_file.h"
#include "tests/support/temp_folder.h"

namespace retidos::app {

namespace {

fixture::Banco OneCompanyBothMovements() {
  fixture::Banco banco;
  banco.Estabs = {{1, 1, "Matriz", ""}};
  banco.Pessoas = {{10, "Fornecedor A", 0, "11222333000181", "123"}};
  banco.Entradas = {{1, 1, 1, 10, 100, 5, 1000, {{"INSS", 1000, 11, 110}}},
                    {1, 2, 1, 10, 101, 6, 900, {{"INSS", 900, 11, 99}}}};
  banco.Saidas = {{1, 1, 1, 10, 900, 15, 700, {{"INSS", 700, 11, 77}}},
                  {1, 2, 1, 10, 901, 16, 600, {{"INSS", 600, 11, 66}}}};
  return banco;
}

// What another program commits: every document of either movement gets another kind.
void ChangeEveryDocumentKind(const std::string& database) {
  const auto writer = host::OpenConnection(database);
  writer->Begin();
  writer->Execute("update LCTOFISENTRETIDO set ESPECIENF = 'ZZZ'");
  writer->Execute("update LCTOFISSAI set ESPECIENF = 'ZZZ'");
  writer->Commit();
}

// The document kinds the run printed, from its trace.
std::multiset<std::string> PrintedKinds(const std::string& trace) {
  std::multiset<std::string> kinds;
  for (const std::string& line : Lines(ReadFile(trace))) {
    const auto event = nlohmann::json::parse(line);
    if (event["ev"] == "print" && event["section"] == 9) {
      kinds.insert(event["fields"]["REspecieNF"].get<std::string>());
    }
  }
  return kinds;
}

class SnapshotTest : public testing::TestWithParam<fixture::Destino> {};

TEST_P(SnapshotTest, AWriterCommittingBetweenTheMovementStatementsChangesNothingPrinted) {
  if (GetParam() == fixture::Destino::PostgreSQL && fixture::UriDoServidor().empty()) {
    GTEST_SKIP() << "RETIDOS_PG_URI not set";
  }
  const fixture::BancoGravado banco(OneCompanyBothMovements(), "snapshot", GetParam());
  // Databases made by init-db are in WAL mode, where a writer need not wait for the run.
  if (GetParam() == fixture::Destino::SQLite) {
    host::OpenConnection(banco.Endereco())->ExecuteScript("pragma journal_mode = wal");
  }
  const TempFolder folder;
  RunRequest request;
  request.Database = banco.Endereco();
  request.Edits = {"pDataInicial=01/01/2024", "pDataFinal=31/01/2024", "pTipoMovimento=12"};
  request.Output = (folder / "relatorio.txt").string();
  request.Trace = (folder / "rastro.jsonl").string();
  request.Quiet = true;

  // The exits' statement is the last one of a run of one company with both movements.
  long statements = 0;
  host::fault::Observe(
      [&](const std::string& operation) { statements += operation == "ExecutarSQL"; });
  RunQuietly(request);
  ASSERT_EQ(PrintedKinds(request.Trace), (std::multiset<std::string>{"NFS", "NFS", "NFS", "NFS"}));

  long seen = 0;
  host::fault::Observe([&](const std::string& operation) {
    if (operation == "ExecutarSQL" && ++seen == statements)
      ChangeEveryDocumentKind(request.Database);
  });
  RunQuietly(request);
  host::fault::Off();
  ASSERT_EQ(seen, statements);
  EXPECT_EQ(PrintedKinds(request.Trace), (std::multiset<std::string>{"NFS", "NFS", "NFS", "NFS"}));
  // The writer did commit: the next run sees its change everywhere.
  RunQuietly(request);
  EXPECT_EQ(PrintedKinds(request.Trace), (std::multiset<std::string>{"ZZZ", "ZZZ", "ZZZ", "ZZZ"}));
}

INSTANTIATE_TEST_SUITE_P(Databases, SnapshotTest,
                         testing::Values(fixture::Destino::SQLite, fixture::Destino::PostgreSQL),
                         [](const auto& info) {
                           return info.param == fixture::Destino::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace

}  // namespace retidos::app
