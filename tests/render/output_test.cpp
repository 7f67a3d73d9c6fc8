#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/rtl.h"
#include "platform/render/page_model.h"
#include "tests/render/render_test_support.h"
#include "tests/support/temp_folder.h"

namespace {

struct FormatCase {
  const char* Name;
  const char* Path;
  OutputFormat Format;
};

class FormatForPathAccepts : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatForPathAccepts, TheKnownExtensions) {
  EXPECT_EQ(FormatForPath(GetParam().Path), GetParam().Format);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatForPathAccepts,
                         testing::Values(FormatCase{"Pdf", "out/relatorio.pdf", OutputFormat::kPdf},
                                         FormatCase{"PdfUpper", "R.PDF", OutputFormat::kPdf},
                                         FormatCase{"Text", "relatorio.txt", OutputFormat::kText},
                                         FormatCase{"TextMixed", "r.TxT", OutputFormat::kText},
                                         FormatCase{"StandardOutput", "-", OutputFormat::kText}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct RefusedCase {
  const char* Name;
  const char* Path;
};

class FormatForPathRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(FormatForPathRefuses, OtherPathsWithTheMessage) {
  const std::string path = GetParam().Path;
  try {
    FormatForPath(path);
    FAIL() << "accepted " << path;
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(),
                 ("Formato de saída não suportado: " + path + " (use .pdf, .txt ou -).").c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatForPathRefuses,
                         testing::Values(RefusedCase{"OtherExtension", "relatorio.doc"},
                                         RefusedCase{"NoDot", "relatoriopdf"},
                                         RefusedCase{"ExtensionNotLast", "r.pdf.bak"},
                                         RefusedCase{"Empty", ""}, RefusedCase{"TwoDashes", "--"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(TextOutput, DashWritesToStandardOutput) {
  Document document = SmallDocument();
  Page& page = document.Pages.Add();
  page.AddLine(0, 10);
  page.AddRun(28, 100, Align::kLeft, 0, "Página 1 de {PAGES}");
  testing::internal::CaptureStdout();
  MakeRenderer(OutputFormat::kText)->Render(document, "-");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Página 1 de 1\n");
}

// A path that cannot be written, for each renderer, and the message it raises.
struct UnwritableCase {
  const char* Name;
  OutputFormat Format;
  const char* Path;  // under the scratch folder unless absolute
  const char* Verb;
  const char* Cause;
};

class UnwritablePath : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritablePath, RaisesNamingThePathAndCause) {
  TempFolder dir;
  const std::string name = GetParam().Path;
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
    MakeRenderer(GetParam().Format)->Render(document, path);
    FAIL() << "wrote " << path;
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Não foi possível " + std::string(GetParam().Verb) +
                               " o arquivo de saída " + path + ": " + GetParam().Cause + ".");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritablePath,
    testing::Values(
        UnwritableCase{"TextMissingFolder", OutputFormat::kText, "nada/r.txt", "criar",
                       "a pasta não existe"},
        UnwritableCase{"PdfMissingFolder", OutputFormat::kPdf, "nada/r.pdf", "criar",
                       "a pasta não existe"},
        UnwritableCase{"TextFolder", OutputFormat::kText, ".", "criar", "o caminho é uma pasta"},
        UnwritableCase{"TextDiskFull", OutputFormat::kText, "/dev/full", "gravar", "disco cheio"},
        UnwritableCase{"PdfDiskFull", OutputFormat::kPdf, "/dev/full", "gravar", "disco cheio"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
