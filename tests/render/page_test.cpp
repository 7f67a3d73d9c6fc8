// The page keeps every run's box and text exactly as added, across shared boxes, compaction and
// pages with more distinct boxes than its first table holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/page.h"

namespace retidos::host {
namespace {

// The arguments of one AddRun call, with its own copy of the text, to compare with what the page
// gives back.
struct Added {
  int X;
  int Width;
  Align Alignment;
  uint8_t Font;
  std::string Text;
  Overflow Fit = Overflow::kEllipsis;
};

// Walks the runs line by line while index counts on across lines, so runs must come back in the
// order they were added.
void ExpectRuns(const Page& page, const std::vector<Added>& added) {
  size_t index = 0;
  for (const Line& line : page.Lines()) {
    for (uint32_t r = line.FirstRun; r < line.FirstRun + line.RunCount; ++r, ++index) {
      // Stops before reading past the end of added when the page holds too many runs; the final
      // check on index catches too few.
      ASSERT_LT(index, added.size());
      const TextRun run = page.Run(r);
      const Added& expected = added[index];
      EXPECT_EQ(run.X, expected.X);
      EXPECT_EQ(run.Width, expected.Width);
      EXPECT_EQ(run.Alignment, expected.Alignment);
      EXPECT_EQ(run.Font, expected.Font);
      EXPECT_EQ(run.Fit, expected.Fit);
      EXPECT_EQ(page.Text(run), expected.Text);
    }
  }
  EXPECT_EQ(index, added.size());
}

struct PageCase {
  const char* Name;
  int Lines;
  int RunsPerLine;
  bool DistinctBoxes;  // every run its own box, or the same boxes on every line
  bool CompactHalfway;
};

class PageModelTest : public testing::TestWithParam<PageCase> {};

TEST_P(PageModelTest, RunsReadBackAsAdded) {
  const PageCase& c = GetParam();
  Page page;
  std::vector<Added> added;
  for (int l = 0; l < c.Lines; ++l) {
    if (c.CompactHalfway && l == c.Lines / 2) page.Compact();
    page.AddLine(10 * l, 10, l % 3 == 0);
    for (int r = 0; r < c.RunsPerLine; ++r) {
      const int box = c.DistinctBoxes ? l * c.RunsPerLine + r : r;
      std::string text = std::to_string(l);
      text += '/';
      text += std::to_string(r);
      // Letters that take more than one byte in UTF-8, so text lengths and offsets must count
      // bytes.
      if (r == 1) text += " ção";
      // X and Width together are unique for each box number: box 1203 gives X 203 and Width 22.
      Added run{box % 500,
                20 + box / 500,
                static_cast<Align>(box % 3),
                static_cast<uint8_t>(r % 2),
                text,
                r % 4 == 3 ? Overflow::kNumber : Overflow::kEllipsis};
      page.AddRun(run.X, run.Width, run.Alignment, run.Font, run.Text, run.Fit);
      added.push_back(std::move(run));
    }
    // Not recorded in added, so a run stored for the empty text would upset the comparison.
    page.AddRun(0, 10, Align::kLeft, 0, "");  // adds nothing
  }
  page.Compact();
  ExpectRuns(page, added);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageModelTest,
                         testing::Values(PageCase{"SharedBoxes", 80, 10, false, false},
                                         PageCase{"DistinctBoxes", 300, 20, true, false},
                                         PageCase{"AddingAfterCompact", 60, 12, true, true},
                                         PageCase{"LinesWithoutRuns", 5, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The three boxes agree in all but Fit. If the page matched them without it, "Nome" would come
// back as kNumber.
TEST(PageModel, BoxesThatDifferOnlyInTheirFitStayApart) {
  Page page;
  page.AddLine(0, 10);
  page.AddRun(30, 60, Align::kRight, 0, "1.000,00", Overflow::kNumber);
  page.AddRun(30, 60, Align::kRight, 0, "Nome");
  page.AddRun(30, 60, Align::kRight, 0, "2.000,00", Overflow::kNumber);
  ExpectRuns(page, {{30, 60, Align::kRight, 0, "1.000,00", Overflow::kNumber},
                    {30, 60, Align::kRight, 0, "Nome", Overflow::kEllipsis},
                    {30, 60, Align::kRight, 0, "2.000,00", Overflow::kNumber}});
}

// A run belongs to the last line added, so AddLine must come first.
TEST(PageModel, ARunBeforeAnyLineIsALogicError) {
  Page page;
  EXPECT_THROW(page.AddRun(0, 10, Align::kLeft, 0, "x"), std::logic_error);
}

}  // namespace
}  // namespace retidos::host
