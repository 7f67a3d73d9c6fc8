// What the printed report shows: every amount whole, the movement type of each page's content,
// and the page numbering of each company.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "command_runner.h"
#include "retidos/command/connection.h"
#include "retidos/plugin/data_services.h"
#include "tests/support/pdf_text.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The report of a run, as text or read back from the PDF (checked by qpdf).
std::string Report(const TempFolder& folder, const std::string& arguments, bool pdf) {
  const std::string output = pdf ? "r.pdf" : "r.txt";
  const CommandResult result = RunRetidos(folder, "run " + arguments + " --output " + output);
  EXPECT_EQ(result.Status, 0) << result.Err;
  if (!pdf) return ReadFile(folder / output);
  EXPECT_EQ(PdfFaults(folder / output), "");
  return PdfText(folder / output);
}

// --- Amounts ---

struct AmountCase {
  const char* Name;
  double Value;  // the accounting value, the INSS base and the INSS amount of one posting
  const char* Text;
  double Rate;
  const char* RateText;
};

// One company with one entry posting whose accounting value, INSS base and INSS amount are all
// the case's value; its document number has nine digits.
void MakeAmountDatabase(const TempFolder& folder, const AmountCase& amount) {
  ASSERT_EQ(RunRetidos(folder, "init-db --db a.db").Status, 0);
  const std::unique_ptr<TzSQLConnection> db = host::OpenConnection((folder / "a.db").string());
  db->Execute("insert into EMPRESA values (1, 'Grande Empresa S.A.', 1, '11222333000181')");
  db->Execute(
      "insert into ESTAB values (1, 1, 'Grande Empresa S.A.', 'Matriz', 1, "
      "'11222333000181')");
  db->Execute(
      "insert into PESSOA values (5, 'Obras Pesadas Ltda', 'SP', 1, '00000000000191', "
      "'123456789')");
  db->Execute(
      "insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, "
      "CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, DATALCTOFIS, DATAEMISSAO, VALORCONTABIL, "
      "BASECALCULOINSS, ALIQINSS, VALORINSS) values (1, 1, 1, 5, 987654321, 'NFSE', 'A', "
      "'2026-07-03', '2026-07-01', :v, :v2, :r, :v3)",
      {amount.Value, amount.Value, amount.Rate, amount.Value});
}

class AmountTest : public testing::TestWithParam<AmountCase> {};

// In the tax listing the posting line and the break total show the value three times; in the
// document listing the per-tax block line does, the tax line twice and the posting total once.
TEST_P(AmountTest, ShowsEveryAmountWhole) {
  const AmountCase& amount = GetParam();
  TempFolder folder;
  MakeAmountDatabase(folder, amount);
  const std::string run =
      "--db a.db --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 ";
  struct Row {
    const char* Marker;  // a row that holds it and not "Total", unless the marker says "Total"
    size_t Amounts;
    bool Rate;
  };
  for (const bool pdf : {false, true}) {
    SCOPED_TRACE(pdf ? "PDF" : "text");
    const std::string byTax = Report(folder, run + "--param pQuebra=1", pdf);
    const std::string byDocument = Report(folder, run + "--param pQuebra=2", pdf);
    for (const auto& [report, rows] :
         {std::pair{byTax, std::vector<Row>{{"987654321", 3, true},
                                            {"*** Total Imposto: INSS", 3, false}}},
          std::pair{byDocument, std::vector<Row>{{"Total do INSS", 3, false},
                                                 {"INSS", 2, true},
                                                 {"*** Total Lançamento:", 1, false}}}}) {
      EXPECT_NE(report.find("987654321"), std::string::npos) << report;
      for (const Row& expected : rows) {
        const bool total = std::string(expected.Marker).find("Total") != std::string::npos;
        size_t found = 0;
        for (const std::string& row : Lines(report)) {
          if (row.find(expected.Marker) == std::string::npos) continue;
          if (!total && row.find("Total") != std::string::npos) continue;
          ++found;
          EXPECT_EQ(Count(row, amount.Text), expected.Amounts) << row;
          EXPECT_EQ(row.find('#'), std::string::npos) << row;
          if (expected.Rate) {
            EXPECT_NE(row.find(amount.RateText), std::string::npos) << row;
          }
        }
        EXPECT_EQ(found, 1u) << expected.Marker << "\n" << report;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, AmountTest,
    testing::Values(AmountCase{"BelowABillion", 999999999.99, "999.999.999,99", 11, "11,00"},
                    AmountCase{"ABillion", 1000000000.0, "1.000.000.000,00", 1.5, "1,50"},
                    AmountCase{"LargestOfTheSchema", 9999999999999.99, "9.999.999.999.999,99",
                               999.9999, "1.000,00"},
                    AmountCase{"LargestNegative", -9999999999999.99, "-9.999.999.999.999,99",
                               -999.9999, "-1.000,00"}),
    [](const testing::TestParamInfo<AmountCase>& info) { return info.param.Name; });

// Amounts beyond the schema's (a value of 1e308, or infinite, from another program) are never
// shown as another figure: one that needs more than 15 digits, as one that is no number at all,
// prints "###" in every output; nothing reads "INF".
TEST(BeyondTheSchema, AmountsAreNeverShownAsAnotherValue) {
  const AmountCase cases[] = {
      {"Huge", 1e308, "", 1, ""},
      {"Infinite", std::numeric_limits<double>::infinity(), "", 1, ""},
      {"NegativeInfinite", -std::numeric_limits<double>::infinity(), "", 1, ""},
  };
  for (const AmountCase& amount : cases) {
    SCOPED_TRACE(amount.Name);
    TempFolder folder;
    MakeAmountDatabase(folder, amount);
    const std::string run =
        "--db a.db --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026";
    for (const bool pdf : {false, true}) {
      const std::string report = Report(folder, run, pdf);
      EXPECT_EQ(report.find("INF"), std::string::npos) << report;
      EXPECT_EQ(report.find("NAN"), std::string::npos) << report;
      size_t checked = 0;
      for (const std::string& row : Lines(report)) {
        if (row.find("987654321") == std::string::npos &&
            row.find("Total Imposto") == std::string::npos) {
          continue;
        }
        EXPECT_NE(row.find("###"), std::string::npos) << row;
        ++checked;
      }
      EXPECT_EQ(checked, 2u) << report;
    }
  }
}

const char kPeriod[] = "--db a.db --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026";

// Five postings of the schema's largest amount: their totals (49.999.999.999.999,95 exactly)
// need 16 digits, which a Double summed in binary does not hold, so neither report prints them
// as a figure (rounded to 15 digits they would read 50.000.000.000.000,00): "###" stands there,
// while the withheld-tax report's postings print whole (the conference prints sums only).
TEST(BeyondTheSchema, FiveLargestAmountsTotalNoOtherFigure) {
  TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --db a.db").Status, 0);
  {
    const std::unique_ptr<TzSQLConnection> db = host::OpenConnection((folder / "a.db").string());
    db->Execute("insert into EMPRESA values (1, 'Grande Empresa S.A.', 1, '11222333000181')");
    db->Execute(
        "insert into ESTAB values (1, 1, 'Grande Empresa S.A.', 'Matriz', 1, '11222333000181')");
    db->Execute(
        "insert into PESSOA values (5, 'Obras Pesadas Ltda', 'SP', 1, '00000000000191', '1')");
    for (int key = 1; key <= 5; ++key) {
      db->Execute(
          "insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, "
          "CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, DATALCTOFIS, DATAEMISSAO, VALORCONTABIL, "
          "BASECALCULOINSS, ALIQINSS, VALORINSS) values (1, :k, 1, 5, :k2, 'NFSE', 'A', "
          "'2026-07-03', '2026-07-01', 9999999999999.99, 9999999999999.99, 11, "
          "9999999999999.99)",
          {key, key});
    }
  }
  for (const std::string report : {"impostos-retidos", "conferencia"}) {
    SCOPED_TRACE(report);
    const std::string text = Report(folder, "--relatorio " + report + " " + kPeriod, false);
    EXPECT_EQ(text.find("50.000.000.000.000"), std::string::npos) << text;
    EXPECT_EQ(text.find("49.999.999.999.999"), std::string::npos) << text;
    EXPECT_NE(text.find("###"), std::string::npos) << text;
    if (report == "impostos-retidos") {
      EXPECT_NE(text.find("9.999.999.999.999,99"), std::string::npos) << text;
    }
  }
}

// --- A posting line: the person's name beside every figure whole ---

// One company with one entry posting of a supplier of that name (CNPJ and state registration
// set), a national NFS-e number and series, the largest amount of the schema as its accounting
// value and the smallest as its INSS base and amount.
void MakeWidePostingDatabase(const TempFolder& folder, const std::string& name) {
  ASSERT_EQ(RunRetidos(folder, "init-db --db a.db").Status, 0);
  const std::unique_ptr<TzSQLConnection> db = host::OpenConnection((folder / "a.db").string());
  db->Execute("insert into EMPRESA values (1, 'Grande Empresa S.A.', 1, '11222333000181')");
  db->Execute(
      "insert into ESTAB values (1, 1, 'Grande Empresa S.A.', 'Matriz', 1, '11222333000181')");
  db->Execute("insert into PESSOA values (5, :n, 'SP', 1, '00000000000191', '123456789012')",
              {name});
  db->Execute(
      "insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, "
      "CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, DATALCTOFIS, DATAEMISSAO, VALORCONTABIL, "
      "BASECALCULOINSS, ALIQINSS, VALORINSS) values (1, 1, 1, 5, 2600000000196, 'NFSE', "
      "'70000', '2026-07-03', '2026-07-01', 9999999999999.99, -9999999999999.99, 11, "
      "-9999999999999.99)");
}

// A supplier of 40 characters: the posting line shows the code and the first 30 characters of
// the name, and every figure whole, in both outputs; the headings do not touch.
TEST(PostingLine, ShowsTheNameBesideTheWidestFigures) {
  TempFolder folder;
  MakeWidePostingDatabase(folder, "Construtora Horizonte Azul do Nordeste SA");
  for (const bool pdf : {false, true}) {
    SCOPED_TRACE(pdf ? "PDF" : "text");
    const std::string report = Report(folder, kPeriod, pdf);
    EXPECT_EQ(report.find("FornecedorData"), std::string::npos) << report;
    size_t found = 0;
    for (const std::string& row : Lines(report)) {
      if (row.find("2600000000196") == std::string::npos) continue;
      ++found;
      EXPECT_NE(row.find(" 5 "), std::string::npos) << row;
      EXPECT_NE(row.find("Construtora Horizonte Azul do N"), std::string::npos) << row;
      EXPECT_EQ(row.find('#'), std::string::npos) << row;
      for (const char* figure :
           {" 9.999.999.999.999,99", "-9.999.999.999.999,99", "11,00", " 70000 ", "01/07/2026"}) {
        EXPECT_NE(row.find(figure), std::string::npos) << figure << "\n" << row;
      }
      EXPECT_EQ(Count(row, "-9.999.999.999.999,99"), 2u) << row;
    }
    EXPECT_EQ(found, 1u) << report;
  }
}

// A name of the schema's 100 characters in the document listing with the persons' data: the
// name gives way, the CNPJ and the state registration print whole with their captions.
TEST(PersonLine, KeepsTheRegistrationsWholeBesideALongName) {
  TempFolder folder;
  const std::string name =
      "Cooperativa Agroindustrial dos Produtores Rurais do Vale do Sao "
      "Francisco e Regiao Industriais Ltda.";
  ASSERT_EQ(name.size(), 100u);
  MakeWidePostingDatabase(folder, name);
  for (const bool pdf : {false, true}) {
    SCOPED_TRACE(pdf ? "PDF" : "text");
    const std::string report = Report(
        folder, std::string(kPeriod) + " --param pQuebra=2 --param pIncluirDadosPessoa=1", pdf);
    size_t found = 0;
    for (const std::string& row : Lines(report)) {
      if (row.find("Fornecedor: ") == std::string::npos) continue;
      ++found;
      EXPECT_NE(row.find("Fornecedor: 5 Cooperativa Agroindustrial"), std::string::npos) << row;
      EXPECT_NE(row.find("\xE2\x80\xA6"), std::string::npos) << row;
      EXPECT_NE(row.find("CNPJ: 00.000.000/0001-91"), std::string::npos) << row;
      EXPECT_NE(row.find("Inscr. Estadual: 123456789012"), std::string::npos) << row;
    }
    EXPECT_EQ(found, 1u) << report;
  }
}

// --- The demo database: movement type and page numbers in the header ---

class DemoReport : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempFolder>();
    ASSERT_EQ(RunRetidos(*folder_, "init-db --db demo.db --demo").Status, 0);
  }
  static void TearDownTestSuite() { folder_.reset(); }

  // The text pages of a run on the demo database.
  static std::vector<std::string> Pages(const std::string& arguments) {
    return Split(Report(*folder_, "--db demo.db " + arguments, false), '\f');
  }

  static std::unique_ptr<TempFolder> folder_;
};

std::unique_ptr<TempFolder> DemoReport::folder_;

std::string HeaderType(const std::string& page) {
  const size_t at = page.find("Tipo: ");
  return at == std::string::npos ? "" : page.substr(at + 6, page.find('\n', at) - at - 6);
}

struct TypeCase {
  const char* Name;
  std::string Arguments;
  std::vector<std::string> Types;  // the header's "Tipo" of each page
};

class MovementTypeTest : public DemoReport, public testing::WithParamInterface<TypeCase> {};

// An entry pass that prints only a block head or blank lines does not end its page: the exits
// that follow it on that page are headed as exits.
TEST_P(MovementTypeTest, HeadsEachPageWithTheTypeOfItsContent) {
  std::vector<std::string> types;
  for (const std::string& page : Pages(GetParam().Arguments)) {
    types.push_back(HeaderType(page));
    if (types.back() == "Entrada") {
      EXPECT_EQ(page.find("Cliente:"), std::string::npos) << page;
    }
  }
  EXPECT_EQ(types, GetParam().Types);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, MovementTypeTest,
    testing::Values(TypeCase{"EstablishmentWithoutEntries",
                             "--empresas 1 --param pDataInicial=01/07/2026 --param "
                             "pDataFinal=06/07/2026 --param pQuebra=2 --param pCodigoEstab=3",
                             {"Saída"}},
                    TypeCase{"TaxOfExitsOnly",
                             "--empresas 1 --param pDataInicial=01/07/2026 --param "
                             "pDataFinal=31/07/2026 --param pModelo=2 --param pImposto=4",
                             {"Saída"}},
                    TypeCase{"BothPassesWithContent",
                             "--empresas 3 --param pDataInicial=01/07/2026 --param "
                             "pDataFinal=31/07/2026 --param pModelo=2",
                             {"Entrada", "Saída"}}),
    [](const testing::TestParamInfo<TypeCase>& info) { return info.param.Name; });

struct NumberingCase {
  const char* Name;
  const char* Individual;
};

class PageNumberingTest : public DemoReport, public testing::WithParamInterface<NumberingCase> {};

// Each page says "Página n de m": with individual printing n and m count the pages of the
// page's company, without it the pages of the run. The trace counts the run's pages either way.
TEST_P(PageNumberingTest, NumbersThePagesOfEachCompanyOrOfTheRun) {
  const bool individual = std::string(GetParam().Individual) == "1";
  const std::string arguments =
      std::string(
          "--empresas 1-2 --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 "
          "--param pImpressaoIndividual=") +
      GetParam().Individual;
  const std::vector<std::string> pages = Pages(arguments + " --trace t.jsonl");
  std::vector<std::string> companies;  // the first header line of each page, up to "Página"
  std::map<std::string, int> pagesOf;
  for (const std::string& page : pages) {
    const std::string first = page.substr(page.find_first_not_of('\n'));
    companies.push_back(first.substr(0, first.find("  ")));
    ++pagesOf[companies.back()];
  }
  ASSERT_EQ(pagesOf.size(), 2u);
  std::map<std::string, int> seen;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int number = individual ? ++seen[companies[i]] : static_cast<int>(i + 1);
    const int count = individual ? pagesOf[companies[i]] : static_cast<int>(pages.size());
    EXPECT_NE(
        pages[i].find("Página " + std::to_string(number) + " de " + std::to_string(count) + "\n"),
        std::string::npos)
        << pages[i];
  }
  const std::string trace = ReadFile(*folder_ / "t.jsonl");
  EXPECT_EQ(Count(trace, R"("ev":"pageheader")"), pages.size());
  EXPECT_NE(trace.find(R"("page":)" + std::to_string(pages.size()) + "}"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Demo, PageNumberingTest,
                         testing::Values(NumberingCase{"Individual", "1"},
                                         NumberingCase{"AcrossTheRun", "0"}),
                         [](const testing::TestParamInfo<NumberingCase>& info) {
                           return info.param.Name;
                         });

// --- Continuation headings ---

struct ContinuationCase {
  const char* Name;
  const char* Arguments;
  // The first two lines below the column headings of some page, as pieces of them (an empty
  // second piece: that line must not say "(continuação)").
  std::vector<std::pair<const char*, const char*>> PageStarts;
};

class ContinuationTest : public DemoReport, public testing::WithParamInterface<ContinuationCase> {};

// The two lines below the column headings of a text page.
std::pair<std::string, std::string> FirstBodyLines(const std::string& page) {
  const std::vector<std::string> lines = Lines(page);
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i].find("Valor Imposto") != std::string::npos) return {lines[i + 1], lines[i + 2]};
  }
  return {};
}

// A page that begins inside groups repeats their headings, outermost first, each followed by
// " (continuação)"; one that begins with a heading repeats the groups around it and not that
// one; a page that begins between groups (a new company) repeats nothing; no line elsewhere says
// "(continuação)".
TEST_P(ContinuationTest, RepeatsTheHeadingsOfTheOpenGroups) {
  const std::vector<std::string> pages =
      Pages("--param pDataInicial=01/07/2026 --param pDataFinal=30/09/2026 " +
            std::string(GetParam().Arguments));
  std::vector<std::pair<std::string, std::string>> starts;
  for (const std::string& page : pages) {
    starts.push_back(FirstBodyLines(page));
    size_t repeated = Count(starts.back().first, "(continuação)");
    repeated += Count(starts.back().second, "(continuação)");
    EXPECT_EQ(Count(page, "(continuação)"), repeated) << page;
    if (page.find("Página 1 de") != std::string::npos) {
      EXPECT_EQ(repeated, 0u) << page;
    }
  }
  for (const auto& expected : GetParam().PageStarts) {
    const char* first = expected.first;
    const char* second = expected.second;
    const bool found = std::any_of(starts.begin(), starts.end(), [&](const auto& start) {
      const bool secondMatches = *second == '\0'
                                     ? start.second.find("(continuação)") == std::string::npos
                                     : start.second.find(second) != std::string::npos;
      return start.first.find(first) != std::string::npos && secondMatches;
    });
    EXPECT_TRUE(found) << first << " / " << second;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Demo, ContinuationTest,
    testing::Values(
        ContinuationCase{"InsideATaxBreak",
                         "--param pQuebra=1",
                         {{"Filial: 2 - Alfa Serviços Empresariais Ltda (Campinas) (continuação)",
                           "Imposto: INSS (continuação)"},
                          {"Filial: 4 - Alfa Serviços Empresariais - Filial Sorocaba (continuação)",
                           "Imposto: ISSQN"}}},
        ContinuationCase{
            "InsideADocument",
            "--param pQuebra=2",
            {{"Filial: 1 - Alfa Serviços Empresariais Ltda (Matriz) (continuação)",
              "Nr. Lcto: 43   Data Lcto: 02/09/2026"},
             {"Filial: 2 - Alfa Serviços Empresariais Ltda (Campinas) (continuação)", ""}}},
        ContinuationCase{"Model2PersonTotals",
                         "--param pModelo=2 --param pTotalizarPessoa=1",
                         {{"Filial: 2 - Alfa Serviços Empresariais Ltda (Campinas) (continuação)",
                           "Imposto: IRRF (continuação)"},
                          {"Filial: 3 - Alfa Serviços Empresariais Ltda (Santos) (continuação)",
                           "Imposto: PIS"}}}),
    [](const testing::TestParamInfo<ContinuationCase>& info) { return info.param.Name; });

// Rows chosen by a parameter repeat their continued headings as the layout's single rows do: the
// withheld-tax report, installed beside a copy of the command with its rows declared once per
// value of pModelo, prints the same pages.
TEST_F(DemoReport, RowsChosenByAParameterContinueTheirHeadings) {
  const CommandCopy installed;
  nlohmann::json layout = nlohmann::json::parse(
      ReadFile(RETIDOS_BINARY_DIR "/layouts/relatorio_impostos_retidos.json"));
  ASSERT_TRUE(layout["rows"].contains("continued"));
  layout["rows"] = {{"parameter", "pModelo"},
                    {"choices", {{"1", layout["rows"]}, {"2", layout["rows"]}}}};
  std::ofstream(installed.Layouts() / "relatorio_impostos_retidos.json") << layout.dump();
  const std::string run =
      " run --db demo.db --quiet --output - --param pDataInicial=01/07/2026 "
      "--param pDataFinal=30/09/2026 --param pQuebra=2";
  const std::string expected = RunRetidos(*folder_, run).Out;
  ASSERT_NE(expected.find("(continuação)"), std::string::npos);
  const CommandResult chosen = installed.Run(*folder_, run);
  EXPECT_EQ(chosen.Status, 0) << chosen.Err;
  EXPECT_TRUE(chosen.Out == expected) << chosen.Out;
}

// The repeated headings are drawing only: the spreadsheet rows are those of the printed lines.
TEST_F(DemoReport, RepeatsNoHeadingInTheRows) {
  const CommandResult result =
      RunRetidos(*folder_,
                 "run --db demo.db --param pDataInicial=01/07/2026 --param pDataFinal=30/09/2026 "
                 "--output r.csv");
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(ReadFile(*folder_ / "r.csv").find("continuação"), std::string::npos);
}

}  // namespace

}  // namespace retidos::app
