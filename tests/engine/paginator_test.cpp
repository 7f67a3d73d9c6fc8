// The paginator alone: where lines go on a body from 10 to 90 points, when a new page starts, and
// whether a section still fits.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/engine/paginator.h"

namespace retidos::host {
namespace {

constexpr int kTop = 10;
constexpr int kBottom = 90;
constexpr int kEndPage = -1;  // a step that ends the page instead of placing a section

using Placed = std::pair<int, int>;  // page number, top of the line

struct PaginatorCase {
  const char* Name;
  int HeaderHeight;  // placed at the top of every page, then the body starts; 0: no header
  std::vector<int> Steps;
  std::vector<Placed> Expected;  // of each placed section
};

// Places the sections as the engine does: a new page (with its header) when one is needed.
std::vector<Placed> PlaceAll(Paginator& paginator, const PaginatorCase& test) {
  std::vector<Placed> placed;
  for (const int height : test.Steps) {
    if (height == kEndPage) {
      paginator.EndPage();
      continue;
    }
    if (paginator.NeedsNewPage(height)) {
      paginator.OpenPage();
      if (test.HeaderHeight > 0) paginator.Place(test.HeaderHeight);
      paginator.MarkBodyStart();
    }
    const int y = paginator.Place(height);
    placed.emplace_back(paginator.PageCount(), y);
  }
  return placed;
}

class PaginatorTest : public testing::TestWithParam<PaginatorCase> {};

TEST_P(PaginatorTest, PlacesEachSectionOnItsPage) {
  Paginator paginator(kTop, kBottom);
  EXPECT_EQ(PlaceAll(paginator, GetParam()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaginatorTest,
    testing::Values(
        PaginatorCase{"FillsTheBodyThenStartsAPage",
                      0,
                      {20, 20, 20, 20, 20},
                      {{1, 10}, {1, 30}, {1, 50}, {1, 70}, {2, 10}}},
        PaginatorCase{"ExactFitStaysOnThePage", 0, {40, 40, 1}, {{1, 10}, {1, 50}, {2, 10}}},
        PaginatorCase{"HeaderOnEveryPage", 10, {30, 30, 30}, {{1, 20}, {1, 50}, {2, 20}}},
        PaginatorCase{"TallerThanTheBodyIsPlacedBelowTheHeader", 10, {100, 20}, {{1, 20}, {2, 20}}},
        PaginatorCase{"EndedPageStartsAnother", 0, {20, kEndPage, 20}, {{1, 10}, {2, 10}}},
        PaginatorCase{
            "EndingTwiceStartsOnlyOnePage", 10, {20, kEndPage, kEndPage, 20}, {{1, 20}, {2, 20}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Paginator, FitsCountsTheHeaderOfTheNextPage) {
  Paginator paginator(kTop, kBottom);
  EXPECT_FALSE(paginator.PageOpen());
  paginator.OpenPage();
  paginator.Place(10);
  paginator.MarkBodyStart();
  paginator.Place(60);
  EXPECT_EQ(paginator.Remaining(), 10);
  EXPECT_TRUE(paginator.Fits(10));
  EXPECT_FALSE(paginator.Fits(11));
  paginator.EndPage();
  EXPECT_EQ(paginator.Remaining(), 0);
  EXPECT_TRUE(paginator.Fits(70));  // below a header as high as this page's
  EXPECT_FALSE(paginator.Fits(71));
  paginator.Reset();
  EXPECT_EQ(paginator.PageCount(), 0);
  EXPECT_FALSE(paginator.PageOpen());
}

}  // namespace
}  // namespace retidos::host
