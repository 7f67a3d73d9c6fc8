// The printed texts read back as values, and printed sections turned into rows of the kinds
// the spreadsheet outputs list.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/render/rows/printed_values.h"
#include "host/render/rows/report_rows.h"
#include "host/render/rows/undeclared_rows.h"
#include "tests/render/render_test_support.h"

namespace retidos::host {
namespace {

// Checks how printed text is read back, first as single amounts and then as whole sequences of
// sections turned into spreadsheet rows. Each sequence is replayed through one RowBuilder, with
// field values that last from step to step, so the order of the steps decides which heading,
// person or document a later row carries. The rows are flattened to text and compared as a
// complete list, so an extra, missing or reordered row fails too. The final test covers a run
// whose report declares no rows.
struct AmountCase {
  const char* Name;
  const char* Text;
  TLocale Locale;
  bool Reads;
  // Compared only when Reads is true; the rejected cases hold 0 as a filler.
  double Value;
};

class AmountTest : public testing::TestWithParam<AmountCase> {};

TEST_P(AmountTest, ReadsWhatFormatFloatPrints) {
  // No case expects -1, so a read that reports success without storing a value fails, even where
  // the expected amount is 0.
  double value = -1;
  EXPECT_EQ(printed_values::ReadAmount(GetParam().Text, GetParam().Locale, value),
            GetParam().Reads);
  if (GetParam().Reads) {
    // The comparison is exact: the text must give the very double that the literal in the case
    // gives, with no tolerance for rounding on the way.
    EXPECT_EQ(value, GetParam().Value);
  }
}

// The locale decides what a separator means: in ptBR the comma starts the decimals, so "1,234" is
// rejected for its three decimals and not taken as 1234. Grouping is optional, as "1234,56" reads
// like "1.234,56", but a leading blank or a separator at the end rejects the whole text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountTest,
    testing::Values(AmountCase{"Small", "0,65", TLocale::ptBR, true, 0.65},
                    AmountCase{"Grouped", "1.234,56", TLocale::ptBR, true, 1234.56},
                    AmountCase{"AboveABillion", "1.234.567.890,12", TLocale::ptBR, true,
                               1234567890.12},
                    AmountCase{"Negative", "-45,67", TLocale::ptBR, true, -45.67},
                    AmountCase{"English", "-1,234,567,890.12", TLocale::enUS, true, -1234567890.12},
                    AmountCase{"Ungrouped", "1234,56", TLocale::ptBR, true, 1234.56},
                    AmountCase{"Zero", "0,00", TLocale::ptBR, true, 0},
                    AmountCase{"Empty", "", TLocale::ptBR, false, 0},
                    AmountCase{"OtherLocale", "1,234.56", TLocale::ptBR, false, 0},
                    AmountCase{"Blank", " 1,00", TLocale::ptBR, false, 0},
                    AmountCase{"ThreeDecimals", "1,234", TLocale::ptBR, false, 0},
                    AmountCase{"Text", "Total", TLocale::ptBR, false, 0},
                    AmountCase{"SeparatorAtEnd", "1.", TLocale::ptBR, false, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// One printed section: the fields the plug-in sets before it (they keep their values after),
// and the fields its items show.
struct Step {
  int Section;
  // Merged over the values of earlier steps, so a field goes blank only when a step sets it to an
  // empty string.
  std::map<std::string, std::string> Set;
  // Names of fields, not their values; a field left out here may still hold a value from an
  // earlier step.
  std::vector<std::string> Shown;
};

// The rows of a run, each as "Linha|Estabelecimento|Imposto|Nr Lcto|Pessoa|CNPJ/CPF|Data|
// Valor Contábil|Valor Imposto" (amounts as read back).
std::vector<std::string> RowsOf(const std::vector<Step>& steps) {
  SinkContext context;
  context.Rows = &ReportRows();
  RowBuilder builder(context);
  // Lives outside the loop so that values carry over between steps; the transparent comparator
  // lets the lookup below take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> values;
  // A field no step has set yet reads as empty. The view points into the map, so it holds only
  // until a later step assigns that field again.
  const auto text = [&values](std::string_view name) -> std::string_view {
    const auto found = values.find(name);
    return found == values.end() ? std::string_view() : found->second;
  };
  std::vector<std::string> rows;
  for (const Step& step : steps) {
    for (const auto& [name, value] : step.Set) values[name] = value;
    bool content = false;
    // A section has content when at least one shown field is not empty, so a break line with a
    // blank RQuebra counts as printed without content.
    for (const std::string& name : step.Shown) content = content || !text(name).empty();
    const Row* row = builder.Take({step.Section, content, step.Shown, text, 7, "Empresa Teste"});
    // Headings, page breaks and blank break lines give no row of their own; they only affect the
    // rows that follow.
    if (row == nullptr) continue;
    std::string line;
    for (const size_t column : {0, 2, 4, 5, 6, 7, 9, 13, 16}) {
      const Cell& cell = row->Cells[column];
      // The separator depends on the line having text already, so the first column, the kind of
      // row, must not be empty or the positions after it would shift.
      if (!line.empty()) line += "|";
      // to_string prints six decimals and the last four are cut: -45.67 becomes "-45.670000" and
      // then "-45.67". An amount cell without a value falls back to its text, which keeps an empty
      // amount apart from 0.00.
      line += builder.Columns()[column].Type == ColumnType::kAmount && cell.HasValue
                  ? std::to_string(cell.Value).substr(0, std::to_string(cell.Value).size() - 4)
                  : std::string(cell.Text);
    }
    rows.push_back(line);
  }
  return rows;
}

// In a detail section the person total uses these same fields, with its caption in RCodigoPessoa
// and the entry key blank.
const std::vector<std::string> kDetail = {
    "RChaveLctoFis", "RCodigoPessoa",  "RDataLctoFis", "RNumeroNF", "REspecieNF",
    "RSerieNF",      "RValorContabil", "RBaseCalculo", "RAliquota", "RValorImposto"};
const std::vector<std::string> kTotal = {"RTotal", "RValorContabil", "RBaseCalculo", "RAliquota",
                                         "RValorImposto"};
// Here RCodigoPessoa carries a tax caption, such as "Total do INSS", and not a person.
const std::vector<std::string> kTax = {"RCodigoPessoa", "RValorContabil", "RBaseCalculo",
                                       "RAliquota", "RValorImposto"};

struct RowsCase {
  const char* Name;
  std::vector<Step> Steps;
  std::vector<std::string> Rows;
};

class RowsTest : public testing::TestWithParam<RowsCase> {};

TEST_P(RowsTest, KindsAndColumnsFollowTheHeadings) {
  EXPECT_EQ(RowsOf(GetParam().Steps), GetParam().Rows);
}

// In the first case the tax heading keeps the establishment, and a page break keeps both headings
// and the person. "*** Total Imposto: INSS" closes the tax, while "Total do Imposto: INSS" is a
// row of the period summary; the period total drops both headings. In ByDocument, section 15 gives
// a document's tax before section 17 and a total by tax after it, without document or person. Its
// last row has no Valor Contábil although RValorContabil still holds "2.000,00", because that step
// does not show the field.
INSTANTIATE_TEST_SUITE_P(
    Listings, RowsTest,
    testing::Values(
        RowsCase{"ByTaxWithPersonDataAndTotals",
                 {{1, {{"RTipo", "Entrada"}}, {}},
                  {8, {{"RQuebra", "Filial: 1 - Matriz"}}, {"RQuebra"}},
                  {8, {{"RQuebra", ""}}, {"RQuebra"}},
                  {8, {{"RQuebra", "Imposto: INSS"}}, {"RQuebra"}},
                  {13,
                   {{"RInfoPessoa", "10  Limpeza Ltda"},
                    {"RInscrFederal", "CNPJ: 00.000.000/0001-91"},
                    {"RInscrEstadual", "123"}},
                   {"RInfoPessoa", "RInscrFederal", "RInscrEstadual"}},
                  {9,
                   {{"RChaveLctoFis", "1"},
                    {"RCodigoPessoa", ""},
                    {"RDataLctoFis", "05/07/2026"},
                    {"RValorContabil", "1.234.567.890,12"},
                    {"RValorImposto", "-45,67"}},
                   kDetail},
                  {1, {}, {}},  // a page break inside the break
                  {9,
                   {{"RTotal", "Total Fornecedor"},
                    {"RChaveLctoFis", ""},
                    {"RCodigoPessoa", "Total Fornecedor"},
                    {"RDataLctoFis", ""},
                    {"RValorImposto", "-45,67"}},
                   kDetail},
                  {10, {{"RTotal", "*** Total Imposto: INSS"}}, kTotal},
                  {10, {{"RTotal", "Total do Imposto: INSS"}}, kTotal},
                  {10, {{"RTotal", "Total do Período de 01/07/2026 a 31/07/2026"}}, kTotal}},
                 {"Lançamento|1 - Matriz|INSS|1|10  Limpeza Ltda|CNPJ: 00.000.000/0001-91|05/07/"
                  "2026|1234567890.12|-45.67",
                  "Total da pessoa|1 - Matriz|INSS||10  Limpeza Ltda|CNPJ: 00.000.000/0001-91||"
                  "1234567890.12|-45.67",
                  "Total do imposto|1 - Matriz|INSS|||||1234567890.12|-45.67",
                  "Resumo do período|1 - Matriz|INSS|||||1234567890.12|-45.67",
                  "Total do período|||||||1234567890.12|-45.67"}},
        RowsCase{"TotalsOnlyWithoutPersonTotals",
                 {{1, {{"RTipo", "Saída"}}, {}},
                  {10, {{"RTotal", "ISSQN"}, {"RValorImposto", "10,00"}}, kTotal},
                  {8, {{"RQuebra", ""}}, {"RQuebra"}}},
                 {"Total do imposto||ISSQN||||||10.00"}},
        RowsCase{
            "ByDocument",
            {{1, {{"RTipo", "Entrada"}}, {}},
             {8,
              {{"RQuebra",
                "Nr. Lcto: 21   Data Lcto: 12/07/2026   Número: 86   Espécie: NFSE   Série: A  "
                " Valor Contábil: 1.000,00"}},
              {"RQuebra"}},
             {8,
              {{"RQuebra",
                "Fornecedor: 132 Construções Ltda   CNPJ: 31.764.235/0001-83   Inscr. "
                "Estadual: 100"}},
              {"RQuebra"}},
             {15,
              {{"RCodigoPessoa", "INSS"}, {"RValorImposto", "110,00"}},
              {"RCodigoPessoa", "RBaseCalculo", "RAliquota", "RValorImposto"}},
             {16,
              {{"RTotal", "*** Total Lançamento:"},
               {"RValorContabil", ""},
               {"RValorImposto", "110,00"}},
              {"RTotal", "RValorImposto"}},
             {17, {}, {}},
             {15,
              {{"RCodigoPessoa", "Total do INSS"},
               {"RValorContabil", "1.000,00"},
               {"RValorImposto", "110,00"}},
              kTax},
             {1, {}, {}},  // the block goes on after a page break
             {15,
              {{"RCodigoPessoa", "Total do IRRF"},
               {"RValorContabil", "2.000,00"},
               {"RValorImposto", "30,00"}},
              kTax},
             {8, {{"RQuebra", ""}}, {"RQuebra"}},
             {8,
              {{"RQuebra", "Total do Período de 01/07/2026 a 31/07/2026"},
               {"pValorTotal", "110,00"}},
              {"RQuebra", "pValorTotal"}}},
            {"Imposto do documento||INSS|21|132 Construções Ltda|CNPJ: 31.764.235/0001-83|12/07/"
             "2026||110.00",
             "Total do lançamento|||21|132 Construções Ltda|CNPJ: 31.764.235/0001-83|12/07/"
             "2026||110.00",
             "Total por imposto||INSS|||||1000.00|110.00",
             "Total por imposto||IRRF|||||2000.00|30.00", "Total do período||||||||110.00"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A run for which the report declares no rows begins as any run (the report's own checks of its
// parameters come first) and stops at the first section it prints, naming the value.
TEST(UndeclaredRows, StopTheRunAtItsFirstSection) {
  SinkContext context;
  // Quoted as it stands in the expected message, so that the user learns which parameter value has
  // no rows.
  context.RowsChoice = "pModelo = 4";
  // Made outside the try block: creating the sink must succeed, and only the first section may
  // raise the error.
  const auto sink = MakeUndeclaredRowsSink(context);
  PrintedSection section;
  section.Number = 9;
  try {
    sink->Section(section);
    FAIL() << "no row could hold the section";
  } catch (const Exception& error) {
    EXPECT_EQ(std::string(error.Message()),
              "O relatório não declara linhas de planilha para pModelo = 4; use uma saída .pdf "
              "ou .txt.");
  }
  // The refused section must not be counted as a row.
  EXPECT_EQ(sink->RowCount(), 0);
}

}  // namespace
}  // namespace retidos::host
