// The report of the small database as text, as PDF and as a trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "command_runner.h"
#include "small_database.h"
#include "tests/support/pdf_text.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

constexpr const char* kJuly =
    "--db small.db --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 ";

std::filesystem::path ExpectedPath(const std::string& name) {
  return std::filesystem::path(RETIDOS_SOURCE_DIR) / "tests/app/expected" / name;
}

std::string Expected(const std::string& name) {
  return ReadFile(ExpectedPath(name));
}

// With RETIDOS_UPDATE_EXPECTED set, the expected text files are rewritten from the actual output
// (after a deliberate change of the layout); the comparison then passes by construction, so the
// files must be reviewed before they are committed.
void UpdateExpectedIfAsked(const std::string& name, const std::string& actual) {
  if (std::getenv("RETIDOS_UPDATE_EXPECTED") == nullptr) return;
  std::ofstream(ExpectedPath(name), std::ios::binary) << actual;
}

struct TextCase {
  const char* Name;
  std::string Arguments;
  const char* ExpectedFile;
};

class TextReportTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextReportTest, MatchesExpectedFile) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult result =
      RunRetidos(folder, std::string("run ") + kJuly + GetParam().Arguments + " --output -");

  ASSERT_EQ(result.Status, 0) << result.Err;
  UpdateExpectedIfAsked(GetParam().ExpectedFile, result.Out);
  EXPECT_EQ(result.Err, "");
  EXPECT_EQ(result.Out, Expected(GetParam().ExpectedFile));
  EXPECT_EQ(folder.Files(), std::set<std::string>{"small.db"});
}

// The PDF of the same report read back with the PDF text tool in its layout mode, which rebuilds
// the columns from where each glyph stands: placement, alignment and cuts show in it.
TEST_P(TextReportTest, PdfLayoutMatchesExpectedFile) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult result =
      RunRetidos(folder, std::string("run ") + kJuly + GetParam().Arguments + " --output r.pdf");

  ASSERT_EQ(result.Status, 0) << result.Err;
  const std::string name =
      std::filesystem::path(GetParam().ExpectedFile).stem().string() + ".pdf-layout.txt";
  const std::string text = PdfText(folder / "r.pdf");
  UpdateExpectedIfAsked(name, text);
  EXPECT_EQ(text, Expected(name));
  EXPECT_EQ(folder.Files(), (std::set<std::string>{"r.pdf", "small.db"}));
}

INSTANTIATE_TEST_SUITE_P(
    Small, TextReportTest,
    testing::Values(TextCase{"ByTax", "", "small_by_tax.txt"},
                    TextCase{"ByDocumentOneEstab",
                             "--param pQuebra=2 --param pCodigoEstab=1 --param "
                             "pIncluirDadosPessoa=1",
                             "small_by_document_estab1.txt"},
                    TextCase{"SummaryInEnglish",
                             "--param pModelo=2 --locale en_US --param pDataInicial=07/01/2026 "
                             "--param pDataFinal=07/31/2026",
                             "small_summary_en.txt"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.Name; });

// The document listing shows the whole name of each person in its person line.
TEST(ReportOutput, PdfReadsBack) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult result = RunRetidos(
      folder, std::string("run ") + kJuly +
                  "--param pTipoMovimento=1 --param pQuebra=2 --param pIncluirDadosPessoa=1 "
                  "--output r.pdf");

  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_EQ(result.Out, "Relatório gravado em r.pdf (1 página).\n");
  const std::string pdf = (folder / "r.pdf").string();
  EXPECT_EQ(PdfFaults(pdf), "");
  // The document's properties name the report and its period.
  EXPECT_EQ(
      std::system(("pdfinfo '" + pdf + "' | grep -q '^Subject: *Período: 01/07/2026 a 31/07/2026$'")
                      .c_str()),
      0);
  const std::string text = PdfText(folder / "r.pdf");
  for (const char* expected :
       {"Relação de Impostos Retidos", "Empresa Teste Ltda", "Limpeza Modelo Ltda", "José da Silva",
        "Inscr. Estadual:", "Página 1 de 1"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

TEST(ReportOutput, TextFileWithSummaryLine) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult result = RunRetidos(folder, std::string("run ") + kJuly + "--output r.txt");

  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out, "Relatório gravado em r.txt (2 páginas).\n");
  EXPECT_EQ(ReadFile(folder / "r.txt"), Expected("small_by_tax.txt"));
}

TEST(ReportOutput, NothingToPrintWritesNoFile) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult result = RunRetidos(
      folder, "run --db small.db --param pDataInicial=01/01/2025 --param pDataFinal=31/01/2025");

  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out, "Nenhum dado a imprimir para os parâmetros informados.\n");
  EXPECT_EQ(result.Err, "");
  EXPECT_EQ(folder.Files(), std::set<std::string>{"small.db"});
}

TEST(ReportOutput, CompanyOutsideSelectionPrintsNothing) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult result =
      RunRetidos(folder, std::string("run ") + kJuly + "--empresas '1-6;8'");

  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out, "Nenhum dado a imprimir para os parâmetros informados.\n");
}

// Each line of the trace is compared as JSON, so the order of keys inside an event is free.
TEST(ReportOutput, TraceLineByLine) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult result = RunRetidos(
      folder, std::string("run ") + kJuly +
                  "--param pModelo=2 --param pTipoMovimento=2 --trace t.jsonl --output r.txt");

  ASSERT_EQ(result.Status, 0) << result.Err;
  const std::vector<std::string> actual = Lines(ReadFile(folder / "t.jsonl"));
  const std::vector<std::string> expected = Lines(Expected("small_exits_summary.trace.jsonl"));
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(nlohmann::json::parse(actual[i]), nlohmann::json::parse(expected[i]))
        << "line " << i + 1;
  }
}

TEST(ReportOutput, TraceEndsWithTheError) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult result =
      RunRetidos(folder, "run --db small.db --param pDataInicial=01/07/2026 --trace t.jsonl");

  EXPECT_EQ(result.Status, 1);
  const std::vector<std::string> lines = Lines(ReadFile(folder / "t.jsonl"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["ev"], "start");
  EXPECT_EQ(nlohmann::json::parse(lines[1]),
            nlohmann::json::parse(R"({"ev":"error","message":"Data final inválida."})"));
}

}  // namespace

}  // namespace retidos::app
