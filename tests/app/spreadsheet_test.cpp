// The report of the demo database as a workbook and as CSV files, read back (the workbook with
// openpyxl, the CSV files with Python's csv module) and checked against the run's own trace:
// each row's amounts are the printed ones, the postings' amounts add up to the printed break
// totals, and the CSV files of both locales hold the same numbers as the workbook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "command_runner.h"
#include "retidos/command/connection.h"
#include "tests/support/command_output.h"
#include "tests/support/read_file.h"
#include "tests/support/workbook.h"

namespace retidos::app {

namespace {

using nlohmann::json;

// Columns of the rows.
constexpr size_t kLine = 0;
constexpr size_t kCompany = 1;
constexpr size_t kEstab = 2;
constexpr size_t kMovement = 3;
constexpr size_t kTax = 4;
constexpr size_t kKey = 5;
constexpr size_t kPerson = 6;
constexpr size_t kDate = 9;
constexpr size_t kNumber = 10;
constexpr size_t kAccountingValue = 13;
constexpr size_t kBase = 14;
constexpr size_t kRate = 15;
constexpr size_t kAmount = 16;
constexpr size_t kColumns = 17;

constexpr const char* kWholePeriod =
    "--param pDataInicial=01/07/2026 --param pDataFinal=30/09/2026 ";
constexpr const char* kWholePeriodInEnglish =
    "--locale en_US --param pDataInicial=07/01/2026 --param pDataFinal=09/30/2026 ";

// The demo database, with a posting above a billion with a negative tax amount, and a person
// whose name holds a comma and quotes.
class SpreadsheetTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    const CommandResult created = RunRetidos(*folder_, "init-db --db demo.db --demo");
    ASSERT_EQ(created.Status, 0) << created.Err;
    const auto db = host::OpenConnection((*folder_ / "demo.db").string());
    db->Execute(
        "update LCTOFISENTRETIDO set VALORCONTABIL = 1234567890.12, BASECALCULOINSS = "
        "1234567890.12, VALORINSS = -45.67 where CODIGOEMPRESA = 1 and CHAVELCTOFISENTRETIDO = 1");
    db->Execute("update PESSOA set NOMEPESSOA = 'Silva, \"Filho\" & Cia' where CODIGOPESSOA = 144");
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static CommandResult Run(const std::string& arguments) {
    return RunRetidos(*folder_, "run --db demo.db --quiet " + arguments);
  }

  static TempFolder* folder_;
};

TempFolder* SpreadsheetTest::folder_ = nullptr;

// The rows of every "Relatório" sheet, after the column names.
std::vector<json> ReportRows(const json& book) {
  std::vector<json> rows;
  for (const json& sheet : book["sheets"]) {
    if (!sheet["name"].get<std::string>().starts_with("Relatório")) continue;
    EXPECT_EQ(sheet["freeze"], "A2");
    EXPECT_EQ(sheet["autofilter"], "A1:Q" + std::to_string(sheet["rows"].size()));
    for (size_t i = 1; i < sheet["rows"].size(); ++i) {
      json row = sheet["rows"][i];
      row.push_back(sheet["bold"][i]);  // after the columns
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

// A printed pt_BR amount ("-1.234,56") as a Double.
double Printed(const std::string& text) {
  std::string plain;
  for (const char c : text) {
    if (c != '.') plain += c == ',' ? '.' : c;
  }
  return std::stod(plain);
}

long long Cents(const json& value) {
  return value.is_number() ? std::llround(value.get<double>() * 100) : 0;
}

std::string Text(const json& value) {
  return value.is_string() ? value.get<std::string>() : "";
}

// The print events of the trace that make rows: every posting, total and tax line, and the
// period total of the listing by document.
std::vector<json> PrintedLines(const std::string& trace) {
  std::vector<json> lines;
  for (const std::string& line : Lines(trace)) {
    const json event = json::parse(line);
    if (event["ev"] != "print") continue;
    const int section = event["section"];
    const bool periodByDocument =
        section == 8 &&
        event["fields"].value("RQuebra", std::string()).starts_with("Total do Período");
    if (section == 9 || section == 10 || section == 15 || section == 16 || periodByDocument) {
      lines.push_back(event);
    }
  }
  return lines;
}

struct ListingCase {
  const char* Name;
  std::string Arguments;
  // The kind of row whose amounts add up to another kind's, per company, movement type and key
  // columns, until that other row comes (a running total when Reset is false).
  std::string Part;
  std::string Whole;
  std::vector<size_t> Keys;
  bool Reset;
};

class ListingTest : public SpreadsheetTest, public testing::WithParamInterface<ListingCase> {};

TEST_P(ListingTest, RowsAreThePrintedLinesAndAddUpToTheTotals) {
  const ListingCase& listing = GetParam();
  const CommandResult result =
      Run(kWholePeriod + listing.Arguments + " --output r.xlsx --trace t.jsonl");
  ASSERT_EQ(result.Status, 0) << result.Err;
  const std::vector<json> rows = ReportRows(ReadWorkbook(*folder_ / "r.xlsx"));
  const std::vector<json> printed = PrintedLines(ReadFile(*folder_ / "t.jsonl"));

  // One row per printed line, with the printed amounts, in order; totals in bold. The summary
  // counts the rows, not the pages of a drawn report.
  ASSERT_EQ(rows.size(), printed.size());
  EXPECT_EQ(result.Out,
            "Relatório gravado em r.xlsx (" + std::to_string(rows.size()) + " linhas).\n");
  size_t postings = 0;
  size_t postingLines = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 2) + ": " + rows[i].dump());
    const json& fields = printed[i]["fields"];
    const std::string line = rows[i][kLine];
    const int section = printed[i]["section"];
    const std::string amount = fields.value(section == 8 ? "pValorTotal" : "RValorImposto", "");
    EXPECT_EQ(rows[i][kAmount], Printed(amount));
    if (section == 9 || section == 10 || section == 15) {
      const std::string base = fields.value("RBaseCalculo", "");
      EXPECT_EQ(rows[i][kBase], base.empty() ? json() : json(Printed(base)));
    }
    EXPECT_EQ(rows[i][kColumns], line != "Lançamento" && line != "Imposto do documento");
    postings += line == "Lançamento";
    postingLines += section == 9 && !fields.value("RChaveLctoFis", "").empty();
  }
  EXPECT_EQ(postings, postingLines);

  // The parts add up to the wholes; every whole of the run is checked.
  std::map<std::string, long long> sums;
  size_t wholes = 0;
  for (const json& row : rows) {
    std::string key = Text(row[kCompany]);
    key.append("|").append(Text(row[kMovement]));
    for (const size_t column : listing.Keys) key.append("|").append(Text(row[column]));
    if (row[kLine] == listing.Part) sums[key] += Cents(row[kAmount]);
    if (row[kLine] != listing.Whole) continue;
    EXPECT_EQ(sums[key], Cents(row[kAmount])) << row.dump();
    ++wholes;
    if (listing.Reset) sums.erase(key);
  }
  EXPECT_GT(wholes, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, ListingTest,
    testing::Values(
        ListingCase{"ByTax", "", "Lançamento", "Total do imposto", {kEstab, kTax}, true},
        ListingCase{"ByTaxWithPersonTotals",
                    "--param pTotalizarPessoa=1 --param pIncluirDadosPessoa=1",
                    "Total da pessoa",
                    "Total do imposto",
                    {kEstab, kTax},
                    true},
        ListingCase{"ByTaxPeriod", "", "Total do imposto", "Total do período", {}, true},
        // Each summary line is the break it sums, establishment included.
        ListingCase{
            "ByTaxSummary", "", "Total do imposto", "Resumo do período", {kEstab, kTax}, true},
        ListingCase{"ByDocument",
                    "--param pQuebra=2 --param pIncluirDadosPessoa=1",
                    "Imposto do documento",
                    "Total por imposto",
                    {kTax},
                    false},
        ListingCase{"ByDocumentPosting",
                    "--param pQuebra=2",
                    "Imposto do documento",
                    "Total do lançamento",
                    {kEstab, kKey},
                    true},
        ListingCase{"ByDocumentPeriod",
                    "--param pQuebra=2",
                    "Total do lançamento",
                    "Total do período",
                    {},
                    true},
        ListingCase{
            "TotalsOnly", "--param pModelo=2", "Total do imposto", "Total do período", {}, true},
        ListingCase{"TotalsOnlyPerPerson",
                    "--param pModelo=2 --param pTotalizarPessoa=1",
                    "Total da pessoa",
                    "Total do imposto",
                    {kEstab, kTax},
                    true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SpreadsheetTest, LargeAndNegativeAmountsComeBackExact) {
  const CommandResult result = Run(std::string(kWholePeriod) + "--empresas 1 --output r.xlsx");
  ASSERT_EQ(result.Status, 0) << result.Err;
  const json book = ReadWorkbook(*folder_ / "r.xlsx");
  const std::vector<json> rows = ReportRows(book);
  ASSERT_FALSE(rows.empty());
  const json& first = rows.front();
  EXPECT_EQ(first[kLine], "Lançamento");
  EXPECT_EQ(first[kTax], "INSS");
  EXPECT_EQ(first[kKey], 1);
  EXPECT_EQ(first[kAccountingValue], 1234567890.12);
  EXPECT_EQ(first[kAmount], -45.67);
  EXPECT_EQ(first[kDate], "2026-07-02");
  const json& formats = book["sheets"][0]["formats"];
  EXPECT_EQ(formats[kDate], "dd/mm/yyyy");
  EXPECT_EQ(formats[kAmount], "#,##0.00");
}

TEST_F(SpreadsheetTest, SameInputSameBytes) {
  ASSERT_EQ(Run(std::string(kWholePeriod) + "--output a.xlsx").Status, 0);
  ASSERT_EQ(Run(std::string(kWholePeriod) + "--output b.xlsx").Status, 0);
  EXPECT_EQ(ReadFile(*folder_ / "a.xlsx"), ReadFile(*folder_ / "b.xlsx"));
}

// A CSV number in the file's locale, or null for an empty field.
json CsvNumber(const std::string& text, char decimal) {
  if (text.empty()) return nullptr;
  EXPECT_EQ(text.find(decimal == ',' ? '.' : ','), std::string::npos) << text;
  std::string plain = text;
  if (decimal == ',') std::replace(plain.begin(), plain.end(), ',', '.');
  return std::stod(plain);
}

TEST_F(SpreadsheetTest, CsvOfEitherLocaleHoldsTheWorkbooksNumbers) {
  ASSERT_EQ(Run(std::string(kWholePeriod) + "--param pQuebra=2 --output r.xlsx").Status, 0);
  const CommandResult pt = Run(std::string(kWholePeriod) + "--param pQuebra=2 --output pt.csv");
  ASSERT_EQ(pt.Status, 0) << pt.Err;
  ASSERT_EQ(Run(std::string(kWholePeriodInEnglish) + "--param pQuebra=2 --output en.csv").Status,
            0);
  const std::vector<json> book = ReportRows(ReadWorkbook(*folder_ / "r.xlsx"));
  EXPECT_EQ(pt.Out, "Relatório gravado em pt.csv (" + std::to_string(book.size()) + " linhas).\n");
  EXPECT_TRUE(ReadFile(*folder_ / "pt.csv").starts_with("\xEF\xBB\xBFLinha;Empresa;"));
  EXPECT_TRUE(ReadFile(*folder_ / "en.csv").starts_with("\xEF\xBB\xBFLinha,Empresa,"));

  for (const auto& [file, separator, decimal] :
       {std::tuple{"pt.csv", ';', ','}, std::tuple{"en.csv", ',', '.'}}) {
    SCOPED_TRACE(file);
    const std::vector<json> csv = CsvRows(*folder_ / file, separator);
    ASSERT_EQ(csv.size(), book.size() + 1);
    bool quoted = false;
    for (size_t i = 0; i < book.size(); ++i) {
      const json& fields = csv[i + 1];
      ASSERT_EQ(fields.size(), kColumns) << fields.dump();
      EXPECT_EQ(fields[kLine], book[i][kLine]);
      quoted = quoted || Text(fields[kPerson]).find("\"Filho\"") != std::string::npos;
      for (const size_t column : {kKey, kNumber, kAccountingValue, kBase, kRate, kAmount}) {
        EXPECT_EQ(CsvNumber(fields[column], decimal), book[i][column]) << fields.dump();
      }
    }
    EXPECT_TRUE(quoted) << "the person with quotes and a comma";
  }
}

}  // namespace

}  // namespace retidos::app
