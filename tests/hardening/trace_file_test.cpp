// The trace reaches its file as the run goes: whoever follows the file sees each company begin
// when it does, not when the run ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "retidos/testing/fault_switch.h"
#include "tests/hardening/run_quietly.h"
#include "tests/hardening/sweep_database.h"
#include "tests/support/read_file.h"
#include "tests/support/temp_folder.h"

namespace retidos::app {

namespace {

TEST(TraceFile, HoldsEachCompanyEventWhenTheCompanyBegins) {
  const TempFolder folder;
  RunRequest request;
  request.Database = fixture::Gravar(SweepDatabase(), "trace-file");
  request.Edits = {"pDataInicial=01/01/2024", "pDataFinal=31/01/2024"};
  request.Output = (folder / "relatorio.txt").string();
  request.Trace = (folder / "rastro.jsonl").string();
  request.Quiet = true;

  // The header reads its company right after the company event: the file's last line then.
  std::vector<std::string> lastLines;
  bool companyBegun = false;
  host::fault::Observe([&](const std::string& operation) {
    if (operation == "TzCabecalhoRelatorio.Executar") {
      companyBegun = true;
    } else if (companyBegun && operation == "ExecutarSQL") {
      companyBegun = false;
      const std::vector<std::string> lines = Lines(ReadFile(request.Trace));
      lastLines.push_back(lines.empty() ? std::string() : lines.back());
    }
  });
  RunQuietly(request);
  host::fault::Off();

  EXPECT_EQ(lastLines, (std::vector<std::string>{R"({"ev":"company","code":1})",
                                                 R"({"ev":"company","code":2})"}));
}

}  // namespace

}  // namespace retidos::app
