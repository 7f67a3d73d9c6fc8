/*
 * Renders documents to plain text and compares the whole file with an expected grid of characters.
 * A case builds its pages in a lambda; the test starts from SmallDocument, runs that lambda,
 * renders through the .txt format and reads the file back. In the expected texts a newline ends a
 * row, a form feed separates pages, and blanks at the end of a row are gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/render/document.h"
#include "host/render/output_registry.h"
#include "host/render/page.h"
#include "tests/render/render_test_support.h"
#include "tests/support/read_file.h"
#include "tests/support/temp_folder.h"

namespace retidos::host::text {
namespace {

// The grid of SmallDocument: margin 28 points, a cell 4.2 points wide, a row 10 points high.
// Column c starts at x = 28 + 4.2 c; 42 points are 10 cells.
int Col(int column) {
  // Adding 0.5 before the cast rounds to the nearest point: column 4 is 44.8 and becomes 45.
  return static_cast<int>(28 + 4.2 * column + 0.5);
}
constexpr int kTenCells = 42;

struct TextCase {
  const char* Name;
  std::function<void(Document&)> Build;
  std::string Expected;
};

Page& NewPage(Document& document) {
  return document.Pages.Add();
}

const std::vector<TextCase> kCases = {
    {"AlignsInsideTheBox",
     [](Document& d) {
       Page& p = NewPage(d);
       p.AddLine(0, 10);
       p.AddRun(Col(0), kTenCells, Align::kLeft, 0, "Nota");
       p.AddRun(Col(10), kTenCells, Align::kRight, 0, "1.234,56");
       // Centring leaves 10 - 3 = 7 free cells, 3 of them on the left, so ISS starts at cell 23.
       p.AddRun(Col(20), kTenCells, Align::kCenter, 1, "ISS");
     },
     "Nota        1.234,56   ISS\n"},
    {"ElidesAccentedTextByCodePoints",
     [](Document& d) {
       Page& p = NewPage(d);
       p.AddLine(0, 10);
       // 21 points are 5 cells, room for four letters and the ellipsis. Accented letters take two
       // bytes but one cell, so Perí… fits exactly.
       p.AddRun(Col(0), 21, Align::kLeft, 0, "Relação de Impostos");
       p.AddRun(Col(6), 21, Align::kRight, 0, "Período");
     },
     "Rela… Perí…\n"},
    {"ElidesAWordWithADigitAsAWhole",
     [](Document& d) {
       Page& p = NewPage(d);
       p.AddLine(0, 10);
       // 50 points hold 11 whole cells. Cutting by length would leave part of 1.234,56, so the
       // word goes entirely, with the blank before it.
       p.AddRun(Col(0), kTenCells + 8, Align::kLeft, 0, "Valor: 1.234,56 em 03/07");
       p.AddRun(Col(13), kTenCells, Align::kLeft, 0, "Serviços gerais");
     },
     "Valor:…      Serviços…\n"},
    {"WidensANumberOverTheBlanksOnItsLeft",
     [](Document& d) {
       Page& p = NewPage(d);
       p.AddLine(0, 10);
       p.AddRun(Col(0), 21, Align::kLeft, 0, "Total");
       // Ten characters ending at the box's last cell, 14, would start at cell 5 and touch Total.
       // One blank is kept, so the number runs from 6 to 15.
       p.AddRun(Col(10), 21, Align::kRight, 0, "-12.345,67", Overflow::kNumber);
     },
     "Total -12.345,67\n"},
    {"MovesTheRowRightWhereAWideNumberMeetsItsNeighbour",
     [](Document& d) {
       Page& p = NewPage(d);
       p.AddLine(0, 10);
       p.AddRun(Col(0), 21, Align::kRight, 0, "1.000,00", Overflow::kNumber);
       // The first number needs cells 0 to 7 and this one would start at 8. It moves to 9 to keep
       // a blank, and fim moves from 17 to 18.
       p.AddRun(Col(6), kTenCells, Align::kRight, 0, "1.000,00", Overflow::kNumber);
       p.AddRun(Col(17), 21, Align::kLeft, 0, "fim");
     },
     "1.000,00 1.000,00 fim\n"},
    {"SkipsRowsByHeightAndSeparatesPages",
     [](Document& d) {
       Page& first = NewPage(d);
       first.AddLine(0, 10);
       first.AddRun(Col(2), kTenCells, Align::kLeft, 0, "Página 1 de {PAGES}");
       // A top of 30 points is row 3, so rows 1 and 2 come out empty.
       first.AddLine(30, 10);
       first.AddRun(Col(0), kTenCells, Align::kLeft, 0, "Espécie");
       Page& second = NewPage(d);
       second.AddLine(10, 10);
       second.AddRun(Col(0), kTenCells * 2, Align::kLeft, 0, "Página 2 de {PAGES}");
     },
     "  Página 1…\n\n\nEspécie\n\f\nPágina 2 de 2\n"},
    {"DrawsRulesOnFreeRowsOnly",
     [](Document& d) {
       // Leaves 12 cells between the margins, hence rules of 12 dashes.
       d.PageWidth = 28 + 4.2 * 12 + 28;
       Page& p = NewPage(d);
       p.AddLine(0, 10);
       p.AddRun(Col(0), kTenCells, Align::kLeft, 0, "Série");
       // This rule takes the blank row 1 above Total. The rule at 30 finds text on its own row and
       // on the one above and is dropped; the one at 40 has no text and uses its own row.
       p.AddLine(20, 10, true);
       p.AddRun(Col(0), kTenCells, Align::kLeft, 0, "Total");
       p.AddLine(30, 10, true);
       p.AddRun(Col(0), kTenCells, Align::kLeft, 0, "Saída");
       p.AddLine(40, 10, true);
     },
     "Série\n------------\nTotal\nSaída\n------------\n"},
    {"LaterRunsOverwriteOverlaps",
     [](Document& d) {
       Page& p = NewPage(d);
       p.AddLine(0, 10);
       p.AddRun(Col(0), kTenCells, Align::kLeft, 0, "Contábil");
       // Replaces cells 4 to 6, so the final l of Contábil at cell 7 survives.
       p.AddRun(Col(4), kTenCells, Align::kLeft, 0, "ção");
     },
     "Contçãol\n"},
    {"MergesLinesOnOneRowAndTrimsBlanks",
     [](Document& d) {
       Page& p = NewPage(d);
       p.AddLine(0, 5);
       p.AddRun(Col(10), kTenCells, Align::kLeft, 0, "B  ");
       // Tops 0 and 5 both fall in row 0. The text on the right is added first, so the order of
       // adding must not matter.
       p.AddLine(5, 5);
       p.AddRun(Col(0), kTenCells, Align::kLeft, 0, "A");
     },
     "A         B\n"},
    {"BlanksControlCharactersAndMarksBadBytes",
     [](Document& d) {
       Page& p = NewPage(d);
       p.AddLine(0, 10);
       // Tab, newline and form feed each become a blank, since they would break the grid or look
       // like a page end. The byte C3 lacks its second byte and turns into U+FFFD, while the
       // bracket after it is kept.
       p.AddRun(Col(0), kTenCells * 2, Align::kLeft, 0, "a\tb\nc\fd\xC3(e");
     },
     "a b c d\xEF\xBF\xBD(e\n"},
    {"EmptyPagesStillSeparate",
     [](Document& d) {
       // A page without lines writes no row, just the separator that follows it.
       NewPage(d);
       NewPage(d).AddLine(0, 10);
       d.Pages.Last().AddRun(Col(0), kTenCells, Align::kLeft, 0, "{PAGES}");
     },
     "\f2\n"},
    {"ManyPagesKeepTheirOrder",
     [](Document& d) {
       for (int n = 1; n <= 300; ++n) {
         // The top cycles through rows 1, 2 and 0, so neighbouring pages differ in their leading
         // empty rows as well as in their number.
         NewPage(d).AddLine(10 * (n % 3), 10);
         d.Pages.Last().AddRun(Col(0), kTenCells, Align::kLeft, 0, std::to_string(n) + "/{PAGES}");
       }
     },
     [] {
       // Builds the expected text by the same rule, with a form feed before each page except the
       // first.
       std::string text;
       for (int n = 1; n <= 300; ++n) {
         if (n > 1) text += '\f';
         text += std::string(static_cast<size_t>(n % 3), '\n') + std::to_string(n) + "/300\n";
       }
       return text;
     }()},
    {"CountsThePagesOfEachNumberingGroup",
     [](Document& d) {
       for (const uint32_t group : {0u, 0u, 1u}) {
         Page& p = NewPage(d);
         // The count already includes the page just added, giving 1 and 2 in group 0; group 1
         // starts again at 1.
         p.SetNumbering(group, group == 0 ? static_cast<uint32_t>(d.Pages.Count()) : 1);
         p.AddLine(0, 10);
         p.AddRun(Col(0), kTenCells, Align::kLeft, 0, "de {PAGES}");
       }
       // Indexed by group and set by hand to match the loop. {PAGES} takes the count of its page's
       // group, so the last page says 1 and not 3.
       d.GroupPageCounts = {2, 1};
     },
     "de 2\n\fde 2\n\fde 1\n"},
};

class TextRendering : public testing::TestWithParam<TextCase> {};

TEST_P(TextRendering, WritesTheExpectedGrid) {
  Document document = SmallDocument();
  // Build must run before the render, as SmallDocument has fonts but no pages.
  GetParam().Build(document);
  TempFolder dir;
  const std::string path = (dir / "out.txt").string();
  FormatForPath(".txt").MakeRenderer()->Render(document, path);
  EXPECT_EQ(ReadFile(path), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextRendering, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace retidos::host::text
