// The band layout alone: a hand-made section of four items on a line whose body ends at 190
// points, in a 10-point font (the widest glyph 8 points), its items turned into runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/engine/band_layout.h"
#include "host/engine/layout.h"
#include "host/engine/report_fields.h"
#include "host/render/font_request.h"
#include "host/render/page.h"
#include "host/render/rows/composite_text.h"
#include "host/render/rows/row_declarations.h"
#include "tests/engine/engine_test_support.h"

namespace retidos::host {
namespace {

enum Field { kNome, kValor, kCidade, kNota };

LayoutItem FieldItem(Field field, int x, int width, Align alignment, Overflow fit) {
  LayoutItem item;
  item.ItemKind = LayoutItem::Kind::kField;
  item.Field = field;
  item.X = x;
  item.Width = width;
  item.Alignment = alignment;
  item.Fit = fit;
  return item;
}

// A name that spills, an amount, a right-aligned city and a note that spills to the right edge.
Layout SmallBand() {
  Layout layout;
  layout.PageWidth = 200;
  layout.MarginRight = 10;
  layout.TextCellWidth = 4.2;
  layout.Fonts = {FontRequest{"DejaVu Sans", 10, false}};
  layout.Fields = {"RNome", "RValor", "RCidade", "RNota"};
  LayoutSection section;
  section.Number = 9;
  section.Height = 10;
  section.Items = {FieldItem(kNome, 10, 30, Align::kLeft, Overflow::kEllipsis),
                   FieldItem(kValor, 80, 30, Align::kRight, Overflow::kNumber),
                   FieldItem(kCidade, 115, 30, Align::kRight, Overflow::kEllipsis),
                   FieldItem(kNota, 150, 30, Align::kLeft, Overflow::kEllipsis)};
  layout.Sections.push_back(section);
  return layout;
}

struct BandCase {
  const char* Name;
  std::vector<std::string> Values;  // by Field
  std::vector<std::string> Runs;    // "x+width align fit: text", left to right
};

std::vector<std::string> RunsOf(const Page& page) {
  std::vector<std::string> runs;
  for (size_t i = 0; i < page.Lines().front().RunCount; ++i) {
    const TextRun run = page.Run(i);
    runs.push_back(std::to_string(run.X) + "+" + std::to_string(run.Width) +
                   (run.Alignment == Align::kRight ? " R" : " L") +
                   (run.Fit == Overflow::kNumber ? " N: " : " E: ") + std::string(page.Text(run)));
  }
  return runs;
}

class BandLayoutTest : public testing::TestWithParam<BandCase> {};

TEST_P(BandLayoutTest, TurnsTheItemsIntoRuns) {
  const Layout layout = SmallBand();
  ReportFields fields(layout);
  for (size_t i = 0; i < GetParam().Values.size(); ++i) {
    fields.Set(static_cast<int>(i), GetParam().Values[i]);
  }
  // The rows match only the name against a text whose name part gives way to the state after it.
  const CompositeText person(
      nlohmann::json::parse(R"([{"part": "nome", "shortens": true}, " - ", {"part": "uf"}])"));
  FieldTexts texts(layout.Fields.size());
  texts[kNome] = {&person};
  BandLayout band(MeasuresOf(layout), texts);
  band.Collect(fields.Section(9), fields, false);
  Page page;
  page.AddLine(0, 10);
  band.AddRuns(page);
  EXPECT_EQ(RunsOf(page), GetParam().Runs);
}

const std::string kLongName = "Construtora Horizonte Engenharia e Comércio Ltda";

INSTANTIATE_TEST_SUITE_P(
    Cases, BandLayoutTest,
    testing::Values(
        BandCase{"SpillsOverEmptyItemsToTheRightEdge",
                 {"Fornecedor", "", "", ""},
                 {"10+180 L E: Fornecedor"}},
        // Up to a text cell (4.2, rounded up) short of the next item that shows something.
        BandCase{"StopsShortOfTheNextItemThatShowsSomething",
                 {"Fornecedor", "", "Curitiba", "NF"},
                 {"10+100 L E: Fornecedor", "115+30 R E: Curitiba", "150+40 L E: NF"}},
        // An amount and a right-aligned text keep their boxes, however long their texts: the
        // renderers fit them.
        BandCase{"RightAlignedItemsKeepTheirBoxes",
                 {"", "1.358.402,02", "São José dos Pinhais", ""},
                 {"80+30 R N: 1.358.402,02", "115+30 R E: São José dos Pinhais"}},
        // " - SP" is at most 5 × 8 points wide: the name gives way before it.
        BandCase{"AFullBoxKeepsTheEndOfTheCompositeTextWhole",
                 {kLongName + " - SP", "1,00", "", ""},
                 {"10+25 L E: " + kLongName, "35+40 L E:  - SP", "80+30 R N: 1,00"}},
        BandCase{"ACompositeTextThatFitsStaysOneRun",
                 {"Ana Maria - SP", "", "", ""},
                 {"10+180 L E: Ana Maria - SP"}},
        BandCase{"AFieldNotMatchedAgainstTheTextIsNotSplit",
                 {"", "", "", kLongName + " - SP"},
                 {"150+40 L E: " + kLongName + " - SP"}}),
    [](const testing::TestParamInfo<BandCase>& info) { return std::string(info.param.Name); });

// Each field gets the texts the rows match it against, once each, in declaration order; a field
// no line matches gets none.
TEST(TextsByField, AreTheTextsTheRowsMatchTheFieldAgainst) {
  const Layout layout = LoadLayout(ProductLayoutPath());
  const RowDeclarations& rows = *layout.Rows;
  const auto textsOf = [&](const std::vector<std::string>& names) {
    std::vector<const CompositeText*> texts;
    for (const std::string& name : names) {
      texts.push_back(&rows.Texts[static_cast<size_t>(rows.TextIndex(name))]);
    }
    return texts;
  };
  const FieldTexts byField = TextsByField(layout);
  ASSERT_EQ(byField.size(), layout.Fields.size());
  std::vector<const CompositeText*> quebra =
      textsOf({"estabelecimento", "quebraImposto", "documento", "pessoaComDados", "pessoa",
               "totalPeriodo"});
  std::sort(quebra.begin(), quebra.end());
  EXPECT_EQ(byField[static_cast<size_t>(layout.FieldIndex("RQuebra"))], quebra);
  EXPECT_EQ(byField[static_cast<size_t>(layout.FieldIndex("RCodigoPessoa"))],
            textsOf({"totalDoImposto"}));
  EXPECT_TRUE(byField[static_cast<size_t>(layout.FieldIndex("RNumeroNF"))].empty());
}

}  // namespace
}  // namespace retidos::host
