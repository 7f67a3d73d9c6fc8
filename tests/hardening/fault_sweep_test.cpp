// Every host call of a whole report run fails once, in turn: the run must end with that failure's
// message and leave nothing behind (no plug-in object, no handler, no filter, no output file).
#include <gtest/gtest.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/command_run.h"
#include "retidos/testing/fault_switch.h"
#include "tests/hardening/run_quietly.h"
#include "tests/hardening/sweep_database.h"
#include "tests/plugin/plugin_harness.h"
#include "tests/support/read_file.h"
#include "tests/support/temp_folder.h"

namespace retidos::app {

namespace {

namespace fs = std::filesystem;

struct Scenario {
  const char* Name;
  harness::Edicoes Edits;
};

const std::vector<Scenario> kScenarios{
    {"ByTaxWithPersonDataAndTotals",
     {{"pQuebra", "1"}, {"pIncluirDadosPessoa", "1"}, {"pTotalizarPessoa", "1"}}},
    {"ByFiscalDocument", {{"pQuebra", "2"}, {"pOrdenar", "2"}}}};

bool IsInjectedMessage(const std::string& message, long k) {
  const std::string prefix = "Falha simulada na chamada " + std::to_string(k) + " (";
  return message.starts_with(prefix) && message.ends_with(").") &&
         message.size() > prefix.size() + 2;
}

class FaultSweepTest : public testing::TestWithParam<Scenario> {};

// Driven through the plug-in's Imprimir on a report of the test's own.
TEST_P(FaultSweepTest, EveryCallInsideImprimirFailsCleanly) {
  const std::string database = fixture::Gravar(SweepDatabase(), GetParam().Name);
  const auto counted = harness::Executar(database, {1, 2}, GetParam().Edits);
  ASSERT_EQ(counted.Erro, "");
  ASSERT_GT(counted.Chamadas, 0);
  ASSERT_EQ(host::LivePluginObjects(), 0);
  RecordProperty("fault_points", std::to_string(counted.Chamadas));

  for (long k = 1; k <= counted.Chamadas; ++k) {
    SCOPED_TRACE("call " + std::to_string(k) + " of " + std::to_string(counted.Chamadas));
    const auto failed = harness::Executar(database, {1, 2}, GetParam().Edits, k);
    ASSERT_TRUE(host::fault::Fired());
    EXPECT_TRUE(IsInjectedMessage(failed.Erro, k)) << failed.Erro;
    ASSERT_FALSE(failed.Eventos.empty());
    EXPECT_EQ(failed.Eventos.back()["ev"], "error");
    EXPECT_EQ(failed.Eventos.back()["message"], failed.Erro);
    EXPECT_FALSE(failed.HandlerRestante);
    EXPECT_FALSE(failed.EmpresasFiltradas);
    EXPECT_EQ(host::LivePluginObjects(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, FaultSweepTest, testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.Name); });

// Driven the way the command runs a report, from opening the database to writing the file, for
// an output drawn from the pages and for outputs fed while the run goes.
class CommandFaultSweep : public testing::TestWithParam<const char*> {};

TEST_P(CommandFaultSweep, EveryCallFailsWithoutWritingTheReport) {
  const TempFolder folder;
  RunRequest request;
  request.Database = fixture::Gravar(SweepDatabase(), "sweep-command");
  request.Edits = {"pDataInicial=01/01/2024", "pDataFinal=31/01/2024", "pIncluirDadosPessoa=1",
                   "pTotalizarPessoa=1"};
  request.Output = (folder / GetParam()).string();
  request.Trace = (folder / "trace.jsonl").string();
  request.Quiet = true;

  host::fault::StartCounting();
  RunQuietly(request);
  const long calls = host::fault::Calls();
  host::fault::Off();
  ASSERT_TRUE(fs::exists(request.Output));
  RecordProperty("fault_points", std::to_string(calls));

  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE("call " + std::to_string(k) + " of " + std::to_string(calls));
    fs::remove(request.Output);
    fs::remove(request.Trace);
    host::fault::Arm(k);
    std::string message;
    try {
      RunReport(request);
    } catch (const Exception& error) {
      message = error.Message();
    }
    host::fault::Off();
    ASSERT_TRUE(host::fault::Fired());
    EXPECT_TRUE(IsInjectedMessage(message, k)) << message;
    EXPECT_EQ(host::LivePluginObjects(), 0);
    const bool traced = fs::exists(request.Trace);
    EXPECT_EQ(folder.Files().size(), traced ? 1u : 0u) << "files left beside the report";
    // The trace closes the plug-in's run; drawing the pages comes after it.
    const bool rendering = message.ends_with("(Render).");
    const nlohmann::json end = rendering ? nlohmann::json{{"ev", "end"}}
                                         : nlohmann::json{{"ev", "error"}, {"message", message}};
    if (traced) {
      const std::vector<std::string> lines = Lines(ReadFile(request.Trace));
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(nlohmann::json::parse(lines.back()), end);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, CommandFaultSweep,
                         testing::Values("relatorio.txt", "relatorio.xlsx", "relatorio.csv"),
                         [](const auto& info) {
                           return std::filesystem::path(info.param).extension().string().substr(1);
                         });

}  // namespace

}  // namespace retidos::app
