// The registry of installed reports as the command shows it: retidos relatorios, --relatorio on
// run and screen, and the parameter table of the report's layout as run --help and the README
// list it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_runner.h"
#include "retidos/command/report_declarations.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

host::ReportDeclarations DeclaredIn(const std::string& layout) {
  return host::ReadReportDeclarations(std::string(RETIDOS_BINARY_DIR) + "/layouts/" + layout);
}

const host::ReportDeclarations& Declared() {
  static const host::ReportDeclarations kDeclared = DeclaredIn("relatorio_impostos_retidos.json");
  return kDeclared;
}

// One line per layout beside the command, the default report's first.
TEST(InstalledReports, RelatoriosListsIdVersionAndTitle) {
  TempFolder folder;
  const CommandResult result = RunRetidos(folder, "relatorios");
  EXPECT_EQ(result.Status, 0) << result.Err;
  const std::vector<std::string> lines = Lines(result.Out);
  size_t layouts = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(RETIDOS_BINARY_DIR) + "/layouts")) {
    ++layouts;
    const host::ReportDeclarations declared = DeclaredIn(entry.path().filename());
    const std::string line = declared.Id + "  " + declared.Version + "  " + declared.Title;
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  EXPECT_EQ(lines.size(), layouts);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "impostos-retidos  " + Declared().Version + "  " + Declared().Title);
}

// A layout that cannot be read, is wrong past its identity, or repeats another's id, is listed
// with its problem, and the command fails after the list; the others still run.
TEST(InstalledReports, AFaultyLayoutIsListedWithItsProblem) {
  const CommandCopy installed;
  const std::string layout = RETIDOS_BINARY_DIR "/layouts/relatorio_impostos_retidos.json";
  std::filesystem::copy_file(layout, installed.Layouts() / "relatorio_impostos_retidos.json");
  std::filesystem::copy_file(layout, installed.Layouts() / "repetido.json");
  std::ofstream(installed.Layouts() / "quebrado.json") << "{";
  nlohmann::json sections = nlohmann::json::parse(ReadFile(layout));
  sections["report"]["id"] = "secoes";
  sections["sections"] = "x";
  std::ofstream(installed.Layouts() / "secoes.json") << sections.dump();
  const TempFolder here;
  const CommandResult listed = installed.Run(here, "relatorios");
  EXPECT_NE(listed.Status, 0);
  const std::string folder = installed.Layouts().string();
  const std::vector<std::string> expected = {
      "impostos-retidos  " + Declared().Version + "  " + Declared().Title,
      "impostos-retidos  ?  O layout " + folder + "/repetido.json declara o relatório " +
          "impostos-retidos, já declarado por " + folder + "/relatorio_impostos_retidos.json.",
      "quebrado  ?  Layout inválido: " + folder +
          "/quebrado.json (JSON malformado perto da linha 1).",
      "secoes  ?  Layout inválido: " + folder + "/secoes.json (sections: esperada uma lista).",
  };
  EXPECT_EQ(Lines(listed.Out), expected);
}

// The help of a named report opens with its own title and lists its own parameters, not the
// default report's; it has no English of the parser.
TEST(InstalledReports, HelpOfANamedReportListsItsParameters) {
  TempFolder folder;
  const CommandResult result = RunRetidos(folder, "run --relatorio conferencia --help");
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(
      result.Out.starts_with("Imprime o relatório Conferência de Retenções (conferencia)\n"))
      << result.Out;
  EXPECT_EQ(result.Out.find("Excludes"), std::string::npos) << result.Out;
  for (const host::DeclaredParameter& parameter :
       DeclaredIn("conferencia_retencoes.json").Parameters) {
    EXPECT_NE(result.Out.find("  " + parameter.Name + " "), std::string::npos) << parameter.Name;
  }
  EXPECT_NE(result.Out.find("1 recolhimento por código, 2 EFD-Reinf, 3 inconsistências"),
            std::string::npos);
  EXPECT_EQ(result.Out.find("pQuebra"), std::string::npos);
}

TEST(InstalledReports, ANamedReportRunsAndAnUnknownOneIsAUsageError) {
  TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --db demo.db --demo").Status, 0);
  const std::string period = " --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026";
  const CommandResult byDefault = RunRetidos(folder, "run --db demo.db --output -" + period);
  const CommandResult named =
      RunRetidos(folder, "run --relatorio impostos-retidos --db demo.db --output -" + period);
  EXPECT_EQ(named.Status, 0) << named.Err;
  EXPECT_EQ(named.Out, byDefault.Out);
  for (const char* command : {"run --db demo.db", "screen"}) {
    SCOPED_TRACE(command);
    const CommandResult unknown = RunRetidos(folder, std::string(command) + " --relatorio nada");
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_EQ(unknown.Err, "Relatório desconhecido: nada. Veja retidos relatorios.\n");
  }
}

// The installed layouts the command opened, each with how many times, as strace saw its openat
// calls; nullopt where strace cannot follow a program here.
std::optional<std::map<std::string, int>> LayoutsOpened(const std::string& arguments) {
  const TempFolder folder;
  const std::string log = (folder / "openat.log").string();
  if (!StraceCanTrace()) return std::nullopt;
  RunRetidosThrough("strace -f -qq -e trace=openat -o '" + log + "'", folder, arguments);
  return LayoutsOpenedIn(ReadFile(log));
}

// A run, the help, the screen and the list each read every installed layout once (the list of
// installed reports), the chosen report's layout being checked from that reading; the version
// reads none.
TEST(InstalledReports, EachLayoutIsReadOncePerCommand) {
  const std::map<std::string, int> once = EachInstalledLayoutOnce();
  const TempFolder folder;
  const std::string db = (folder / "demo.db").string();
  ASSERT_EQ(RunRetidos(folder, "init-db --db '" + db + "' --demo").Status, 0);
  for (const std::string& arguments : {"run --db '" + db +
                                           "' --empresas 1 --param pDataInicial=01/07/2026 "
                                           "--param pDataFinal=31/07/2026 --quiet --output -",
                                       "run --relatorio conferencia --db '" + db +
                                           "' --param pDataInicial=01/07/2026 "
                                           "--param pDataFinal=31/07/2026 --quiet --output -",
                                       std::string("run --relatorio comprovante --help"),
                                       "screen --db '" + db + "'", std::string("relatorios")}) {
    SCOPED_TRACE(arguments);
    const auto opened = LayoutsOpened(arguments);
    if (!opened) GTEST_SKIP() << "strace cannot follow a program here";
    EXPECT_EQ(*opened, once);
  }
  const auto opened = LayoutsOpened("--version");
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->empty());
}

// Every declared parameter is in the help with its first help line, in screen order, and the
// README's table lists the same names with the same defaults.
TEST(InstalledReports, HelpAndReadmeListTheDeclaredParameters) {
  TempFolder folder;
  const std::string help = RunRetidos(folder, "run --help").Out;
  const std::string readme = ReadFile(std::string(RETIDOS_SOURCE_DIR) + "/README.md");
  size_t inHelp = 0;
  std::vector<std::string> names;
  std::vector<std::string> defaults;
  // The table's rows: "| `name` | values | `default` or empty ... | meaning |".
  std::istringstream lines(readme);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("| `p")) continue;
    std::vector<std::string> cells;
    for (size_t at = 1, end; (end = line.find(" |", at)) != std::string::npos; at = end + 2) {
      cells.push_back(line.substr(at + 1, end - at - 1));
    }
    ASSERT_GE(cells.size(), 3U) << line;
    names.push_back(cells[0].substr(1, cells[0].size() - 2));
    defaults.push_back(cells[2].starts_with("`") ? cells[2].substr(1, cells[2].find('`', 1) - 1)
                                                 : "");
  }
  ASSERT_EQ(names.size(), Declared().Parameters.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const host::DeclaredParameter& parameter = Declared().Parameters[i];
    SCOPED_TRACE(parameter.Name);
    ASSERT_FALSE(parameter.Help.empty());
    const size_t at = help.find("  " + parameter.Name + " ", inHelp);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(help.find(parameter.Help.front(), at), std::string::npos);
    inHelp = at;
    EXPECT_EQ(names[i], parameter.Name);
    EXPECT_EQ(defaults[i], parameter.Default);
  }
}

}  // namespace

}  // namespace retidos::app
