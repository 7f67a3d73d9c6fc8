// What a section's field items show: the field's current text, and for a "once" item only on the
// first section printed after the field was set (a total's amount must not repeat on later lines
// that share the section).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_command/report_run.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/temp_folder.h"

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
  ReportRun run(*report, RunOptions{"", true, {}});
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
  ReportRun run(*report, RunOptions{"", true, {}});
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

}  // namespace
