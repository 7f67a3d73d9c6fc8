// What a section's field items show: the field's current text, and for a "once" item only on the
// first section printed after the field was set (a total's amount must not repeat on later lines
// that share the section).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "retidos/command/report_run.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {
namespace {

constexpr const char* kLayout = R"({
  "page": {"width": 200, "height": 200, "marginLeft": 10, "marginRight": 10, "marginTop": 10,
           "marginBottom": 10},
  "fonts": [{"family": "DejaVu Sans", "size": 7}],
  "header": {"lineHeight": 10, "titleHeight": 10},
  "fields": ["RQuebra", "pValorTotal"],
  "labels": [],
  "parameters": [],
  "sections": [
    {"number": 1, "height": 10},
    {"number": 8, "height": 10, "items": [
      {"field": "RQuebra", "x": 10, "width": 100},
      {"field": "pValorTotal", "x": 120, "width": 60, "align": "right", "once": true}]}
  ]
})";

struct Step {
  const char* Quebra;
  const char* Valor;  // nullptr: pValorTotal not set before this section
};

struct OnceCase {
  const char* Name;
  std::vector<Step> Steps;
  std::vector<std::string> Lines;  // the page's lines, runs joined by "|"
};

class OnceItemTest : public testing::TestWithParam<OnceCase> {};

TEST_P(OnceItemTest, ShowsTheValueOnlyOnTheFirstSectionAfterItWasSet) {
  TempFolder dir;
  auto report = MakeReport(dir.Write("once.json", kLayout));
  ReportRun run(*report, InMemoryTrace());
  run.Begin();
  for (const Step& step : GetParam().Steps) {
    report->RepParam("RQuebra", step.Quebra);
    if (step.Valor != nullptr) report->RepParam("pValorTotal", step.Valor);
    report->RepPrintSection(8);
  }
  run.End();
  ASSERT_EQ(PagesOf(*report).size(), 1u);
  EXPECT_EQ(PageTexts(PagesOf(*report)[0]), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnceItemTest,
    testing::Values(
        OnceCase{"NeverSet", {{"Filial: 1", nullptr}}, {"Filial: 1"}},
        OnceCase{
            "SetThenKeptForLaterLines",
            {{"Total do Período", "1.985,00"}, {"Filial: 1", nullptr}, {"Nr. Lcto: 1", nullptr}},
            {"Total do Período|1.985,00", "Filial: 1", "Nr. Lcto: 1"}},
        OnceCase{"SetAgainShowsAgain",
                 {{"Total A", "10,00"}, {"Linha", nullptr}, {"Total B", "20,00"}},
                 {"Total A|10,00", "Linha", "Total B|20,00"}},
        OnceCase{"SetEmptyShowsNothing", {{"", ""}, {"Linha", nullptr}}, {"", "Linha"}}),
    [](const testing::TestParamInfo<OnceCase>& info) { return info.param.Name; });

// The trace still reports the field's value as the plug-in set it: the rule is one of drawing.
TEST(OnceItemTrace, KeepsTheFieldInEveryPrintEvent) {
  TempFolder dir;
  auto report = MakeReport(dir.Write("once.json", kLayout));
  ReportRun run(*report, InMemoryTrace());
  run.Begin();
  report->RepParam("pValorTotal", "5,00");
  report->RepPrintSection(8);
  report->RepPrintSection(8);
  run.End();
  int prints = 0;
  for (const std::string& line : run.TraceLines()) {
    if (line.find("\"ev\":\"print\"") == std::string::npos) continue;
    ++prints;
    EXPECT_NE(line.find("\"pValorTotal\":\"5,00\""), std::string::npos) << line;
  }
  EXPECT_EQ(prints, 2);
}

constexpr const char* kSpillLayout = R"({
  "page": {"width": 200, "height": 200, "marginLeft": 10, "marginRight": 10, "marginTop": 10,
           "marginBottom": 10},
  "fonts": [{"family": "DejaVu Sans", "size": 7}],
  "header": {"lineHeight": 10, "titleHeight": 10},
  "fields": ["RNome", "RValor", "RNota"],
  "labels": [],
  "parameters": [],
  "sections": [
    {"number": 1, "height": 10},
    {"number": 9, "height": 10, "items": [
      {"field": "RNome", "x": 10, "width": 30},
      {"field": "RValor", "x": 60, "width": 40, "align": "right", "kind": "number"},
      {"field": "RNota", "x": 110, "width": 30}]}
  ]
})";

struct SpillCase {
  const char* Name;
  const char* Nome;
  const char* Valor;
  const char* Nota;
  std::vector<int> Widths;  // of the runs drawn, left to right
  std::vector<Overflow> Fits;
};

class SpillTest : public testing::TestWithParam<SpillCase> {};

// A left-aligned text runs on over the items to its right that show nothing, up to a text cell
// (4.2 points) before the next one that shows something or the body's right edge; a number
// keeps its box.
TEST_P(SpillTest, TextRunsOnOverEmptyItems) {
  const SpillCase& c = GetParam();
  TempFolder dir;
  auto report = MakeReport(dir.Write("spill.json", kSpillLayout));
  ReportRun run(*report, RunOptions{});
  run.Begin();
  report->RepParam("RNome", c.Nome);
  report->RepParam("RValor", c.Valor);
  report->RepParam("RNota", c.Nota);
  report->RepPrintSection(9);
  run.End();
  const std::vector<Page> pages = PagesOf(*report);
  const Page& page = pages[0];
  std::vector<int> widths;
  std::vector<Overflow> fits;
  for (const Line& line : page.Lines()) {
    for (uint32_t r = line.FirstRun; r < line.FirstRun + line.RunCount; ++r) {
      widths.push_back(page.Run(r).Width);
      fits.push_back(page.Run(r).Fit);
    }
  }
  EXPECT_EQ(widths, c.Widths);
  EXPECT_EQ(fits, c.Fits);
}

constexpr Overflow kText = Overflow::kEllipsis;
constexpr Overflow kNumber = Overflow::kNumber;

INSTANTIATE_TEST_SUITE_P(
    Cases, SpillTest,
    testing::Values(
        SpillCase{"AllShown", "Fornecedor", "1,00", "A", {45, 40, 80}, {kText, kNumber, kText}},
        SpillCase{"OverAnEmptyNumber", "Fornecedor", "", "A", {95, 80}, {kText, kText}},
        SpillCase{"ToTheRightEdge", "Fornecedor", "", "", {180}, {kText}},
        SpillCase{"ANumberKeepsItsBox", "", "1,00", "", {40}, {kNumber}}),
    [](const testing::TestParamInfo<SpillCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace retidos::host
