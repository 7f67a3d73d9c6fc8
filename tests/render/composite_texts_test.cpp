// The composite texts the report declares beside its layout agree with the texts the plug-in
// builds: runs of the demo database that print every kind of heading and total, read from their
// traces. Every break line the plug-in prints is one of the declared texts, and every declared
// text is printed by some run, so that a caption changed on one side alone fails here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "host/engine/layout.h"
#include "tests/app/command_runner.h"
#include "tests/support/read_file.h"

namespace retidos::host {
namespace {

using nlohmann::json;

const Layout& ReportLayout() {
  static const Layout kLayout =
      LoadLayout(std::string(RETIDOS_SOURCE_DIR) +
                 "/plugins/impostos_retidos/layouts/relatorio_impostos_retidos.json");
  return kLayout;
}

// Runs whose traces hold every heading and total: by tax with person data and person totals,
// by document with and without person data, the totals-only model, entries and exits.
constexpr const char* kRuns[] = {
    "--param pTotalizarPessoa=1 --param pIncluirDadosPessoa=1",
    "--param pQuebra=2 --param pIncluirDadosPessoa=1",
    "--param pQuebra=2",
    "--param pModelo=2",
    "--param pModelo=2 --param pTotalizarPessoa=1",
};

TEST(CompositeTexts, DeclaredTextsAreTheOnesThePlugInPrints) {
  TempFolder folder;
  ASSERT_EQ(app::RunRetidos(folder, "init-db --db demo.db --demo").Status, 0);
  const RowDeclarations& rows = *ReportLayout().Rows;
  std::set<std::string> printed;  // the names of the declared texts some line matched
  for (const char* run : kRuns) {
    SCOPED_TRACE(run);
    const app::CommandResult result = app::RunRetidos(
        folder, std::string("run --db demo.db --quiet --output r.csv --trace t.jsonl ") +
                    "--param pDataInicial=01/07/2026 --param pDataFinal=30/09/2026 " + run);
    ASSERT_EQ(result.Status, 0) << result.Err;
    std::istringstream trace(ReadFile((folder / "t.jsonl").string()));
    for (std::string line; std::getline(trace, line);) {
      const json event = json::parse(line);
      if (event["ev"] != "print") continue;
      const auto lines = rows.BySection.find(event["section"].get<int>());
      if (lines == rows.BySection.end()) continue;
      bool matchesSome = false;
      bool declaresTexts = false;
      for (const size_t index : lines->second) {
        const LineDeclaration& declared = rows.Lines[index];
        if (declared.MatchField.empty()) continue;
        declaresTexts = true;
        const std::string text = event["fields"].value(declared.MatchField, std::string());
        for (const int textIndex : declared.MatchTexts) {
          TextParts parts;
          if (!rows.Texts[static_cast<size_t>(textIndex)].Split(text, parts)) continue;
          printed.insert(rows.TextNames[static_cast<size_t>(textIndex)]);
          matchesSome = true;
        }
      }
      // A break line with content is always a declared heading or total.
      const std::string breakLine = event["fields"].value("RQuebra", std::string());
      if (declaresTexts && event["section"] == 8 && !breakLine.empty()) {
        EXPECT_TRUE(matchesSome) << "texto sem declaração: " << breakLine;
      }
    }
  }
  for (const std::string& name : rows.TextNames) {
    EXPECT_TRUE(printed.contains(name)) << "texto declarado que o relatório não imprime: " << name;
  }
}

// The parts of a document's header line and of its person line are the values printed in them.
TEST(CompositeTexts, PartsAreTheValuesBetweenTheCaptions) {
  const RowDeclarations& rows = *ReportLayout().Rows;
  const auto split = [&rows](const char* name, const std::string& text) {
    TextParts parts;
    const int index = rows.TextIndex(name);
    EXPECT_GE(index, 0) << name;
    std::map<std::string, std::string> values;
    if (index >= 0 && rows.Texts[static_cast<size_t>(index)].Split(text, parts)) {
      for (const auto& [part, value] : parts) values[std::string(part)] = std::string(value);
    }
    return values;
  };
  EXPECT_EQ(split("documento",
                  "Nr. Lcto: 21   Data Lcto: 12/07/2026   Número: 86   Espécie: NFSE   Série: A"
                  "   Valor Contábil: 1.000,00"),
            (std::map<std::string, std::string>{{"chave", "21"},
                                                {"data", "12/07/2026"},
                                                {"numero", "86"},
                                                {"especie", "NFSE"},
                                                {"serie", "A"},
                                                {"valorContabil", "1.000,00"}}));
  // A name with wide gaps keeps them: the registration is the last value before its caption.
  EXPECT_EQ(
      split("pessoaComDados", "Cliente: 7 Ana   Maria   CPF: 111.444.777-35   Inscr. Estadual: "),
      (std::map<std::string, std::string>{
          {"pessoa", "7 Ana   Maria"}, {"inscricao", "CPF: 111.444.777-35"}, {"estadual", ""}}));
  EXPECT_TRUE(split("pessoaComDados", "Fornecedor: 10 Limpeza Ltda").empty());
  EXPECT_EQ(split("pessoa", "Fornecedor: 10 Limpeza Ltda"),
            (std::map<std::string, std::string>{{"pessoa", "10 Limpeza Ltda"}}));
  EXPECT_TRUE(split("estabelecimento", "Imposto: INSS").empty());
}

}  // namespace
}  // namespace retidos::host
