// Hostile values for every parameter of the screen, through the command: each run ends with the
// plug-in's own message, a refused edit or a normal report, never a crash, and the database is
// left exactly as it was (no value ever reaches SQL as a statement).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/command_run.h"
#include "app/exit_status.h"
#include "retidos/command/connection.h"
#include "tests/app/command_runner.h"
#include "tests/app/small_database.h"

namespace retidos::app {

namespace {

const std::vector<std::string> kParameters{
    "pDataInicial",     "pDataFinal",          "pModelo",        "pQuebra",
    "pTotalizarPessoa", "pIncluirDadosPessoa", "pImposto",       "pTipoMovimento",
    "pCodigoEstab",     "pCodigoPessoa",       "pCodigoImposto", "pVariacaoImposto",
    "pOrdenar",         "pImpressaoIndividual"};

struct HostileValue {
  const char* Name;
  std::string Text;
};

const std::vector<HostileValue> kValues{
    {"Empty", ""},
    {"Blank", "   "},
    {"Huge", std::string(10000, '9')},
    {"NotANumber", "abc"},
    {"Negative", "-1"},
    {"AlwaysTrue", "1) or 1=1 --"},
    {"DropTable", "'; drop table ESTAB; --"},
    {"Quotes", "O'Brien \"aspas\" ''"},
    {"InvalidUtf8", "\xff\xfe\xc3("},
};

// Every table of the database with its row count.
std::string Contents(const std::string& file) {
  const auto db = host::OpenConnection(file);
  TzClientDataSet tables;
  db->Query("select name from sqlite_master where type = 'table' order by name", {}, tables);
  std::string contents;
  for (tables.First(); !tables.Eof(); tables.Next()) {
    const std::string table = tables.Fields(0).AsString();
    TzClientDataSet rows;
    db->Query("select count(*) as N from " + table, {}, rows);
    contents += table + "=" + rows.Fields(0).AsString() + " ";
  }
  return contents;
}

// The messages a run may end with, as their fixed start and end: the plug-in's checks of the
// parameters (status 1) and the screen's refusals (status 2).
struct MessageShape {
  int Status;
  std::string Start;
  std::string End;
};

const std::vector<MessageShape> kMessages{
    {1, "Data inicial inválida.\n", ""},
    {1, "Data final inválida.\n", ""},
    {1, "Data inicial deve ser inferior a data final.\n", ""},
    {1, "Nenhum modelo foi selecionado.\n", ""},
    {1, "Seleção inválida: \"", "\".\n"},
    {2, "Parâmetro p", " desabilitado.\n"},
    {2, "Valor de p", " não é texto UTF-8 válido.\n"},
    {2, "Valor de p", " com caractere nulo.\n"},
    {2, "Parâmetro obrigatório não informado: p", ".\n"},
    {2, "Código de imposto ", " não encontrado nos grupos 1.02, 1.11, 1.12.\n"},
    {2, "Variação ", " não encontrada nos grupos 1.02, 1.11, 1.12.\n"}};

bool IsExpectedMessage(int status, const std::string& message) {
  if (status == 0) return message.empty();
  for (const MessageShape& shape : kMessages) {
    if (shape.Status == status && message.size() >= shape.Start.size() + shape.End.size() &&
        message.starts_with(shape.Start) && message.ends_with(shape.End)) {
      return true;
    }
  }
  return false;
}

std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

struct ParameterCase {
  std::string Parameter;
  HostileValue Value;
};

std::vector<ParameterCase> AllCases() {
  std::vector<ParameterCase> cases;
  for (const std::string& parameter : kParameters) {
    for (const HostileValue& value : kValues) cases.push_back({parameter, value});
  }
  return cases;
}

class HostileParameterTest : public testing::TestWithParam<ParameterCase> {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempFolder>();
    database_ = (*folder_ / MakeSmallDatabase(*folder_)).string();
    contents_ = Contents(database_);
  }
  static void TearDownTestSuite() { folder_.reset(); }
  static std::unique_ptr<TempFolder> folder_;
  static std::string database_;
  static std::string contents_;
};

std::unique_ptr<TempFolder> HostileParameterTest::folder_;
std::string HostileParameterTest::database_;
std::string HostileParameterTest::contents_;

TEST_P(HostileParameterTest, EndsCleanlyAndChangesNothing) {
  const std::string edit = GetParam().Parameter + "=" + GetParam().Value.Text;
  const CommandResult result =
      RunRetidos(*folder_,
                 "run --db small.db --param pDataInicial=01/07/2026 --param "
                 "pDataFinal=31/07/2026 --quiet --output r.txt --param " +
                     ShellWord(edit));
  ASSERT_GE(result.Status, 0) << "killed by a signal";
  EXPECT_LE(result.Status, 2) << result.Err;
  EXPECT_TRUE(IsExpectedMessage(result.Status, result.Err)) << result.Err;
  EXPECT_EQ(Contents(database_), contents_);
  std::filesystem::remove(*folder_ / "r.txt");
}

INSTANTIATE_TEST_SUITE_P(Screen, HostileParameterTest, testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           return info.param.Parameter + "_" + info.param.Value.Name;
                         });

// A NUL byte cannot travel in a command-line argument: the same run is made in process. The
// screen refuses it, with a message that names the parameter.
TEST(HostileParameter, NulBytesInEveryParameter) {
  TempFolder folder;
  const std::string database = (folder / MakeSmallDatabase(folder)).string();
  const std::string before = Contents(database);
  for (const std::string& parameter : kParameters) {
    SCOPED_TRACE(parameter);
    RunRequest request;
    request.Database = database;
    request.Edits = {"pDataInicial=01/07/2026", "pDataFinal=31/07/2026",
                     parameter + "=1" + std::string(1, '\0') + "2"};
    request.Output = (folder / "r.txt").string();
    request.Quiet = true;
    int status = 0;
    std::string message;
    testing::internal::CaptureStdout();
    try {
      RunReport(request);
    } catch (const Exception& error) {
      status = ExitStatusFor(KindOfCurrentError());
      message = error.Message();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(IsExpectedMessage(status, status == 0 ? "" : message + "\n")) << message;
    EXPECT_EQ(Contents(database), before);
    std::filesystem::remove(request.Output);
  }
}

}  // namespace

}  // namespace retidos::app
