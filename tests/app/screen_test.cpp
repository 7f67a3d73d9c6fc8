// The screen command: the state of every parameter after the edits, one JSON line each.
#include <gtest/gtest.h>

#include "command_runner.h"
#include "small_database.h"

namespace retidos::app {

namespace {

// The output is compared as text, so key order, the absence of spaces and the closing newline all
// count. Values are pasted in without JSON escaping and must hold no quote or backslash.
std::string Line(const std::string& name, const std::string& value, bool enabled, bool required) {
  return R"({"name":")" + name + R"(","value":")" + value + R"(","enabled":)" +
         (enabled ? "true" : "false") + R"(,"required":)" + (required ? "true" : "false") + "}\n";
}

// The screen from pModelo to pImpressaoIndividual, with the states of the four dependent ones.
std::string Screen(const std::string& modelo, bool quebraOn, const std::string& quebra, bool byTax,
                   const std::string& totalizar, const std::string& imposto,
                   const std::string& codigoImposto = "") {
  // The start date is fixed here and the end date is empty, so the expected text fits only runs
  // given pDataInicial=01/07/2026 and no pDataFinal. For pQuebra, pTotalizarPessoa and pImposto
  // one flag fills both enabled and required, since they are required exactly while enabled.
  return Line("pDataInicial", "01/07/2026", true, false) + Line("pDataFinal", "", true, false) +
         Line("pModelo", modelo, true, false) + Line("pQuebra", quebra, quebraOn, quebraOn) +
         Line("pTotalizarPessoa", totalizar, byTax, byTax) +
         Line("pIncluirDadosPessoa", "0", true, false) + Line("pImposto", imposto, byTax, byTax) +
         Line("pTipoMovimento", "12", true, false) + Line("pCodigoEstab", "", true, false) +
         Line("pCodigoPessoa", "", true, false) +
         Line("pCodigoImposto", codigoImposto, true, false) +
         Line("pVariacaoImposto", "", true, false) + Line("pOrdenar", "1", true, false) +
         Line("pImpressaoIndividual", "1", true, false);
}

struct ScreenCase {
  const char* Name;
  std::string Edits;
  std::string Expected;
};

class ScreenTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenTest, PrintsStatesInScreenOrder) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult result = RunRetidos(
      folder, "screen --db small.db --param pDataInicial=01/07/2026 " + GetParam().Edits);

  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_EQ(result.Out, GetParam().Expected);
}

// The edits apply in the order given. In BreakByDocumentResetsTaxes, pTotalizarPessoa=1 and
// pImposto=37 are set first, then pQuebra=2 disables both and puts them back to 0 and 1. In
// BreakBackToTaxKeepsValues, the return to pQuebra=1 enables them again, but pImposto stays 1
// instead of regaining its initial 2345678. Model 2 disables pQuebra alone: its value stays 1, so
// the two tax parameters remain enabled.
INSTANTIATE_TEST_SUITE_P(
    Edits, ScreenTest,
    testing::Values(ScreenCase{"Defaults", "", Screen("1", true, "1", true, "0", "2345678")},
                    ScreenCase{"ModelTwoDisablesBreak", "--param pModelo=2",
                               Screen("2", false, "1", true, "0", "2345678")},
                    ScreenCase{"BreakByDocumentResetsTaxes",
                               "--param pTotalizarPessoa=1 --param pImposto=37 --param pQuebra=2",
                               Screen("1", true, "2", false, "0", "1")},
                    ScreenCase{"BreakBackToTaxKeepsValues", "--param pQuebra=2 --param pQuebra=1",
                               Screen("1", true, "1", true, "0", "1")},
                    ScreenCase{"TaxCodeOfTheGroups", "--param pCodigoImposto=5952",
                               Screen("1", true, "1", true, "0", "2345678", "5952")}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.Name; });

// Without a database no tax code is checked.
TEST(Screen, WithoutDatabaseAcceptsAnyTaxCode) {
  TempFolder folder;

  const CommandResult result =
      RunRetidos(folder, "screen --param pDataInicial=01/07/2026 --param pCodigoImposto=9999");

  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out, Screen("1", true, "1", true, "0", "2345678", "9999"));
}

// The help of run lists every parameter of the screen, each at the start of a line, with its
// values; the dates with their format.
TEST(Screen, RunHelpListsEveryParameter) {
  TempFolder folder;
  const CommandResult screen = RunRetidos(folder, "screen");
  const CommandResult help = RunRetidos(folder, "run --help");

  ASSERT_EQ(screen.Status, 0) << screen.Err;
  ASSERT_EQ(help.Status, 0) << help.Err;
  size_t listed = 0;
  // Walks the screen's JSON lines by searching for the name key; the step of 8 is the length of
  // that search text, so start lands on the name's first letter and the next search begins past
  // this match.
  for (size_t start = 0; (start = screen.Out.find(R"("name":")", start)) != std::string::npos;) {
    start += 8;
    const std::string name = screen.Out.substr(start, screen.Out.find('"', start) - start);
    // The newline and indent before the name rule out a mention inside another description, and
    // the space after it rules out a longer name that begins alike.
    EXPECT_NE(help.Out.find("\n  " + name + " "), std::string::npos) << name;
    ++listed;
  }
  // Matches the 14 lines that Screen builds, and keeps the loop from passing without finding a
  // name.
  EXPECT_EQ(listed, 14u);
  // The padding is part of the match: both names are filled up to 22 characters before their
  // description.
  EXPECT_NE(help.Out.find("pDataInicial          primeiro dia do período: dd/mm/aaaa"),
            std::string::npos);
  EXPECT_NE(help.Out.find("pImposto              dígitos 2 INSS, 3 IRRF, 4 IRPJ"),
            std::string::npos);
}

}  // namespace

}  // namespace retidos::app
