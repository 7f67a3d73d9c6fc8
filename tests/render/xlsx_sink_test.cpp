// The workbook output fed printed sections directly, read back with openpyxl: sheets that
// continue past their row limit, the parameters sheet and the document properties; and a
// workbook dropped before it was finished leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/xlsx/xlsx_sink.h"
#include "tests/render/render_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook.h"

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

}  // namespace
