// The standard header and the output: a run's pages rendered to PDF and read back, the checks of
// the output folder, and a failed rendering that leaves an older file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "retidos/command/connection.h"
#include "retidos/command/report_run.h"
#include "retidos/testing/fault_switch.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/pdf_text.h"
#include "tests/support/read_file.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {
namespace {

// Checks the output end of a report run on one sample company kept in a temporary database. A test
// makes the header, begins the run, names the company with Executar, sets parameters and prints
// sections, then ends the run; after that it reads the laid-out pages from the report, or calls
// Render and reads the file back. The current connection and SOURCE_DATE_EPOCH are shared by the
// whole process, so the fixture sets both and takes both away again. The last group calls
// CheckOutputPath by itself, without a report.
class OutputTest : public ::testing::Test {
 protected:
  // The run renders to that file of the test's folder.
  explicit OutputTest(const std::string& output = "relatorio.pdf")
      : report_(MakeReport(ProductLayoutPath())), run_(*report_, OptionsFor(output)) {
    // Pins the issue time that the header prints, so "Emissão: 05/03/2024 14:15" comes out the
    // same whenever the tests run.
    setenv("SOURCE_DATE_EPOCH", "1709648100", 1);  // 05/03/2024 14:15 UTC
    database_ = OpenConnection((dir_ / "empresas.db").string(), true);
    database_->ExecuteScript(
        "create table EMPRESA (CODIGOEMPRESA integer primary key, NOMEEMPRESA varchar(100), "
        "TIPOINSCR integer, INSCRFEDERAL varchar(20));"
        "insert into EMPRESA values (7, 'Comércio Ação Ltda', 1, '12345678000195');");
    SetCurrentConnection(database_.get());
  }
  ~OutputTest() override {
    // This body runs before the members are destroyed, so the shared connection is taken away
    // while database_ is still open.
    SetCurrentConnection(nullptr);
    unsetenv("SOURCE_DATE_EPOCH");
  }

  RunOptions OptionsFor(const std::string& output) const {
    RunOptions options = InMemoryTrace();
    options.OutputPath = (dir_ / output).string();
    return options;
  }

  // The standard header as the plug-in makes it, drawn when section 1 prints.
  void MakeHeader(bool individual = true, const std::string& estabSelection = "") {
    header_ = std::make_unique<TzCabecalhoRelatorio>(report_.get(), false, false, individual, false,
                                                     true, std::vector<int>{11, 11}, 12, -1, -1,
                                                     estabSelection, "", false);
    report_->SetOnPrintSection([this](TObject*, int section) {
      if (section == 1) header_->ImpressaoCabecalho();
    });
  }

  // One company with a header and two detail lines, as a plug-in prints them.
  void PrintCompany(const std::string& estabSelection) {
    MakeHeader(true, estabSelection);
    // The header shows this as 01/03/2024, so the short form has to be read as a date, not copied.
    report_->EdFindFieldControl("pDataInicial").SetAsString("1/3/2024");
    report_->EdFindFieldControl("pDataFinal").SetAsString("31/03/2024");
    run_.Begin();
    header_->Executar(7);
    report_->RepParam("RModelo", "Imposto");
    report_->RepParam("RTipo", "Entrada");
    report_->LabelByName("etiDataLctoFis").SetVisible(false);
    for (const char* key : {"101", "102"}) {
      report_->RepParam("RChaveLctoFis", key);
      report_->RepParam("RCodigoPessoa", "12  Serviços Técnicos São João");
      report_->RepParam("RValorImposto", "1.234,56");
      report_->RepPrintSection(9);
    }
    run_.End();
  }

  // Members are built in this order: the constructor needs dir_ for the output path and report_
  // for run_. On the way out header_ goes first and the folder last, after the database in it.
  TempFolder dir_;
  std::unique_ptr<TzSQLConnection> database_;
  std::unique_ptr<TzrwReport> report_;
  ReportRun run_;
  std::unique_ptr<TzCabecalhoRelatorio> header_;
};

// Reads the pages before rendering, so the page total is still the mark {PAGES}; each string is
// one line, its pieces joined by "|". The stored 12345678000195 comes out as 12.345.678/0001-95,
// and the double space inside the person's text has to survive.
TEST_F(OutputTest, TheHeaderTakesUpTheCompanyAndFillsThePageTop) {
  PrintCompany("");
  ASSERT_EQ(run_.PageCount(), 1);
  const std::vector<std::string> lines = PageTexts(PagesOf(*report_)[0]);
  const std::vector<std::string> expected = {
      "Comércio Ação Ltda|Página 1 de {PAGES}",
      "CNPJ: 12.345.678/0001-95|Emissão: 05/03/2024 14:15",
      "Relação de Impostos Retidos",
      "Período: 01/03/2024 a 31/03/2024|Quebra: Imposto|Tipo: Entrada",
      "Estabelecimentos: todos",
      "Nr Lcto|Pessoa|Nº NF|Esp.|Série|Valor Contábil|Base Cálculo|Alíq. %|Valor Imposto",
      "",
      "101|12  Serviços Técnicos São João|1.234,56",
      "102|12  Serviços Técnicos São João|1.234,56"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(run_.TraceLines()[1], R"({"ev":"company","code":7})");
}

TEST_F(OutputTest, APdfHoldsTheHeaderTheFieldsAndTheAccentedCaptions) {
  PrintCompany("1, 3-4");
  const std::string path = (dir_ / "relatorio.pdf").string();
  // Rendering puts the real total in place of the mark, hence "Página 1 de 1" below.
  run_.Render();
  const std::string text = PdfText(path);
  for (const char* expected : {"Comércio Ação Ltda", "Página 1 de 1", "Relação de Impostos Retidos",
                               "Tipo: Entrada", "Estabelecimentos: 1, 3-4", "Valor Contábil",
                               "Alíq. %", "Serviços Técnicos São João", "1.234,56"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // The finished relatorio.pdf does not contain ".relatorio", so the search hits only leftovers
  // with a dot before that name.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".relatorio"), std::string::npos);
  }
}

// The header's "Tipo" is the movement type when the page's first section with content was drawn;
// on a page without content, the one it had when the header was drawn.
TEST_F(OutputTest, TheHeaderShowsTheTypeOfThePagesContent) {
  MakeHeader();
  run_.Begin();
  header_->Executar(7);
  const auto print = [this](const char* tipo, const char* quebra) {
    report_->RepParam("RTipo", tipo);
    report_->RepParam("RQuebra", quebra);
    report_->RepPrintSection(8);
  };
  print("Entrada", "");  // a blank line: no content
  print("Saída", "Filial: 1");
  print("Entrada", "Filial: 2");
  report_->RepEndOfPage(true);
  print("Entrada", " ");
  // Changes the type after page 2's last section, with no further print; that page's header must
  // stay at "Entrada".
  report_->RepParam("RTipo", "Saída");
  run_.End();
  std::vector<std::string> types;
  for (const Page& page : PagesOf(*report_)) {
    for (const std::string& line : PageTexts(page)) {
      if (line.starts_with("Período")) types.push_back(line.substr(line.rfind('|') + 1));
    }
  }
  EXPECT_EQ(types, (std::vector<std::string>{"Tipo: Saída", "Tipo: Entrada"}));
}

struct NumberingCase {
  const char* Name;
  bool Individual;
  std::vector<uint32_t> Groups;  // the page count of each numbering group
  std::string Pages;             // "Página n de m" of each page, as the text output shows them
};

class PageNumberingTest : public OutputTest, public testing::WithParamInterface<NumberingCase> {
 protected:
  PageNumberingTest() : OutputTest("r.txt") {}
};

// Two pages of one company and one of the next: each company numbered on its own, or the run.
TEST_P(PageNumberingTest, NumbersThePagesOfEachGroup) {
  MakeHeader(GetParam().Individual);
  run_.Begin();
  // Both rounds use company 7, so with individual numbering a new group starts with the Executar
  // call, not with a change of code.
  for (const int pages : {2, 1}) {
    header_->Executar(7);
    for (int page = 0; page < pages; ++page) {
      report_->RepParam("RQuebra", "Filial: 1");
      report_->RepPrintSection(8);
      // One section would leave room for more; closing the page after each gives 2 + 1 = 3 pages,
      // and End adds none after the last is closed.
      report_->RepEndOfPage(true);
    }
  }
  run_.End();
  EXPECT_EQ(DocumentOf(*report_).GroupPageCounts, GetParam().Groups);
  const std::string path = (dir_ / "r.txt").string();
  run_.Render();
  std::string pages;
  const std::string text = ReadFile(path);
  for (size_t at = text.find("Página"); at != std::string::npos; at = text.find("Página", at + 1)) {
    pages += text.substr(at, text.find('\n', at) - at) + ";";
  }
  EXPECT_EQ(pages, GetParam().Pages);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, PageNumberingTest,
    testing::Values(
        NumberingCase{"Individual", true, {2, 1}, "Página 1 de 2;Página 2 de 2;Página 1 de 1;"},
        NumberingCase{"AcrossTheRun", false, {3}, "Página 1 de 3;Página 2 de 3;Página 3 de 3;"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(OutputTest, AnUnknownCompanyIsRefused) {
  MakeHeader();
  try {
    header_->Executar(8);
    // FAIL returns from the test instead of throwing, so the catch below sees only what Executar
    // throws.
    FAIL() << "company accepted";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.Message(), "Empresa 8 não encontrada.");
  }
}

TEST_F(OutputTest, AFailedRenderingLeavesAnOlderFileAsItWas) {
  PrintCompany("");
  const std::string path = dir_.Write("relatorio.pdf", "older report");
  // The set already holds relatorio.pdf, so equal sets later mean that no temporary file stayed
  // behind and no file went missing.
  const std::set<std::string> before = dir_.Files();
  // The renderer's first host call fails, once the temporary file exists.
  fault::Arm(1);
  EXPECT_THROW(run_.Render(), Exception);
  // Shows that the armed fault was really reached, so the exception is not from some earlier,
  // unrelated failure.
  EXPECT_TRUE(fault::Fired());
  fault::Off();
  EXPECT_EQ(ReadFile(path), "older report");
  EXPECT_EQ(dir_.Files(), before);
  // The same ended run renders again: the failed attempt must leave its pages usable, and this
  // time the older file is replaced.
  run_.Render();
  EXPECT_NE(PdfText(path).find("Relação de Impostos Retidos"), std::string::npos);
  EXPECT_EQ(dir_.Files(), before);
}

struct OutputPathCase {
  const char* Case;
  std::string Path;     // "<dir>" stands for the test's folder
  std::string Message;  // "<dir>" likewise; empty: accepted
};

class OutputPathTest : public ::testing::TestWithParam<OutputPathCase> {};

// Replaces every mark; 5 is the length of "<dir>". Each search starts from the front again, so dir
// must not contain the mark.
std::string WithDir(std::string text, const std::string& dir) {
  for (size_t at; (at = text.find("<dir>")) != std::string::npos;) text.replace(at, 5, dir);
  return text;
}

TEST_P(OutputPathTest, IsCheckedBeforeTheRun) {
  TempFolder dir;
  const std::string message = WithDir(GetParam().Message, dir.Path().string());
  // A folder whose name has an accepted ending, so its refusal as output comes from its being a
  // folder; as the parent in "<dir>/d.pdf/r.pdf" it is accepted.
  std::filesystem::create_directory(dir / "d.pdf");
  try {
    CheckOutputPath(WithDir(GetParam().Path, dir.Path().string()));
    EXPECT_EQ(message, "");
  } catch (const Exception& error) {
    EXPECT_EQ(std::string(error.Message()), message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OutputPathTest,
    ::testing::Values(
        OutputPathCase{"StandardOutput", "-", ""},
        OutputPathCase{"PdfInAFolder", "<dir>/r.pdf", ""},
        OutputPathCase{"OutputIsAFolder", "<dir>/d.pdf",
                       "O arquivo de saída <dir>/d.pdf é uma pasta."},
        OutputPathCase{"InsideAFolderOfItsName", "<dir>/d.pdf/r.pdf", ""},
        OutputPathCase{"MissingFolder", "<dir>/nada/r.pdf",
                       "Pasta de saída não encontrada: <dir>/nada."},
        OutputPathCase{
            "UnknownFormat", "<dir>/r.doc",
            "Formato de saída não suportado: <dir>/r.doc (use .pdf, .txt, .xlsx, .csv ou -)."}),
    [](const auto& info) { return std::string(info.param.Case); });

}  // namespace
}  // namespace retidos::host
