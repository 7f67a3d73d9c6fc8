#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/render/document.h"
#include "host/render/page.h"
#include "host/render/pdf/pdf_renderer.h"
#include "tests/render/render_test_support.h"
#include "tests/support/read_file.h"
#include "tests/support/temp_folder.h"

namespace retidos::host::pdf {
namespace {

// The expected texts below spell out 2000, so they must change together with this number.
constexpr int kPages = 2000;
constexpr size_t kThreads = 4;

// A report of kPages small pages, each naming its number and the page count.
Document LongReport() {
  Document document = SmallDocument();
  document.Title = "Relação de Impostos Retidos";
  for (int number = 1; number <= kPages; ++number) {
    Page& page = document.Pages.Add();
    page.AddLine(28, 14);
    page.AddRun(28, 300, Align::kLeft, 1, "Relação de Impostos Retidos");
    page.AddRun(400, 167, Align::kRight, 0, "Página " + std::to_string(number) + " de {PAGES}");
    page.AddLine(60, 12, true);
    page.AddRun(28, 200, Align::kLeft, 0, "Construtora São João Ltda");
  }
  return document;
}

// Pages count from 1, and the same number as first and last page limits the output to that page.
// The call goes through Poppler, which overwrites poppler.txt in dir.
std::string PageText(const TempFolder& dir, const std::string& pdf, int page) {
  const std::string number = std::to_string(page);
  return Poppler(dir, "pdftotext -f " + number + " -l " + number + " '" + pdf + "' -");
}

TEST(PdfThreads, PagesMadeSideBySideComeInPageOrder) {
  TempFolder dir;
  const std::string pdf = (dir / "report.pdf").string();
  WritePdf(LongReport(), pdf, kThreads);
  const std::string info = Poppler(dir, "pdfinfo '" + pdf + "'");
  EXPECT_EQ(InfoField(info, "Pages"), "2000");
  EXPECT_EQ(InfoField(info, "Title"), "Relação de Impostos Retidos");
  EXPECT_EQ(InfoField(info, "Page size"), "595.28 x 841.89 pts (A4)");
  // The first and last pages, and one in between.
  for (const int page : {1, 501, kPages}) {
    const std::string text = PageText(dir, pdf, page);
    // The page number is written when the page is built and the total replaces the marker later,
    // so one match proves both the order and the count.
    const std::string expected = "Página " + std::to_string(page) + " de 2000";
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from:\n" << text;
    // This box is 200 points wide, enough for the name to appear without an ellipsis.
    EXPECT_NE(text.find("São João"), std::string::npos) << text;
  }
  const std::string fonts = Poppler(dir, "pdffonts '" + pdf + "'");
  // pdffonts answers yes or no in its embedded, subset and unicode columns, so a "no" between
  // blanks in one of them fails the check.
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font must be embedded:\n" << fonts;
  // poppler.txt comes from the Poppler helper. An exact set shows that rendering leaves no working
  // files of its own beside the report.
  EXPECT_EQ(dir.Files(), (std::set<std::string>{"poppler.txt", "report.pdf"}));
}

TEST(PdfThreads, SameInputAndEpochGiveTheSameFile) {
  // Set for the whole process, and kept until both files are written, since each render needs the
  // same date.
  setenv("SOURCE_DATE_EPOCH", "1767225600", 1);
  TempFolder dir;
  const Document document = LongReport();
  WritePdf(document, (dir / "a.pdf").string(), kThreads);
  // The second file is made with one thread and the first with four, so equal bytes show that the
  // thread count has no influence on the output.
  WritePdf(document, (dir / "b.pdf").string(), 1);
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(ReadFile(dir / "a.pdf"), ReadFile(dir / "b.pdf"));
}

// A run of three companies, each numbered on its own: the renderer is told of the pages of a
// company once the next one starts, as the engine does, and draws them while pages are added.
TEST(PdfThreads, PagesDrawnBesideTheRunGiveTheFileDrawnAtTheEnd) {
  setenv("SOURCE_DATE_EPOCH", "1767225600", 1);
  TempFolder dir;
  Document document = SmallDocument();
  PdfRenderer renderer;
  for (uint32_t group = 0; group < 3; ++group) {
    document.GroupPageCounts.push_back(0);
    for (int number = 1; number <= kPages / 4; ++number) {
      Page& page = document.Pages.Add();
      page.SetNumbering(group, ++document.GroupPageCounts.back());
      page.AddLine(28, 14);
      page.AddRun(28, 300, Align::kLeft, 1, "Empresa " + std::to_string(group + 1));
      page.AddRun(400, 167, Align::kRight, 0, "Página " + std::to_string(number) + " de {PAGES}");
      if (group > 0 && number == 1) renderer.PagesFinal(document, document.Pages.Count() - 1);
    }
  }
  // Render keeps what was drawn beside the run and draws the rest itself: the pages of the first
  // two companies are waited for, so that both ways are in the file.
  const size_t beside = 2 * (kPages / 4);
  for (int wait = 0; wait < 3000 && renderer.PagesDrawnBeside() < beside; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(renderer.PagesDrawnBeside(), beside);
  renderer.Render(document, (dir / "beside.pdf").string());
  WritePdf(document, (dir / "end.pdf").string(), 1);
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(ReadFile(dir / "beside.pdf"), ReadFile(dir / "end.pdf"));
  EXPECT_NE(PageText(dir, (dir / "beside.pdf").string(), kPages / 4 + 1).find("Página 1 de 500"),
            std::string::npos);
}

struct FailureCase {
  const char* Name;
  // Spoils the document or names an output that cannot be written; returns the output path.
  std::function<std::string(const TempFolder&, Document&)> Spoil;
  std::string Message;  // {DIR} stands for the folder
};

class PdfThreadFailure : public testing::TestWithParam<FailureCase> {};

// The document is built anew for each case because Spoil may change it. Spoil runs before the
// message is prepared and returns the path to write.
TEST_P(PdfThreadFailure, RaisesTheFirstErrorAndLeavesNothingElse) {
  TempFolder dir;
  Document document = LongReport();
  const std::string pdf = GetParam().Spoil(dir, document);
  std::string message = GetParam().Message;
  // The folder's path is known only at run time. The marker is 5 characters long and its first
  // occurrence is replaced; a message without it stays as it is.
  if (const size_t at = message.find("{DIR}"); at != std::string::npos) {
    message.replace(at, 5, dir.Path().string());
  }
  try {
    WritePdf(document, pdf, kThreads);
    // Reached when WritePdf returns normally, which would otherwise let the case pass without a
    // check of the message.
    ADD_FAILURE() << "no error raised";
  } catch (const std::exception& error) {
    EXPECT_EQ(error.what(), message);
  }
  // A report.pdf may remain or be absent; a file with another name fails the test.
  for (const std::string& name : dir.Files()) {
    EXPECT_EQ(name, "report.pdf") << name << " left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfThreadFailure,
    testing::Values(
        FailureCase{"FontMissingOnTheLastPage",
                    [](const TempFolder& dir, Document& document) {
                      document.Pages.Last().AddLine(100, 12);
                      // The document has fonts 0 and 1, so index 9 is invalid. Placing it on page
                      // 2000 makes the error arise at the far end of the work.
                      document.Pages.Last().AddRun(28, 100, Align::kLeft, 9, "x");
                      return (dir / "report.pdf").string();
                    },
                    "Run font index out of range"},
        FailureCase{"OutputFolderMissing",
                    [](const TempFolder& dir, Document&) {
                      // The folder "missing" is never created, so the output cannot be opened.
                      return (dir / "missing" / "report.pdf").string();
                    },
                    "Não foi possível criar o arquivo de saída {DIR}/missing/report.pdf: a pasta "
                    "não existe."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace retidos::host::pdf
