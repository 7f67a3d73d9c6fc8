// The workbook output fed printed sections directly, read back with openpyxl: sheets that
// continue past their row limit, the parameters sheet and the document properties; and a
// workbook dropped before it was finished leaves nothing behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/render/xlsx/xlsx_sink.h"
#include "tests/render/render_test_support.h"
#include "tests/support/ended_process.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook.h"

namespace retidos::host::xlsx {
namespace {

class XlsxSinkTest : public testing::Test {
 protected:
  XlsxSinkTest() {
    setenv("SOURCE_DATE_EPOCH", "1709648100", 1);  // 05/03/2024 14:15 UTC
    context_.Title = "Relação de Impostos Retidos";
    context_.ProgramVersion = "retidos 9.9.9";
    context_.Parameters = {{"pModelo", "Modelo", "1"}, {"pImposto", "Impostos", "2345678"}};
    context_.OutputPath = (dir_ / "r.xlsx").string();
    context_.Rows = &ReportRows();
  }
  ~XlsxSinkTest() override { unsetenv("SOURCE_DATE_EPOCH"); }

  // Hands the sink postings 1 to count of company 7.
  void FeedPostings(SectionSink& sink, int count) {
    std::string key;
    const auto text = [&key](std::string_view name) -> std::string_view {
      if (name == "RTipo") return "Entrada";
      if (name == "RChaveLctoFis") return key;
      if (name == "RCodigoPessoa") return "10  Limpeza Ltda";
      if (name == "RValorImposto") return "1.000,50";
      return {};
    };
    const std::vector<std::string> shown = {"RChaveLctoFis", "RCodigoPessoa", "RValorImposto"};
    for (int posting = 1; posting <= count; ++posting) {
      key = std::to_string(posting);
      sink.Section({9, true, shown, text, 7, "Empresa Teste"});
    }
  }

  TempFolder dir_;
  SinkContext context_;
};

TEST_F(XlsxSinkTest, RowsPastASheetContinueOnTheNextWithTheColumnNames) {
  const std::unique_ptr<SectionSink> sink = MakeXlsxSink(context_, 4);
  FeedPostings(*sink, 8);
  sink->Finish(context_.OutputPath);

  const nlohmann::json book = ReadWorkbook(context_.OutputPath);
  std::vector<std::string> names;
  for (const auto& sheet : book["sheets"]) names.push_back(sheet["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Relatório", "Relatório (2)", "Relatório (3)",
                                             "Parâmetros"}));
  std::vector<int> keys;
  for (size_t i = 0; i < 3; ++i) {
    const auto& sheet = book["sheets"][i];
    SCOPED_TRACE(sheet["name"].get<std::string>());
    const auto& rows = sheet["rows"];
    EXPECT_EQ(rows[0][0], "Linha");
    EXPECT_EQ(rows[0][16], "Valor Imposto");
    EXPECT_EQ(sheet["freeze"], "A2");
    EXPECT_EQ(sheet["autofilter"], "A1:Q" + std::to_string(rows.size()));
    EXPECT_EQ(sheet["formats"][16], "#,##0.00");
    for (size_t row = 1; row < rows.size(); ++row) {
      EXPECT_EQ(rows[row][1], "7 - Empresa Teste");
      EXPECT_EQ(rows[row][16], 1000.5);
      keys.push_back(rows[row][5]);
    }
    EXPECT_LE(rows.size(), 4u);
  }
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(XlsxSinkTest, ParametersCompaniesAndProperties) {
  const std::unique_ptr<SectionSink> sink = MakeXlsxSink(context_);
  FeedPostings(*sink, 1);
  sink->Finish(context_.OutputPath);

  const nlohmann::json book = ReadWorkbook(context_.OutputPath);
  EXPECT_EQ(book["title"], "Relação de Impostos Retidos");
  EXPECT_EQ(book["comments"], "Gerado por retidos 9.9.9");
  EXPECT_EQ(book["custom"]["Programa"], "retidos 9.9.9");
  EXPECT_EQ(book["created"], "2024-03-05T14:15:00");
  ASSERT_EQ(book["sheets"].size(), 2u);
  const nlohmann::json expected = nlohmann::json::parse(R"([
    ["Parâmetro", "Descrição", "Valor"],
    ["pModelo", "Modelo", "1"],
    ["pImposto", "Impostos", "2345678"],
    ["Idioma", "Idioma dos números e datas", "pt_BR"],
    [null, null, null],
    ["Empresa", "Nome", null],
    [7, "Empresa Teste", null]])");
  EXPECT_EQ(book["sheets"][1]["rows"], expected);
}

TEST_F(XlsxSinkTest, ADroppedWorkbookLeavesNoFile) {
  {
    const std::unique_ptr<SectionSink> sink = MakeXlsxSink(context_);
    FeedPostings(*sink, 3);
  }
  EXPECT_TRUE(dir_.Files().empty());
}

// The files the process has open, by the paths their descriptors show.
std::vector<std::string> OpenFiles() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    paths.push_back(std::filesystem::read_symlink(entry.path(), ignored).string());
  }
  return paths;
}

// The library's scratch files live in a folder of the run's own in the temporary folder, gone
// with the workbook; the output's folder never sees them.
TEST_F(XlsxSinkTest, ScratchFilesStayInTheRunsOwnFolder) {
  const TempFolder temporary;
  const ScopedEnvironment tmpdir("TMPDIR", temporary.Path().c_str());
  const std::vector<std::string> before = OpenFiles();
  {
    const std::unique_ptr<SectionSink> sink = MakeXlsxSink(context_, 4);
    FeedPostings(*sink, 12);
    ASSERT_EQ(temporary.Files().size(), 1u);
    const std::string folder = (temporary / *temporary.Files().begin()).string();
    EXPECT_EQ(folder.rfind(temporary.Path().string() + "/retidos-", 0), 0u);
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    size_t scratch = 0;
    for (const std::string& path : OpenFiles()) {
      if (path.find("/tmp.") == std::string::npos || std::ranges::count(before, path) > 0) {
        continue;
      }
      ++scratch;
      EXPECT_EQ(path.rfind(folder + "/", 0), 0u) << path;
    }
    EXPECT_GE(scratch, 4u);  // one a sheet at least
    EXPECT_TRUE(dir_.Files().empty());
    sink->Finish(context_.OutputPath);
  }
  EXPECT_TRUE(temporary.Files().empty());
  EXPECT_EQ(dir_.Files(), (std::set<std::string>{"r.xlsx"}));
}

// A scratch folder that a run killed outright left is removed by the next one; a live
// process's is kept.
TEST_F(XlsxSinkTest, ScratchFoldersOfEndedRunsAreRemoved) {
  const TempFolder temporary;
  const ScopedEnvironment tmpdir("TMPDIR", temporary.Path().c_str());
  const std::string stale = "retidos-" + std::to_string(EndedProcess()) + "-Ab12Cd";
  const std::string live = "retidos-" + std::to_string(getppid()) + "-Ab12Cd";
  for (const std::string& name : {stale, live}) {
    std::filesystem::create_directory(temporary / name);
    temporary.Write(name + "/tmp.Zz9Yy8Xx7W", "linha");
  }
  {
    const std::unique_ptr<SectionSink> sink = MakeXlsxSink(context_);
    FeedPostings(*sink, 1);
    sink->Finish(context_.OutputPath);
  }
  EXPECT_EQ(temporary.Files(), std::set<std::string>{live});
}

// A workbook that does not fit says so in our words, naming the output and, since the library's
// row data passes the limit first, its temporary folder; nothing of the library's own lines
// reaches standard error, and nothing is left.
TEST_F(XlsxSinkTest, AFullDiskIsToldInOurWordsOnly) {
  const TempFolder temporary;
  const ScopedEnvironment tmpdir("TMPDIR", temporary.Path().c_str());
  std::string message = "no failure";
  testing::internal::CaptureStderr();
  try {
    const FileSizeLimit limit(4 * 1024);
    const std::unique_ptr<SectionSink> sink = MakeXlsxSink(context_);
    FeedPostings(*sink, 2000);
    sink->Finish(context_.OutputPath);
  } catch (const Exception& error) {
    message = error.Message();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(message, "Não foi possível gravar o arquivo de saída " + context_.OutputPath +
                         ": o arquivo passa do tamanho permitido na pasta temporária " +
                         temporary.Path().string() + ".");
  EXPECT_TRUE(dir_.Files().empty());
  EXPECT_TRUE(temporary.Files().empty());
}

}  // namespace
}  // namespace retidos::host::xlsx
