// Every report the build makes: its plug-in exports the two functions of every plug-in and
// nothing else; and a copy of a report's folder, with its names changed inside it and no other
// file touched, is a third report that the command lists and prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "built_reports.h"
#include "retidos/command/report_declarations.h"
#include "tests/app/command_runner.h"
#include "tests/plugin/plugin_exports.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

TEST(BuiltReports, EachExportsTheTwoFunctionsOfEveryPlugin) {
  ASSERT_GE(std::size(kBuiltReports), 3U);
  for (const BuiltReport& report : kBuiltReports) {
    EXPECT_EQ(plugin_exports::SimbolosDoPlugin(report.Library),
              (std::vector<std::string>{"ClassDll", "Imprimir"}))
        << report.Library;
  }
}

// The copy's folder holds a copy of the command beside the copy's library and layout (the
// command finds the reports of the layouts folder beside itself).
class CopiedReport : public testing::Test {
 protected:
  // The copied command run in the test's folder.
  CommandResult RunCopy(const std::string& arguments) const {
    return RunProgram("'" RETIDOS_COPY_FOLDER "/retidos'", folder_, arguments);
  }

  TempFolder folder_;
};

TEST_F(CopiedReport, IsListedByItsOwnDeclarations) {
  const CommandResult listed = RunCopy("relatorios");
  EXPECT_EQ(listed.Status, 0);
  const host::ReportDeclarations declared =
      host::ReadReportDeclarations(RETIDOS_COPY_FOLDER "/layouts/conferencia_retencoes.json");
  EXPECT_EQ(listed.Out, "copia  " + declared.Version + "  Retenções em Conferência\n");
}

// Each model prints what the conference prints, under the copy's title (the demo data has no
// findings for the third).
TEST_F(CopiedReport, PrintsWhatTheOriginalPrints) {
  ASSERT_EQ(RunRetidos(folder_, "init-db --db demo.db --demo").Status, 0);
  const std::string run =
      " --db demo.db --param pDataInicial=01/07/2026 --param pDataFinal=30/09/2026 --quiet";
  for (const std::string model : {"1", "2"}) {
    SCOPED_TRACE(model);
    const std::string arguments = run + " --param pModelo=" + model + " --output -";
    const CommandResult original = RunRetidos(folder_, "run --relatorio conferencia" + arguments);
    const CommandResult copied = RunCopy("run --relatorio copia" + arguments);
    ASSERT_EQ(original.Status, 0) << original.Err;
    ASSERT_EQ(copied.Status, 0) << copied.Err;
    std::string expected = original.Out;
    const std::string title = "Conferência de Retenções";
    for (size_t at = expected.find(title); at != std::string::npos;
         at = expected.find(title, at + 1)) {
      expected.replace(at, title.size(), "Retenções em Conferência");
    }
    EXPECT_NE(expected, original.Out);
    EXPECT_EQ(copied.Out, expected);
  }
}

}  // namespace

}  // namespace retidos::app
