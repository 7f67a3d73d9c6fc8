/*
 * Checks which output format a path selects, and what rendering does with standard output or a
 * target that cannot be written. Tables of cases go through FormatForPath, and the suffix found or
 * the whole refusal message is compared. The rendering tests add pages to a Document, each line
 * before its runs, then take a renderer from a format and hand it a path. Failures must arrive as
 * exceptions with the exact text, so rewording a message means changing it here too.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "host/render/document.h"
#include "host/render/output_registry.h"
#include "host/render/page.h"
#include "retidos/plugin/rtl.h"
#include "tests/render/render_test_support.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {
namespace {

struct FormatCase {
  const char* Name;
  const char* Path;
  const char* Suffix;  // of the format found
};

class FormatForPathAccepts : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatForPathAccepts, TheKnownExtensions) {
  EXPECT_EQ(FormatForPath(GetParam().Path).Suffix, GetParam().Suffix);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatForPathAccepts,
                         testing::Values(FormatCase{"Pdf", "out/relatorio.pdf", ".pdf"},
                                         FormatCase{"PdfUpper", "R.PDF", ".pdf"},
                                         FormatCase{"Text", "relatorio.txt", ".txt"},
                                         FormatCase{"TextMixed", "r.TxT", ".txt"},
                                         FormatCase{"StandardOutput", "-", "-"},
                                         FormatCase{"Workbook", "r.xlsx", ".xlsx"},
                                         FormatCase{"WorkbookUpper", "R.XLSX", ".xlsx"},
                                         FormatCase{"Csv", "out/r.csv", ".csv"}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct RefusedCase {
  const char* Name;
  const char* Path;
};

// Near misses of the accepted forms: a known extension must come last, so "r.pdf.bak" counts as
// .bak, and only a single dash means standard output.
class FormatForPathRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(FormatForPathRefuses, OtherPathsWithTheMessage) {
  const std::string path = GetParam().Path;
  try {
    FormatForPath(path);
    // Reached only when nothing was thrown; without it an accepted path would pass the test
    // unnoticed.
    FAIL() << "accepted " << path;
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), ("Formato de saída não suportado: " + path +
                               " (use .pdf, .txt, .xlsx, .csv ou -).")
                                  .c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatForPathRefuses,
                         testing::Values(RefusedCase{"OtherExtension", "relatorio.doc"},
                                         RefusedCase{"NoDot", "relatoriopdf"},
                                         RefusedCase{"ExtensionNotLast", "r.pdf.bak"},
                                         RefusedCase{"Empty", ""}, RefusedCase{"TwoDashes", "--"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(OutputFormats, ListsEveryFormatOnceWithACaptionAndOneMaker) {
  std::vector<std::string> suffixes;
  for (const OutputFormat& format : OutputFormats()) {
    suffixes.push_back(format.Suffix);
    EXPECT_FALSE(format.Caption.empty()) << format.Suffix;
    // The two conversions to bool must differ, so a format has either a renderer or a sink,
    // neither both nor none.
    EXPECT_NE(static_cast<bool>(format.MakeRenderer), static_cast<bool>(format.MakeSink))
        << format.Suffix;
  }
  // The order counts as well as the content, since the lists below name the suffixes in this same
  // order.
  EXPECT_EQ(suffixes, (std::vector<std::string>{".pdf", ".txt", ".xlsx", ".csv", "-"}));
  EXPECT_EQ(SuffixList(true), ".pdf, .txt, .xlsx, .csv ou -");
  // Without the dash, .csv becomes the last entry and takes the "ou" before it.
  EXPECT_EQ(SuffixList(false), ".pdf, .txt, .xlsx ou .csv");
}

TEST(TextOutput, DashWritesToStandardOutput) {
  Document document = SmallDocument();
  Page& page = document.Pages.Add();
  page.AddLine(0, 10);
  page.AddRun(28, 100, Align::kLeft, 0, "Página 1 de {PAGES}");
  testing::internal::CaptureStdout();
  // The format comes from ".txt" but the path is "-", so it is the path that sends the text to
  // standard output. {PAGES} becomes the page total, here 1.
  FormatForPath(".txt").MakeRenderer()->Render(document, "-");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Página 1 de 1\n");
}

// A path that cannot be written, for each renderer, and the message it raises.
struct UnwritableCase {
  const char* Name;
  const char* Suffix;  // of the renderer's format
  const char* Path;    // under the scratch folder unless absolute
  // "criar" when the target cannot be opened, "gravar" when it opens but the writing fails, as
  // with /dev/full.
  const char* Verb;
  const char* Cause;
};

class UnwritablePath : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritablePath, RaisesNamingThePathAndCause) {
  TempFolder dir;
  const std::string name = GetParam().Path;
  // An absolute name such as /dev/full is used as it stands; "nada/r.txt" lands in the scratch
  // folder, where "nada" was never created. front() needs a name that is not empty.
  const std::string path = name.front() == '/' ? name : (dir / name).string();
  Document document = SmallDocument();
  // Enough pages that the output passes the writers' buffers.
  for (int i = 0; i < 300; ++i) {
    Page& page = document.Pages.Add();
    for (int y = 0; y < 800; y += 10) {
      page.AddLine(y, 10);
      page.AddRun(28, 500, Align::kLeft, 0, "Linha " + std::to_string(i * 100 + y));
    }
  }
  try {
    // The suffix picks the renderer because paths such as "." and /dev/full have no extension to
    // pick one by.
    FormatForPath(GetParam().Suffix).MakeRenderer()->Render(document, path);
    FAIL() << "wrote " << path;
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Não foi possível " + std::string(GetParam().Verb) +
                               " o arquivo de saída " + path + ": " + GetParam().Cause + ".");
  }
}

// Standard output that cannot take the report is named as such.
TEST(StandardOutput, AFullOneIsNamedAsStandardOutput) {
  Document document = SmallDocument();
  Page& page = document.Pages.Add();
  page.AddLine(10, 10);
  page.AddRun(28, 500, Align::kLeft, 0, "Linha");
  // Text already buffered must reach the real standard output before the descriptor is replaced,
  // or it would go to the full device.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  dup2(full, STDOUT_FILENO);
  close(full);
  // Kept for a check after standard output is restored, since a failure reported earlier would
  // itself be written to /dev/full.
  std::string message = "no failure";
  try {
    FormatForPath("-").MakeRenderer()->Render(document, "-");
  } catch (const std::exception& e) {
    message = e.what();
  }
  // The failed write can leave the stream's error flag set, which would outlast the restored
  // descriptor and affect later tests.
  std::clearerr(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(message, "Não foi possível gravar na saída padrão: disco cheio.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritablePath,
    testing::Values(
        UnwritableCase{"TextMissingFolder", ".txt", "nada/r.txt", "criar", "a pasta não existe"},
        UnwritableCase{"PdfMissingFolder", ".pdf", "nada/r.pdf", "criar", "a pasta não existe"},
        UnwritableCase{"TextFolder", ".txt", ".", "criar", "o caminho é uma pasta"},
        UnwritableCase{"TextDiskFull", ".txt", "/dev/full", "gravar", "disco cheio"},
        UnwritableCase{"PdfDiskFull", ".pdf", "/dev/full", "gravar", "disco cheio"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace retidos::host
