// Pagination: sections go down the page by height, a section that does not fit starts a new
// page, every page starts with the page header, and the page count comes out right.
#include <gtest/gtest.h>

#include "retidos/command/report_run.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {
namespace {

// Prints sections against a small layout and checks on which page and at what height each one
// lands. The constructor already begins the run, but there is no page until the first section
// prints; that section raises the event for the page header, section 1, before its own. The
// fixture's handler only records the event, so the header takes no height and the whole body, from
// 10 to 90, is left for the details. Tests that need a printed header or another layout set up
// their own.
class PaginationTest : public ::testing::Test {
 protected:
  PaginationTest()
      : report_(MakeReport(dir_.Write("small.json", SmallLayoutText()))),
        run_(*report_, InMemoryTrace()) {
    report_->SetOnPrintSection([this](TObject*, int section) { handled_.push_back(section); });
    run_.Begin();
  }

  void PrintDetails(int count) {
    for (int i = 0; i < count; ++i) report_->RepPrintSection(9);
  }
  std::vector<Page> Pages() { return PagesOf(*report_); }

  // Comes first because report_ is made from a layout file written into it, and run_ in turn needs
  // report_.
  TempFolder dir_;
  std::unique_ptr<TzrwReport> report_;
  ReportRun run_;
  std::vector<int> handled_;
};

TEST_F(PaginationTest, ASectionThatDoesNotFitStartsTheNextPageWithItsHeader) {
  PrintDetails(5);  // the body is 80 high: four of 20 fit
  EXPECT_EQ(run_.PageCount(), 2);
  // The fifth detail finds no room: page 2's header event fires before it, so a 1 stands between
  // the fourth and fifth 9.
  EXPECT_EQ(handled_, (std::vector<int>{1, 9, 9, 9, 9, 1, 9}));
  ASSERT_EQ(Pages().size(), 2u);
  EXPECT_EQ(Pages()[0].Lines().size(), 4u);
  EXPECT_EQ(Pages()[0].Lines()[3].Y, 70);
  ASSERT_EQ(Pages()[1].Lines().size(), 1u);
  EXPECT_EQ(Pages()[1].Lines()[0].Y, 10);
  EXPECT_TRUE(run_.PrintedAnything());
}

TEST_F(PaginationTest, ThePageHeaderTakesItsPlaceOnEveryPage) {
  report_->ClearOnPrintSection();
  report_->SetOnPrintSection([this](TObject*, int section) {
    if (section == 1) report_->RepPrintSection(1);
  });
  report_->LabelByName("etiTotal").SetLeft(48);
  report_->RepParam("RCampo", "valor");
  PrintDetails(4);  // 10 of header leave room for three
  ASSERT_EQ(run_.PageCount(), 2);
  for (const Page& page : Pages()) {
    ASSERT_FALSE(page.Lines().empty());
    EXPECT_EQ(PageTexts(page)[0], "Total");
    EXPECT_EQ(page.Run(page.Lines()[0].FirstRun).X, 48);
  }
  EXPECT_EQ(PageTexts(Pages()[0]), (std::vector<std::string>{"Total", "valor", "valor", "valor"}));
  EXPECT_EQ(PageTexts(Pages()[1]), (std::vector<std::string>{"Total", "valor"}));
}

// Section 9 is 20 high and section 14 is 30. After two details 80 - 40 = 40 is left, so 14 fits;
// after three, 20 is left, which still takes a 9 but not a 14.
struct FitCase {
  const char* Case;
  int Printed;  // sections of 20 printed first
  int Section;
  bool Fits;
};

class CanPrintTest : public PaginationTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CanPrintTest, AnswersByTheHeightLeftOnThePage) {
  PrintDetails(GetParam().Printed);
  EXPECT_EQ(report_->CodeCanPrintSection(GetParam().Section), GetParam().Fits);
}

INSTANTIATE_TEST_SUITE_P(Rows, CanPrintTest,
                         ::testing::Values(FitCase{"OnTheFirstPage", 0, 9, true},
                                           FitCase{"SixtyLeftForThirty", 1, 14, true},
                                           FitCase{"FortyLeftForThirty", 2, 14, true},
                                           FitCase{"TwentyLeftForThirty", 3, 14, false},
                                           FitCase{"TwentyLeftForTwenty", 3, 9, true},
                                           FitCase{"NothingLeft", 4, 9, false}),
                         [](const auto& info) { return std::string(info.param.Case); });

TEST_F(PaginationTest, PageEndsMakeTheNextSectionStartANewPage) {
  PrintDetails(1);
  report_->SetCSLIsPageEnd(true);
  EXPECT_TRUE(report_->CodeCanPrintSection(9));  // it goes on the next page
  PrintDetails(1);
  report_->RepEndOfPage(true);
  report_->RepEndOfPage(true);  // no page is open: nothing more to close
  PrintDetails(1);
  // Back to false before the fourth detail, which then joins the third on page 3.
  report_->SetCSLIsPageEnd(false);
  PrintDetails(1);
  EXPECT_EQ(run_.PageCount(), 3);
  EXPECT_EQ(handled_, (std::vector<int>{1, 9, 1, 9, 1, 9, 9}));
}

TEST_F(PaginationTest, ANewRunStartsWithoutPages) {
  PrintDetails(5);
  // Begins again without an End; the first round's pages and its printed state must be gone.
  run_.Begin();
  EXPECT_EQ(run_.PageCount(), 0);
  EXPECT_FALSE(run_.PrintedAnything());
  PrintDetails(1);
  EXPECT_EQ(run_.PageCount(), 1);
}

TEST_F(PaginationTest, ASectionTallerThanThePageIsPlacedOnAPageOfItsOwn) {
  TempFolder dir;
  std::string text = SmallLayoutText();
  // The 12 characters replaced are the first "height": 30, which belongs to section 14; at 95 it
  // exceeds the body's 80. Each print must still be placed, one to a page.
  text.replace(text.find("\"height\": 30"), 12, "\"height\": 95");
  auto report = MakeReport(dir.Write("tall.json", text));
  ReportRun run(*report, RunOptions{});
  run.Begin();
  for (int i = 0; i < 3; ++i) report->RepPrintSection(14);
  EXPECT_EQ(run.PageCount(), 3);
}

}  // namespace
}  // namespace retidos::host
