// Every report the build makes: its plug-in exports the two functions of every plug-in and
// nothing else, and its layout declares every name its class says the report uses; and a copy of a
// report's folder, with its names changed inside it and no other file touched, is a third report
// that the command lists and prints.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "built_reports.h"
#include "retidos/command/layout_names.h"
#include "retidos/command/report_declarations.h"
#include "retidos/plugin/report.h"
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

// A built report's plug-in, loaded on its own: the names its class says the report uses point
// into the library, so they are read while it stays loaded.
class LoadedReport {
 public:
  explicit LoadedReport(const char* path) : library_(dlopen(path, RTLD_NOW | RTLD_LOCAL), dlclose) {
    if (library_ == nullptr) throw std::runtime_error(dlerror());
  }

  TNomesDoLayout Names() const {
    using ClassDllFunction = const TzrwBaseDllClass* (*)();
    const auto classDll = reinterpret_cast<ClassDllFunction>(dlsym(library_.get(), "ClassDll"));
    if (classDll == nullptr) throw std::runtime_error("ClassDll missing");
    return classDll()->NomesDoLayout();
  }

 private:
  std::unique_ptr<void, int (*)(void*)> library_;
};

TEST(BuiltReports, EachLayoutDeclaresTheNamesItsReportUses) {
  for (const BuiltReport& report : kBuiltReports) {
    SCOPED_TRACE(report.Library);
    const LoadedReport plugin(report.Library);
    const TNomesDoLayout names = plugin.Names();
    EXPECT_FALSE(names.Secoes.empty());
    EXPECT_FALSE(names.Campos.empty());
    EXPECT_FALSE(names.Parametros.empty());
    const auto layout = std::make_unique<TzrwReport>(report.Layout);
    EXPECT_NO_THROW(host::CheckLayoutNames(*layout, names));
  }
}

// The names a report's layout header (layout*.h in its folder) declares as constants: the section
// numbers of its namespace secao, the texts of campo and etiqueta (single ones and lists).
struct HeaderNames {
  std::set<int> Secoes;
  std::set<std::string> Campos;
  std::set<std::string> Etiquetas;
};

// The text of the namespace's block in the header, its comments left out.
std::string NamespaceBlock(const std::string& header, const std::string& name) {
  const size_t start = header.find("namespace " + name + " {");
  const size_t end = header.find("}  // namespace " + name, start);
  if (start == std::string::npos || end == std::string::npos) return std::string();
  std::string block;
  for (const std::string& line : Lines(header.substr(start, end - start))) {
    block += line.substr(0, line.find("//")) + "\n";
  }
  return block;
}

std::set<std::string> QuotedTexts(const std::string& block) {
  std::set<std::string> texts;
  for (size_t open = block.find('"'); open != std::string::npos;) {
    const size_t close = block.find('"', open + 1);
    texts.insert(block.substr(open + 1, close - open - 1));
    open = block.find('"', close + 1);
  }
  return texts;
}

// The numbers that "= N;" gives the constants of the block.
std::set<int> AssignedNumbers(const std::string& block) {
  std::set<int> numbers;
  for (size_t at = block.find("= "); at != std::string::npos; at = block.find("= ", at + 1)) {
    const size_t end = block.find(';', at);
    numbers.insert(std::stoi(block.substr(at + 2, end - at - 2)));
  }
  return numbers;
}

HeaderNames NamesInLayoutHeaders(const std::string& folder) {
  HeaderNames names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string file = entry.path().filename();
    if (!file.starts_with("layout") || entry.path().extension() != ".h") continue;
    const std::string header = ReadFile(entry.path());
    names.Secoes.merge(AssignedNumbers(NamespaceBlock(header, "secao")));
    names.Campos.merge(QuotedTexts(NamespaceBlock(header, "campo")));
    names.Etiquetas.merge(QuotedTexts(NamespaceBlock(header, "etiqueta")));
  }
  return names;
}

template <typename Name>
std::set<std::string> AsTexts(const std::vector<Name>& names) {
  return {names.begin(), names.end()};
}

// The list a report's class gives the host is every name its layout header declares, so that a
// name the report prints through but leaves out of the list is caught here, not by a run that
// reaches it.
TEST(BuiltReports, EachListsEveryNameOfItsLayoutHeader) {
  for (const BuiltReport& report : kBuiltReports) {
    SCOPED_TRACE(report.Folder);
    const HeaderNames declared = NamesInLayoutHeaders(report.Folder);
    ASSERT_FALSE(declared.Secoes.empty());
    ASSERT_FALSE(declared.Campos.empty());
    const LoadedReport plugin(report.Library);
    const TNomesDoLayout listed = plugin.Names();
    EXPECT_EQ(std::set<int>(listed.Secoes.begin(), listed.Secoes.end()), declared.Secoes);
    EXPECT_EQ(AsTexts(listed.Campos), declared.Campos);
    EXPECT_EQ(AsTexts(listed.Etiquetas), declared.Etiquetas);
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
