// Layout files that cannot serve a report are refused naming the file and the item, at load
// time or when the plug-in names something the layout lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "host/engine/layout.h"
#include "host/engine/report_impl.h"
#include "retidos/command/layout_names.h"
#include "retidos/command/report_declarations.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {
namespace {

// Changes the first occurrence only and leaves the caller's text alone, since it works on a copy.
// The text looked for must be there: otherwise find gives npos and replace throws
// std::out_of_range, so a pattern that no longer fits the small layout cannot pass unnoticed as an
// unchanged layout.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

// The small layout with spreadsheet rows: one column, kinds and lines as given.
std::string WithRows(const std::string& texts, const std::string& kindColumn,
                     const std::string& line) {
  // The first "{" of the small layout opens the root object, so "texts" and "rows" go in ahead of
  // "page"; the replacement puts the brace back and ends with the comma the next member needs.
  // Linha is the one column declared, so a kindColumn of any other name makes the declaration
  // refer to a missing column, while "Linha" leaves the fault to the texts or the line passed in.
  return Replaced(SmallLayoutText(), "{",
                  "{\"texts\": {" + texts +
                      "}, \"rows\": {\"columns\": [{\"name\": \"Linha\", "
                      "\"type\": \"text\"}], \"kindColumn\": \"" +
                      kindColumn +
                      "\", \"companyColumn\": \"Linha\", \"pass\": "
                      "{\"field\": \"RCampo\", \"column\": \"Linha\"}, "
                      "\"kinds\": [{\"name\": \"Total\"}], \"groups\": {}, "
                      "\"lines\": [" +
                      line + "]},");
}

// One rows declaration of a column of that name, for a choice by parameter.
std::string RowsOfColumn(const std::string& column) {
  // The same column serves as kind and company column, so the declaration is consistent by itself,
  // and changing one of the names is enough to break it. Its "pass" names a field but no column,
  // which is what leaves PassColumn without a value once loaded.
  return "{\"columns\": [{\"name\": \"" + column + "\", \"type\": \"text\"}], \"kindColumn\": \"" +
         column + "\", \"companyColumn\": \"" + column +
         "\", \"pass\": {\"field\": \"RCampo\"}, \"kinds\": [], \"groups\": {}, " +
         "\"lines\": []}";
}

// The small layout with rows chosen by the parameter named: "1" has the column Linha, "2" Tipo.
std::string WithRowsByParameter(const std::string& parameter) {
  // The parameter must be one the small layout declares: pModelo loads, and pQuebra gives the
  // refusal for an undeclared parameter. The two choices differ only in their column's name, so a
  // test can tell from the first column which one it was given.
  return Replaced(SmallLayoutText(), "{",
                  "{\"rows\": {\"parameter\": \"" + parameter + "\", \"choices\": {\"1\": " +
                      RowsOfColumn("Linha") + ", \"2\": " + RowsOfColumn("Tipo") + "}},");
}

// The small layout declaring which messages concern which parameter.
std::string WithMessages(const std::string& messages) {
  // Takes the inside of the JSON list, entries separated by commas. Errors count these entries
  // from zero, so a problem in the second one is reported as messages[1].
  return Replaced(SmallLayoutText(), "{", "{\"messages\": [" + messages + "],");
}

// Case becomes the last part of the test's name, so it must be unique within the suite and hold
// only characters GoogleTest accepts there.
struct BadLayout {
  const char* Case;
  std::string Text;     // written to layout.json; empty: no file at all
  std::string Problem;  // the message after "Layout inválido: <file> (" or the whole message
};

class BadLayoutTest : public ::testing::TestWithParam<BadLayout> {};

// Building the report is what loads the layout, so the refusal has to come out of the constructor.
// Only Exception is caught; an error of another type, such as one straight from the JSON library,
// would escape the handler and fail the test.
TEST_P(BadLayoutTest, IsRefusedNamingTheFileAndTheProblem) {
  TempFolder dir;
  const std::string path = (dir / "layout.json").string();
  // Without a text nothing is written, and the path names a file that does not exist in the new
  // folder.
  if (!GetParam().Text.empty()) dir.Write("layout.json", GetParam().Text);
  // A missing file has a message of its own with no problem in parentheses, so Problem is not used
  // in that case.
  const std::string expected = GetParam().Text.empty()
                                   ? "Layout não encontrado: " + path + "."
                                   : "Layout inválido: " + path + " (" + GetParam().Problem + ").";
  try {
    TzrwReport report(path);
    FAIL() << "layout accepted";
  } catch (const Exception& error) {
    // The whole message is compared, so the path, the wording and the final full stop all count.
    EXPECT_EQ(std::string(error.Message()), expected);
  }
}

// The malformed JSON lacks the colon after "fields", which stands on the sixth line of the small
// layout, hence "linha 6". Sections are named by their number and items counted from 1, so the
// only item of section 9 is "item 1". A repeated section or message is reported at its second
// appearance. The two numbers beyond range have 400 digits, one as the value itself and one as its
// exponent, too large even for a double.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadLayoutTest,
    ::testing::Values(
        BadLayout{"MissingFile", "", ""},
        BadLayout{"MalformedJson", Replaced(SmallLayoutText(), "\"fields\":", "\"fields\""),
                  "JSON malformado perto da linha 6"},
        BadLayout{"NotAnObject", "[1, 2]", "o conteúdo não é um objeto JSON"},
        BadLayout{"NoLabels", Replaced(SmallLayoutText(), "\"labels\"", "\"etiquetas\""),
                  "layout: falta \"labels\""},
        BadLayout{"ItemNamesAMissingLabel",
                  Replaced(SmallLayoutText(), "\"at\": \"etiTotal\"", "\"at\": \"etiSoma\""),
                  "seção 9, item 1: etiqueta etiSoma não declarada"},
        BadLayout{"ItemNamesAMissingField",
                  Replaced(SmallLayoutText(), "{\"field\": \"RCampo\"", "{\"field\": \"RSoma\""),
                  "seção 9, item 1: campo RSoma não declarado"},
        BadLayout{"DuplicateSection",
                  Replaced(SmallLayoutText(), "\"number\": 14", "\"number\": 9"),
                  "seção 9: seção repetida"},
        BadLayout{"UndeclaredFont",
                  Replaced(SmallLayoutText(), "\"width\": 60}", "\"width\": 60, \"font\": 3}"),
                  "seção 9, item 1: fonte 3 não declarada"},
        BadLayout{
            "UnknownKind",
            Replaced(SmallLayoutText(), "\"width\": 60}", "\"width\": 60, \"kind\": \"amount\"}"),
            "seção 9, item 1: \"kind\" deve ser \"number\" ou \"text\", não amount"},
        BadLayout{"WrongType", Replaced(SmallLayoutText(), "\"height\": 20", "\"height\": \"20\""),
                  "seção 9: \"height\" deve ser um número inteiro"},
        BadLayout{
            "IntegerBeyondRange",
            Replaced(SmallLayoutText(), "\"height\": 20", "\"height\": " + std::string(400, '6')),
            "número fora da faixa"},
        BadLayout{"RowsNameAMissingColumn", WithRows("", "Tipo", "{\"section\": 9}"),
                  "rows: coluna não declarada: Tipo"},
        BadLayout{"RowsNameAMissingText",
                  WithRows("", "Linha",
                           "{\"section\": 9, \"match\": {\"field\": \"RCampo\", \"text\": "
                           "\"quebra\"}}"),
                  "rows: texto composto não declarado: quebra"},
        BadLayout{"RowsNameAMissingKind",
                  WithRows("", "Linha", "{\"section\": 9, \"kind\": \"Soma\"}"),
                  "rows: tipo de linha não declarado: Soma"},
        BadLayout{"TextWithTwoValuesInARow",
                  WithRows("\"t\": [\"A: \", {\"part\": \"a\"}, {\"part\": \"b\"}]", "Linha",
                           "{\"section\": 9}"),
                  "rows: duas partes de valor seguidas em um texto composto"},
        BadLayout{"UnknownControlKind",
                  Replaced(SmallLayoutText(), "\"default\": \"1\"",
                           "\"default\": \"1\", \"control\": {\"kind\": \"slect\"}"),
                  "parâmetro pModelo: control: kind: valor desconhecido \"slect\" (use date, "
                  "select, check, digits, interval, taxcode)"},
        BadLayout{"UnknownPicker",
                  Replaced(SmallLayoutText(), "\"default\": \"1\"",
                           "\"default\": \"1\", \"control\": {\"kind\": \"digits\", "
                           "\"picker\": \"people\"}"),
                  "parâmetro pModelo: control: picker: valor desconhecido \"people\" (use "
                  "establishments, persons, taxes)"},
        BadLayout{"SplitNamesAMissingField",
                  Replaced(SmallLayoutText(), "\"fields\": [",
                           "\"split\": {\"name\": [\"RInscr\"], \"index\": []}, \"fields\": ["),
                  "split: campo não declarado: RInscr"},
        BadLayout{"SplitIndexNotPairs",
                  Replaced(SmallLayoutText(), "\"fields\": [",
                           "\"split\": {\"name\": [\"RCampo\"], \"index\": [\"Arquivo\"]}, "
                           "\"fields\": ["),
                  "split: coluna do índice é [legenda, campo]"},
        BadLayout{"RowsByAMissingParameter", WithRowsByParameter("pQuebra"),
                  "rows: parâmetro não declarado: pQuebra"},
        BadLayout{"RowsOfAChoiceNameAMissingColumn",
                  Replaced(WithRowsByParameter("pModelo"), "\"companyColumn\": \"Tipo\"",
                           "\"companyColumn\": \"Linha\""),
                  "rows.choices.2: coluna não declarada: Linha"},
        BadLayout{"MessageOfAMissingParameter",
                  WithMessages("{\"text\": \"Modelo inválido.\", \"parameter\": \"pModelo\"}, "
                               "{\"prefix\": \"Tipo \", \"parameter\": \"pTipo\"}"),
                  "messages[1]: parâmetro não declarado: pTipo"},
        BadLayout{"MessageBothWholeAndPrefix",
                  WithMessages("{\"text\": \"A.\", \"prefix\": \"A\", \"parameter\": "
                               "\"pModelo\"}"),
                  "messages[0]: declare \"text\" (a mensagem inteira) ou \"prefix\" (seu começo)"},
        BadLayout{"MessageDeclaredTwice",
                  WithMessages("{\"text\": \"A.\", \"parameter\": \"pModelo\"}, {\"text\": "
                               "\"A.\", \"parameter\": \"pModelo\"}"),
                  "messages[1]: mensagem repetida: \"A.\""},
        BadLayout{
            "ExponentBeyondRange",
            Replaced(SmallLayoutText(), "\"height\": 20", "\"height\": 8e" + std::string(400, '3')),
            "número fora da faixa"}),
    [](const auto& info) { return std::string(info.param.Case); });

// The small layout as an installed report's, with its identity.
std::string WithIdentity() {
  // Uses the same first brace as the other helpers to put "report" at the front. The tests read
  // its id, title and version back, so changing a value here means changing what they expect.
  return Replaced(SmallLayoutText(), "{",
                  "{\"report\": {\"id\": \"pequeno\", \"title\": \"Pequeno\", \"version\": "
                  "\"2.0.1\", \"library\": \"libpequeno.so\"},");
}

// An installed report's layout file is read once: its identity, its declarations and the report
// on it all come from that reading, with the file gone.
TEST(LayoutFileTest, ServesTheReportWithoutReadingTheFileAgain) {
  // With the file removed right after LayoutFile is built, a second reading would find nothing and
  // throw. Everything below therefore has to come from what the object holds, and Path() is just
  // the text it was given.
  TempFolder dir;
  const std::string path = dir.Write("layout.json", WithIdentity());
  const LayoutFile layout(path);
  std::filesystem::remove(path);
  EXPECT_EQ(layout.Path(), path);
  EXPECT_EQ(layout.Identity().Version, "2.0.1");
  const ReportDeclarations declared = layout.Declarations();
  EXPECT_EQ(declared.Title, "Pequeno");
  // Stops the test here if the list is empty, since front() on an empty vector is undefined.
  ASSERT_EQ(declared.Parameters.size(), 1U);
  EXPECT_EQ(declared.Parameters.front().Name, "pModelo");
  const TzrwReport report(layout);
  EXPECT_EQ(Internals(report).Definition().Report.Id, "pequeno");
}

// Reading a layout file checks its JSON; the rest of it is checked where it is used, naming the
// file as a layout read by path does.
TEST(LayoutFileTest, ChecksTheRestWhereItIsUsed) {
  TempFolder dir;
  // Renaming the key keeps the JSON well formed, so the file can be read and fails only where
  // "labels" is needed.
  const std::string path =
      dir.Write("layout.json", Replaced(WithIdentity(), "\"labels\"", "\"x\""));
  // A lone brace is not complete JSON, so this one is refused as soon as the object is built.
  EXPECT_THROW(LayoutFile(dir.Write("broken.json", "{")), Exception);
  const LayoutFile layout(path);
  // The identity can be asked for although "labels" is missing: reading it does not check the rest
  // of the layout.
  EXPECT_EQ(layout.Identity().Id, "pequeno");
  const std::string expected = "Layout inválido: " + path + " (layout: falta \"labels\").";
  // Both uses run on the same LayoutFile, so the second also shows that a failed use does not
  // change what the next one reports.
  for (const auto& use : std::vector<std::function<void()>>{
           [&] { layout.Declarations(); }, [&] { const TzrwReport report(layout); }}) {
    try {
      use();
      // ADD_FAILURE records the failure and goes on, where FAIL would leave the test before the
      // second use was tried.
      ADD_FAILURE() << "layout accepted";
    } catch (const Exception& error) {
      EXPECT_EQ(std::string(error.Message()), expected);
    }
  }
}

// A report whose lines differ by model has the rows of the run's model, none for another value.
TEST(LayoutRows, AreChosenByTheParametersValue) {
  TempFolder dir;
  const Layout layout = LoadLayout(dir.Write("layout.json", WithRowsByParameter("pModelo")));
  EXPECT_EQ(layout.RowsParameter, "pModelo");
  // RowsFor returns a pointer that may be null, so it is asserted before being followed.
  ASSERT_NE(layout.RowsFor("1"), nullptr);
  EXPECT_EQ(layout.RowsFor("1")->Columns.front().Name, "Linha");
  ASSERT_NE(layout.RowsFor("2"), nullptr);
  EXPECT_EQ(layout.RowsFor("2")->Columns.front().Name, "Tipo");
  EXPECT_FALSE(layout.RowsFor("2")->PassColumn.has_value());
  // A value without a choice gives null, with no fallback to the first choice or to the
  // parameter's default; a caller has to check.
  EXPECT_EQ(layout.RowsFor("3"), nullptr);
  // Rows declared without a choice are returned whatever value is asked for. Their "pass" does
  // name a column, Linha, the first one declared, so PassColumn is index 0. The temporary Layout
  // lives until the end of the whole expression, long enough for the pointer to be followed.
  EXPECT_EQ(LoadLayout(dir.Write("single.json", WithRows("", "Linha", "{\"section\": 9}")))
                .RowsFor("qualquer")
                ->PassColumn,
            0U);
}

// A run's message finds its parameter by the whole text declared, or by the longest declared
// beginning of a message that carries a value; any other message concerns no parameter.
TEST(LayoutMessages, TieEachDeclaredMessageToItsParameter) {
  TempFolder dir;
  // The small layout has only pModelo, so pCodigo is added to its parameters; without it the third
  // message would name an undeclared parameter and the layout would be refused. Giving the two
  // prefixes different parameters is what makes it visible which of them matched.
  const std::string path = dir.Write(
      "layout.json",
      Replaced(WithMessages("{\"text\": \"Modelo inválido.\", \"parameter\": \"pModelo\"}, "
                            "{\"prefix\": \"Código \", \"parameter\": \"pModelo\"}, "
                            "{\"prefix\": \"Código 9\", \"parameter\": \"pCodigo\"}"),
               "\"parameters\": [", "\"parameters\": [{\"name\": \"pCodigo\"}, "));
  const std::vector<DeclaredMessage> messages = ReadReportDeclarations(path).Messages;
  // "Código 95 não encontrado." begins with both prefixes, and the longer "Código 9" wins although
  // declared later, giving pCodigo; "Código 12 não encontrado." begins with the shorter one only,
  // giving pModelo. "Modelo inválido" lacks the full stop of the declared text, and a whole text
  // must match exactly, so it gives an empty name.
  for (const auto& [message, parameter] :
       std::vector<std::pair<std::string, std::string>>{{"Modelo inválido.", "pModelo"},
                                                        {"Modelo inválido", ""},
                                                        {"Código 12 não encontrado.", "pModelo"},
                                                        {"Código 95 não encontrado.", "pCodigo"},
                                                        {"Outro erro.", ""}}) {
    EXPECT_EQ(ParameterOfMessage(messages, message), parameter) << message;
  }
}

// Call is the one request made of a report whose layout is otherwise good.
struct MissingName {
  const char* Case;
  std::function<void(TzrwReport&)> Call;
  std::string Message;  // before " não encontrad... no layout <file>."
};

class MissingNameTest : public ::testing::TestWithParam<MissingName> {};

TEST_P(MissingNameTest, IsRefusedNamingTheItemAndTheLayout) {
  TempFolder dir;
  const std::string path = dir.Write("layout.json", SmallLayoutText());
  // Built outside the try block, since the layout is valid: an exception here would be a different
  // failure from the one under test.
  auto report = MakeReport(path);
  try {
    GetParam().Call(*report);
    FAIL() << "name accepted";
  } catch (const Exception& error) {
    // Message already runs up to the space before the path, because the Portuguese ending changes
    // with the item (Campo ... encontrado, Seção ... encontrada); only the path and the full stop
    // are added.
    EXPECT_EQ(std::string(error.Message()), GetParam().Message + path + ".");
  }
}

// Setting a caption looks the label up as LabelByName does, so both give the same wording. Asking
// whether a section can be printed is refused like printing it: an unknown number, even -1, raises
// the error instead of answering false.
INSTANTIATE_TEST_SUITE_P(
    Rows, MissingNameTest,
    ::testing::Values(MissingName{"Label", [](TzrwReport& r) { r.LabelByName("etiPessoa"); },
                                  "Etiqueta etiPessoa não encontrada no layout "},
                      MissingName{"Caption",
                                  [](TzrwReport& r) { r.SetCodeObjCaption("etiNrLcto", "Nr"); },
                                  "Etiqueta etiNrLcto não encontrada no layout "},
                      MissingName{"Field", [](TzrwReport& r) { r.RepParam("RTotal", "x"); },
                                  "Campo RTotal não encontrado no layout "},
                      MissingName{"Section", [](TzrwReport& r) { r.RepPrintSection(17); },
                                  "Seção 17 não encontrada no layout "},
                      MissingName{"AskedSection", [](TzrwReport& r) { r.CodeCanPrintSection(-1); },
                                  "Seção -1 não encontrada no layout "}),
    [](const auto& info) { return std::string(info.param.Case); });

// The names a report's class says it uses, checked against the small layout before the report
// object is built: the first one the layout lacks is a layout error naming the file and where.
struct UndeclaredName {
  // Names holds four lists in the order sections, fields, labels, parameters, as the cases fill
  // them. Problem starts with the name of the list at fault; a section number follows it bare,
  // while other names come in quotes.
  const char* Case;
  TNomesDoLayout Names;
  std::string Problem;  // empty: every name is declared
};

class UndeclaredNameTest : public ::testing::TestWithParam<UndeclaredName> {};

TEST_P(UndeclaredNameTest, IsALayoutErrorNamingTheFileAndWhere) {
  TempFolder dir;
  dir.Write("layout.json", SmallLayoutText());
  const std::string path = (dir / "layout.json").string();
  const auto report = MakeReport(path);
  // Here the check must stay silent, so the test ends before the part that expects an exception.
  if (GetParam().Problem.empty()) {
    EXPECT_NO_THROW(CheckLayoutNames(*report, GetParam().Names));
    return;
  }
  try {
    CheckLayoutNames(*report, GetParam().Names);
    FAIL() << "names accepted";
  } catch (const Exception& error) {
    // The fixed ending is the same for the four lists, so a case gives only the list and the name.
    EXPECT_EQ(std::string(error.Message()), "Layout inválido: " + path + " (" + GetParam().Problem +
                                                ": o relatório usa este nome e o layout não o "
                                                "declara).");
  }
}

// Where a list mixes good and bad names, the declared one comes first: with sections 1 and 17, the
// check has to pass over 1 and report 17. Empty lists ask for nothing and pass, so a report that
// lists no names is accepted.
INSTANTIATE_TEST_SUITE_P(
    Names, UndeclaredNameTest,
    ::testing::Values(
        UndeclaredName{"AllDeclared", {{1, 9, 14}, {"RCampo"}, {"etiTotal"}, {"pModelo"}}, ""},
        UndeclaredName{"NoneListed", {}, ""},
        UndeclaredName{"Section", {{1, 17}, {"RCampo"}, {}, {}}, "sections: 17"},
        UndeclaredName{"Field", {{1}, {"RCampo", "RTotal"}, {}, {}}, "fields: \"RTotal\""},
        UndeclaredName{"Label", {{}, {}, {"etiTotal", "etiQuebra"}, {}}, "labels: \"etiQuebra\""},
        UndeclaredName{
            "Parameter", {{}, {}, {}, {"pModelo", "pQuebra"}}, "parameters: \"pQuebra\""}),
    [](const auto& info) { return std::string(info.param.Case); });

// The names are written out by hand and looked up in the real layout file, so renaming or removing
// one there fails here. The loops use EXPECT and print the name, so one run reports every missing
// name instead of stopping at the first.
TEST(ProductLayoutTest, HoldsEverySectionFieldAndLabelTheReportNames) {
  auto report = MakeReport(ProductLayoutPath());
  // Only the lookup matters: whether the section can be printed is ignored, and an unknown number
  // would throw.
  for (int section : {1, 8, 9, 10, 13, 14, 15, 16, 17}) {
    EXPECT_NO_THROW(report->CodeCanPrintSection(section)) << section;
  }
  for (const char* field :
       {"RModelo", "RTipo", "RQuebra", "RTotal", "RChaveLctoFis", "RCodigoPessoa", "RInfoPessoa",
        "RInscrFederal", "RInscrEstadual", "RDataLctoFis", "RNumeroNF", "REspecieNF", "RSerieNF",
        "RValorContabil", "RBaseCalculo", "RAliquota", "RValorImposto", "pValorTotal"}) {
    // The value "x" is arbitrary; setting a field is simply the call that refuses an unknown name.
    EXPECT_NO_THROW(report->RepParam(field, "x")) << field;
  }
  for (const char* label :
       {"etiPessoa", "etiNrLcto", "etiDataLctoFis", "etiNumeroNF", "etiEspecieNF", "etiSerieNF",
        "etiAliquota", "etiQuebra", "etiTotal", "etqTotQuebra"}) {
    EXPECT_NO_THROW(report->LabelByName(label)) << label;
  }
  // Both labels must start at the same left position, 30, so moving just one of them in the layout
  // fails here.
  EXPECT_EQ(report->LabelByName("etiQuebra").Left(), 30);
  EXPECT_EQ(report->LabelByName("etiNrLcto").Left(), 30);
}

}  // namespace
}  // namespace retidos::host
