// The trace of a run: one JSON object a line for every host call, in order, ending with the end
// or error event; the same lines in memory and in the file.
#include <gtest/gtest.h>

#include "retidos/command/report_run.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/read_file.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {
namespace {

// Plays one fixed script of host calls against a report and compares the recorded JSON lines with
// the expected ones. Script begins the run but does not finish it, so each test chooses End or
// Fail and adds the matching last line. Label and field changes get no line of their own; they
// show up in the next print line. The other tests cover a second run on the same report and a
// trace file that cannot be opened.
class TraceTest : public ::testing::Test {
 protected:
  TraceTest() : report_(MakeReport(ProductLayoutPath())) {}

  // A short run as a plug-in makes it.
  void Script(ReportRun& run) {
    // Set before Begin, so the start line already carries this date.
    report_->EdFindFieldControl("pDataInicial").SetAsString("01/01/2024");
    run.Begin();
    report_->CSLShowProgress(1, 2);
    report_->LabelByName("etiPessoa").SetVisible(false);
    report_->LabelByName("etiQuebra").SetLeft(48);
    report_->SetCodeObjCaption("etiNrLcto", "Nr Lcto");
    report_->RepParam("RModelo", "Imposto");
    report_->RepParam("RQuebra", "Filial: 1 - Matriz \"Centro\"");
    // Asked before a page is open: the answer is true, and no page is opened, as the first
    // pageheader line comes after it.
    report_->CodeCanPrintSection(14);
    report_->RepPrintSection(8);
    // Makes the next print close page 1 and open page 2, recorded as newpage and then pageheader.
    report_->SetCSLIsPageEnd(true);
    report_->RepParam("RQuebra", "");
    report_->RepPrintSection(8);
    report_->RepEndOfPage(true);
  }

  std::unique_ptr<TzrwReport> report_;
};

const char* const kStart =
    R"({"ev":"start","params":{"pDataInicial":"01/01/2024","pDataFinal":"","pModelo":"1",)"
    R"("pQuebra":"1","pTotalizarPessoa":"0","pIncluirDadosPessoa":"0","pImposto":"2345678",)"
    R"("pTipoMovimento":"12","pCodigoEstab":"","pCodigoPessoa":"","pCodigoImposto":"",)"
    R"("pVariacaoImposto":"","pOrdenar":"1","pImpressaoIndividual":"1"}})";

// Labels list just the properties that were changed, and in name order rather than the order of
// the calls. Both print lines repeat them, because each line gives the state at that moment and
// not the difference. A field set to "" stays listed.
const std::vector<std::string> kScriptLines = {
    kStart,
    R"({"ev":"progress","i":1,"n":2})",
    R"({"ev":"canprint","section":14,"result":true})",
    R"({"ev":"pageheader","page":1})",
    R"({"ev":"print","section":8,"fields":{"RModelo":"Imposto","RQuebra":"Filial: 1 - Matriz \"Centro\""},)"
    R"("labels":{"etiNrLcto":{"caption":"Nr Lcto"},"etiPessoa":{"visible":false},"etiQuebra":{"left":48}}})",
    R"({"ev":"newpage"})",
    R"({"ev":"pageheader","page":2})",
    R"({"ev":"print","section":8,"fields":{"RModelo":"Imposto","RQuebra":""},)"
    R"("labels":{"etiNrLcto":{"caption":"Nr Lcto"},"etiPessoa":{"visible":false},"etiQuebra":{"left":48}}})",
    R"({"ev":"pageend"})",
};

TEST_F(TraceTest, RecordsEveryCallOfARunInOrder) {
  TempFolder dir;
  const std::string path = (dir / "trace.jsonl").string();
  std::vector<int> progress;
  RunOptions options = InMemoryTrace();
  options.TracePath = path;
  options.Progress = [&](int i, int n) { progress = {i, n}; };
  ReportRun run(*report_, std::move(options));
  Script(run);
  run.End();
  std::vector<std::string> expected = kScriptLines;
  expected.push_back(R"({"ev":"end"})");
  EXPECT_EQ(run.TraceLines(), expected);
  EXPECT_EQ(Lines(ReadFile(path)), expected);
  EXPECT_EQ(progress, (std::vector<int>{1, 2}));
  EXPECT_EQ(run.PageCount(), 2);
}

TEST_F(TraceTest, AFailedRunEndsWithItsMessage) {
  ReportRun run(*report_, InMemoryTrace());
  Script(run);
  run.Fail("Data inicial inválida.");
  report_->RepPrintSection(9);  // after the end nothing more is recorded
  ASSERT_FALSE(run.TraceLines().empty());
  EXPECT_EQ(run.TraceLines().back(), R"({"ev":"error","message":"Data inicial inválida."})");
  EXPECT_EQ(run.TraceLines().size(), kScriptLines.size() + 1);
}

TEST_F(TraceTest, ANewRunForgetsTheFieldsAndLabelsOfTheLastOne) {
  ReportRun first(*report_, RunOptions{});
  Script(first);
  first.End();
  ReportRun second(*report_, InMemoryTrace());
  second.Begin();
  report_->RepPrintSection(9);
  ASSERT_EQ(second.TraceLines().size(), 3u);
  EXPECT_EQ(second.TraceLines()[2], R"({"ev":"print","section":9,"fields":{},"labels":{}})");
  EXPECT_TRUE(report_->LabelByName("etiPessoa").Visible());
  EXPECT_EQ(report_->LabelByName("etiQuebra").Left(), 30);
}

TEST_F(TraceTest, AnUnwritableTraceFileIsRefusedBeforeTheRun) {
  try {
    RunOptions options;
    options.TracePath = "/nonexistent-folder/trace.jsonl";
    ReportRun run(*report_, std::move(options));
    FAIL() << "trace file accepted";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.Message(),
                 "Não foi possível gravar o rastro em /nonexistent-folder/trace.jsonl.");
  }
}

}  // namespace
}  // namespace retidos::host
