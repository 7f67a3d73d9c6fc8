/*
 * Renders small documents to PDF files and reads them back with outside tools, so the checks rest
 * on the finished file and not on the renderer's internals. A test fills a Document with pages,
 * lines and runs, takes the renderer for .pdf from FormatForPath, writes into a TempFolder and
 * inspects the result as text, as pixels or through the listings of poppler and qpdf. A run gives
 * x, width, alignment, font index and text; its height on the page comes from the line added
 * before it, so AddLine has to precede AddRun. The folder must outlive the reads, since the files
 * lie in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/render/document.h"
#include "host/render/output_registry.h"
#include "host/render/page.h"
#include "tests/render/render_test_support.h"
#include "tests/support/pdf_text.h"
#include "tests/support/read_file.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace retidos::host::pdf {
namespace {

// Both pages hold the same table and differ in the page number. {PAGES} stays in the text as a
// marker that the renderer replaces with the total.
Document TwoPageReport() {
  Document document = SmallDocument();
  document.Title = "Relação de Impostos Retidos";
  for (int number = 1; number <= 2; ++number) {
    Page& page = document.Pages.Add();
    page.AddLine(28, 14);
    page.AddRun(28, 300, Align::kLeft, 1, "Relação de Impostos Retidos");
    // The right-aligned boxes end at 400 + 167 = 567, like the amounts at 480 + 87, which leaves a
    // margin of about 28 points on a page 595.28 points wide.
    page.AddRun(400, 167, Align::kRight, 0, "Página " + std::to_string(number) + " de {PAGES}");
    page.AddLine(60, 12, true);
    page.AddRun(28, 80, Align::kLeft, 1, "Espécie");
    page.AddRun(110, 60, Align::kCenter, 1, "Série");
    page.AddRun(180, 100, Align::kLeft, 1, "Período Contábil");
    page.AddRun(480, 87, Align::kRight, 1, "Saída");
    page.AddLine(72, 12);
    page.AddRun(28, 80, Align::kLeft, 0, "NF-e");
    page.AddRun(110, 60, Align::kCenter, 0, "1");
    // 40 points are too few for this name, so the report covers eliding as well.
    page.AddRun(180, 40, Align::kLeft, 0, "Construtora São João Ltda");
    page.AddRun(480, 87, Align::kRight, 0, "1.234,56");
  }
  return document;
}

TEST(PdfRendering, TextReadsBackWithAccentsAndPageCount) {
  TempFolder dir;
  const std::string pdf = (dir / "report.pdf").string();
  FormatForPath(".pdf").MakeRenderer()->Render(TwoPageReport(), pdf);
  // An assertion, so that a file that is no PDF ends the test before its text is extracted.
  ASSERT_EQ(ReadFile(pdf).substr(0, 5), "%PDF-");
  const std::string text = PdfText(pdf);
  for (const char* expected :
       {"Relação de Impostos Retidos", "Página 1 de 2", "Página 2 de 2", "Espécie", "Série",
        "Período Contábil", "Saída", "NF-e", "1.234,56", "Constru…"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from:\n" << text;
  }
  // Finding the filled-in total does not exclude a marker left over elsewhere, so its absence is
  // checked too.
  EXPECT_EQ(text.find("{PAGES}"), std::string::npos);
  EXPECT_EQ(text.find("São João"), std::string::npos) << "the narrow box must elide the name";
}

// A number too wide for its box is set smaller and reads back whole, one that needs full shaping
// too; a text in the same box is elided, and never inside a number.
TEST(PdfRendering, ANumberTooWideIsShrunkNeverCut) {
  Document document = SmallDocument();
  Page& page = document.Pages.Add();
  page.AddLine(28, 12);
  // 22 characters for a box of 40 points. Under kNumber the text may lose size but no digit.
  page.AddRun(28, 40, Align::kRight, 0, "-12.345.678.901.234,56", Overflow::kNumber);
  page.AddRun(100, 40, Align::kLeft, 0, "Construtora São João Ltda");
  // The combining acute (U+0301) after the 1 sends this number through full shaping. The check
  // looks for 234.567,89, so it does not depend on how the accented digit reads back.
  page.AddRun(200, 30, Align::kRight, 0, "1\xCC\x81.234.567,89", Overflow::kNumber);
  page.AddRun(300, 60, Align::kRight, 0, "98.765,43", Overflow::kNumber);
  page.AddLine(40, 12);
  page.AddRun(28, 60, Align::kLeft, 0, "Valor: 1.234,56 em 03/07");
  page.AddLine(60, 12);
  // Joins both conditions: the decomposed accent needs full shaping, and the last word holds
  // digits, so it must go as a whole when the box is too narrow.
  page.AddRun(28, 50, Align::kLeft, 0, "Cafe\xCC\x81 Ltda 12.345.678/0001");
  TempFolder dir;
  const std::string pdf = (dir / "numbers.pdf").string();
  FormatForPath(".pdf").MakeRenderer()->Render(document, pdf);
  EXPECT_EQ(PdfFaults(pdf), "");
  const std::string text = PdfText(pdf);
  for (const char* expected : {"-12.345.678.901.234,56", "234.567,89", "98.765,43", "Constr"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from:\n" << text;
  }
  EXPECT_EQ(text.find("São João"), std::string::npos) << text;
  // The first number stands left of the name, so an ellipsis ahead of "Constr" would mean that the
  // number was cut. A text without an ellipsis would pass here as well, which the count below
  // rules out.
  EXPECT_LT(text.find("Constr"), text.find("\xE2\x80\xA6")) << text;
  // A shortened text drops a number it cannot show whole.
  EXPECT_NE(text.find("Valor:\xE2\x80\xA6"), std::string::npos) << text;
  // One ellipsis for each of the three texts, at x 100 on the first line and x 28 on the other
  // two; a fourth would come from a number.
  EXPECT_EQ(Count(text, "\xE2\x80\xA6"), 3u) << text;
  const std::string shaped = text.substr(text.find("Caf"), text.find('\n', text.find("Caf")));
  EXPECT_NE(shaped.find("Ltda\xE2\x80\xA6"), std::string::npos) << text;
}

// The box of 200 points leaves room for the whole text. The searches skip the accented letter, so
// they hold whether it reads back composed or decomposed.
TEST(PdfRendering, TextsNeedingFullShapingStillDraw) {
  Document document = SmallDocument();
  Page& page = document.Pages.Add();
  page.AddLine(28, 12);
  // A decomposed accent (e + combining acute) goes through HarfBuzz's full shaping.
  page.AddRun(28, 200, Align::kLeft, 0, "Cafe\xCC\x81 Ltda");
  TempFolder dir;
  const std::string pdf = (dir / "shaped.pdf").string();
  FormatForPath(".pdf").MakeRenderer()->Render(document, pdf);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Caf"), std::string::npos) << text;
  EXPECT_NE(text.find("Ltda"), std::string::npos) << text;
}

// The darkest grey of each pixel row across the body, from the page rasterized at 72 dpi (one
// pixel per point) by poppler's pdftoppm.
std::vector<int> DarkestPerRow(const TempFolder& dir, const std::string& pdf) {
  // With -singlefile, pdftoppm renders one page and adds no page number to the name, so the image
  // is page.pgm.
  const std::string command =
      "pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + (dir / "page").string() + "'";
  // An empty result stands for a failed command, so callers must check the size before indexing.
  if (std::system(command.c_str()) != 0) return {};
  std::istringstream image(ReadFile(dir / "page.pgm"));
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  image >> magic >> width >> height >> maximum;
  // One whitespace byte separates the PGM header from the pixels. From here on bytes are read with
  // get(), because >> would skip pixels whose value happens to be a whitespace character.
  image.get();
  // In a PGM the maximum is white, so a row without ink in the measured band keeps that value.
  std::vector<int> darkest(static_cast<size_t>(height), maximum);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels outside the band are read too, since skipping them would shift the rest of the
      // image.
      const int grey = static_cast<unsigned char>(image.get());
      // The texts of the rules test sit in boxes from 28 to 78, so ink between 100 and 499 comes
      // from a rule and not from a letter.
      if (x >= 100 && x < 500)
        darkest[static_cast<size_t>(y)] = std::min(darkest[static_cast<size_t>(y)], grey);
    }
  }
  return darkest;
}

TEST(PdfRendering, RulesCrossTheBodyBesideShapedTexts) {
  Document document = SmallDocument();
  Page& page = document.Pages.Add();
  page.AddLine(100, 12, true);
  page.AddRun(28, 50, Align::kLeft, 0, "Total");
  page.AddLine(200, 12, true);
  page.AddRun(28, 50, Align::kLeft, 0, "Cafe\xCC\x81");
  TempFolder dir;
  const std::string pdf = (dir / "rules.pdf").string();
  FormatForPath(".pdf").MakeRenderer()->Render(document, pdf);
  const std::vector<int> darkest = DarkestPerRow(dir, pdf);
  ASSERT_GT(darkest.size(), 300u);
  // A rule on the boundary y can darken the pixel row on either side of it, so ruled(100) looks at
  // rows 99 and 100.
  const auto ruled = [&](int y) { return std::min(darkest[y - 1], darkest[y]) < 200; };
  EXPECT_TRUE(ruled(100));
  EXPECT_TRUE(ruled(200));
  // Heights without a line must stay light; otherwise a dark background would satisfy the two
  // checks above.
  EXPECT_FALSE(ruled(150));
  EXPECT_FALSE(ruled(300));
}

TEST(PdfRendering, FontsAreEmbeddedSubsetsThatReadBackAsUnicode) {
  TempFolder dir;
  const std::string pdf = (dir / "report.pdf").string();
  FormatForPath(".pdf").MakeRenderer()->Render(TwoPageReport(), pdf);
  const std::string check = Poppler(dir, "qpdf --check '" + pdf + "'");
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  const std::vector<std::string> fonts = Lines(Poppler(dir, "pdffonts '" + pdf + "'"));
  // pdffonts prints a heading and a row of dashes first, so the regular and the bold font make 2 +
  // 2 = 4 lines.
  ASSERT_EQ(fonts.size(), 4u) << "two fonts under the heading";
  for (size_t i = 2; i < fonts.size(); ++i) {
    std::istringstream line(fonts[i]);
    std::string name, cid, truetype, encoding, embedded, subset, unicode;
    // The type "CID TrueType" contains a blank and therefore fills two variables; reading it into
    // one would shift the columns after it.
    line >> name >> cid >> truetype >> encoding >> embedded >> subset >> unicode;
    // An embedded subset carries a tag of six letters and a plus before its font name, as in
    // ABCDEF+Name, which puts the plus at index 6.
    EXPECT_EQ(name.find('+'), 6u) << fonts[i];
    EXPECT_EQ(cid + " " + truetype, "CID TrueType") << fonts[i];
    EXPECT_EQ(embedded + subset + unicode, "yesyesyes") << fonts[i];
  }
}

TEST(PdfRendering, DocumentPropertiesNameTheReportAndTheProgram) {
  Document document = TwoPageReport();
  document.Subject = "Período: 01/07/2026 a 31/07/2026";
  TempFolder dir;
  const std::string pdf = (dir / "report.pdf").string();
  {
    // The inner block confines the variable to the render, which takes the creation date from it.
    const ScopedEnvironment epoch("SOURCE_DATE_EPOCH", "1767225600");
    FormatForPath(".pdf").MakeRenderer()->Render(document, pdf);
  }
  const std::string info = Poppler(dir, "pdfinfo -isodates '" + pdf + "'");
  EXPECT_EQ(InfoField(info, "Title"), "Relação de Impostos Retidos");
  EXPECT_EQ(InfoField(info, "Subject"), "Período: 01/07/2026 a 31/07/2026");
  EXPECT_EQ(InfoField(info, "Creator"), "retidos");
  // 1767225600 / 86400 = 20454 whole days after 1970-01-01, which is midnight UTC on 2026-01-01.
  EXPECT_EQ(InfoField(info, "CreationDate"), "2026-01-01T00:00:00Z");
  // A4 in points: 210 / 25.4 * 72 = 595.28 and 297 / 25.4 * 72 = 841.89. The test sets no size, so
  // this is the default of a Document.
  EXPECT_EQ(InfoField(info, "Page size"), "595.28 x 841.89 pts (A4)");
  EXPECT_EQ(InfoField(info, "Pages"), "2");
}

// A text wider than its box, by what it holds: where its words land on the page.
struct OverflowCase {
  const char* Name;
  const char* Text;
  // In points, measured from the fixed left edge at 100.
  int Width;
  Align Alignment;
  Overflow Fit;
  const char* Shown;  // the text read back, "" when nothing shows
};

class PdfOverflow : public testing::TestWithParam<OverflowCase> {};

TEST_P(PdfOverflow, ShowsTheTextInsideItsBox) {
  constexpr int kLeft = 100;
  const OverflowCase& c = GetParam();
  Document document = SmallDocument();
  Page& page = document.Pages.Add();
  page.AddLine(100, 12);
  page.AddRun(kLeft, c.Width, c.Alignment, 1, c.Text, c.Fit);
  TempFolder dir;
  const std::string pdf = (dir / "overflow.pdf").string();
  FormatForPath(".pdf").MakeRenderer()->Render(document, pdf);
  // One word per line of the bounding-box listing: <word xMin=".." yMin=".." xMax=".." ..>text<
  std::string shown;
  // Inverted extremes, so the first word found replaces both.
  double left = 1e9, right = -1e9;
  for (const std::string& line : Lines(Poppler(dir, "pdftotext -bbox '" + pdf + "' -"))) {
    double xMin = 0, yMin = 0, xMax = 0;
    // Lines of the listing that describe no word fail the match and are skipped. yMin is converted
    // just to reach xMax behind it.
    if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\"", &xMin, &yMin,
                    &xMax) != 3) {
      continue;
    }
    // The word lies between the first '>' and the last "</"; several words are joined with one
    // blank to compare with Shown.
    const size_t start = line.find('>') + 1;
    shown += (shown.empty() ? "" : " ") + line.substr(start, line.rfind("</") - start);
    left = std::min(left, xMin);
    right = std::max(right, xMax);
  }
  EXPECT_EQ(shown, c.Shown);
  // Without a word the extremes keep their start values, and the bounds below would pass without
  // proving anything.
  if (shown.empty()) return;
  // The hundredth of a point absorbs rounding in the listing: a box 60 wide accepts words from
  // 99.99 to 160.01.
  EXPECT_GE(left, kLeft - 0.01);
  EXPECT_LE(right, kLeft + c.Width + 0.01);
}

// The 3-point box is too narrow even for the ellipsis, so nothing at all is drawn there, not a
// piece of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, PdfOverflow,
    testing::Values(OverflowCase{"NameCutWithEllipsis", "Construtora São João Ltda", 60,
                                 Align::kLeft, Overflow::kEllipsis, "Construtor…"},
                    OverflowCase{"NumberSetSmallerWhole", "9.999.999.999.999,99", 50, Align::kRight,
                                 Overflow::kNumber, "9.999.999.999.999,99"},
                    OverflowCase{"NumberThatFitsStaysAligned", "1.234,56", 60, Align::kRight,
                                 Overflow::kNumber, "1.234,56"},
                    OverflowCase{"NoRoomForTheEllipsis", "Ltda", 3, Align::kLeft,
                                 Overflow::kEllipsis, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// With the epoch fixed, the creation date cannot differ between the two renders, so any other
// unstable content would show up as a byte difference.
TEST(PdfRendering, SameInputAndEpochGiveTheSameFile) {
  TempFolder dir;
  {
    const ScopedEnvironment epoch("SOURCE_DATE_EPOCH", "1767225600");
    FormatForPath(".pdf").MakeRenderer()->Render(TwoPageReport(), (dir / "a.pdf").string());
    FormatForPath(".pdf").MakeRenderer()->Render(TwoPageReport(), (dir / "b.pdf").string());
  }
  EXPECT_EQ(ReadFile(dir / "a.pdf"), ReadFile(dir / "b.pdf"));
}

}  // namespace
}  // namespace retidos::host::pdf
