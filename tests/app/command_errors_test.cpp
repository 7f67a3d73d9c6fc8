// Exit statuses and messages of commands that must not run: each leaves no report behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "command_runner.h"
#include "small_database.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

// Ends in a space so that a row can append its next option directly. It is a char pointer, so a
// row wraps it, or the text before it, in std::string before using +.
constexpr const char* kPeriod = "--param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 ";

// One command that must fail. Name becomes the last part of the test's name through the lambda at
// the end of the table, so it must be unique there and hold only letters, digits and underscores,
// as GoogleTest requires.
struct ErrorCase {
  const char* Name;
  std::string Arguments;  // after "run --db small.db" unless it starts with "!"
  // In the table, 2 goes with refused options, parameter edits and missing input files or folders.
  // 1 goes with failed report checks such as a bad period, with databases that cannot be used, and
  // with init-db targets that cannot be created.
  int Status;
  // Held without the final newline, which the test adds.
  std::string Message;
};

// Takes a string because "é" is two bytes in UTF-8, so the std::string(count, char) form cannot
// repeat it. The cut-off row passes "pNada" and 300 of them, 305 characters; the message keeps 200
// characters, which is "pNada" and 195 "é", or 395 bytes. A count of zero gives an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Only the first "!" is removed: "!run --db" becomes "run --db", and "!" alone becomes an empty
// command line, which is how the NoCommand row starts the command with no arguments.
std::string CommandLine(const std::string& arguments) {
  return arguments.starts_with("!") ? arguments.substr(1) : "run --db small.db " + arguments;
}

class CommandErrorTest : public testing::TestWithParam<ErrorCase> {};

// Each row gets a folder of its own holding the same three files, whether or not it uses them, so
// one expected file set serves the whole table.
TEST_P(CommandErrorTest, FailsWithMessageAndLeavesNoFile) {
  const ErrorCase& row = GetParam();
  TempFolder folder;
  MakeSmallDatabase(folder);
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // command starts.
  std::ofstream(folder / "texto.db") << "isto não é um banco de dados\n";
  // Opening the stream creates the file and nothing is written, so it stays at zero bytes. SQLite
  // accepts such a file as a database without tables, which is why its row expects the message
  // about missing tables and not the one texto.db gets.
  std::ofstream(folder / "vazio.db").flush();

  const CommandResult result = RunRetidos(folder, CommandLine(row.Arguments));

  EXPECT_EQ(result.Status, row.Status);
  // Compares the whole of standard error, so a second message or a stray warning fails the row
  // too.
  EXPECT_EQ(result.Err, row.Message + "\n");
  EXPECT_EQ(result.Out, "");
  // Compares the complete set of names, so a partly written report, a trace or a leftover
  // temporary file fails the row. The rows that name r.xlsx or r.csv depend on this check.
  EXPECT_EQ(folder.Files(), (std::set<std::string>{"small.db", "texto.db", "vazio.db"}));
}

// Arguments pass through the shell, so quoting matters: 'pImposto= ' keeps its blank value in one
// word, and $(printf ...) turns \001 and \033 into real control bytes, which the message must show
// as the plain text \x01 and \x1b. "pModelo=" is an edit with an empty value and fails with 1,
// while "pModelo" without "=" is no edit at all and fails with 2. The rows with --db-stdin or
// --params-stdin alone rely on the runner's empty standard input.
INSTANTIATE_TEST_SUITE_P(
    Run, CommandErrorTest,
    testing::Values(
        ErrorCase{"StartDateMissing", "--param pDataFinal=31/07/2026", 1, "Data inicial inválida."},
        ErrorCase{"EndDateNotADate",
                  "--param pDataInicial=01/07/2026 --param pDataFinal=32/07/2026", 1,
                  "Data final inválida."},
        ErrorCase{"StartAfterEnd", "--param pDataInicial=02/07/2026 --param pDataFinal=01/07/2026",
                  1, "Data inicial deve ser inferior a data final."},
        ErrorCase{"ModelEmpty", std::string(kPeriod) + "--param pModelo=", 1,
                  "Nenhum modelo foi selecionado."},
        ErrorCase{"UnknownParameter", std::string(kPeriod) + "--param pNada=1", 2,
                  "Parâmetro desconhecido: pNada."},
        ErrorCase{"ParameterNameCase", std::string(kPeriod) + "--param pmodelo=2", 2,
                  "Parâmetro desconhecido: pmodelo."},
        ErrorCase{"EditOfDisabledParameter",
                  std::string(kPeriod) + "--param pModelo=2 --param pQuebra=2", 2,
                  "Parâmetro pQuebra desabilitado."},
        ErrorCase{"TaxCodeNotInGroups", std::string(kPeriod) + "--param pCodigoImposto=2089", 2,
                  "Código de imposto 2089 não encontrado nos grupos 1.02, 1.11, 1.12."},
        ErrorCase{
            "TaxVariationNotFound",
            std::string(kPeriod) + "--param pCodigoImposto=1708 --param pVariacaoImposto=3", 2,
            "Variação 3 do código de imposto 1708 não encontrada nos grupos 1.02, 1.11, 1.12."},
        ErrorCase{"RequiredLeftEmpty", std::string(kPeriod) + "--param 'pImposto= '", 2,
                  "Parâmetro obrigatório não informado: pImposto."},
        ErrorCase{"EditWithoutValue", std::string(kPeriod) + "--param pModelo", 2,
                  "Parâmetro sem valor: \"pModelo\" (use NOME=VALOR)."},
        ErrorCase{"CompaniesNotAnInterval", std::string(kPeriod) + "--empresas abc", 2,
                  "Seleção inválida: \"abc\"."},
        ErrorCase{"CompaniesReversedRange", std::string(kPeriod) + "--empresas 9-7", 2,
                  "Seleção inválida: \"9-7\"."},
        ErrorCase{"EchoedControlCharactersEscaped",
                  std::string(kPeriod) + "--empresas \"$(printf '1\\001\\033[2J')\"", 2,
                  "Seleção inválida: \"1\\x01\\x1b[2J\"."},
        ErrorCase{"EchoedTextCutAfter200Characters",
                  std::string(kPeriod) + "--empresas " + std::string(250, '7') + "-", 2,
                  "Seleção inválida: \"" + std::string(200, '7') + "…\"."},
        ErrorCase{"EchoedTextCutCountsCharactersNotBytes",
                  std::string(kPeriod) + "--param pNada" + Repeated("é", 300) + "=1", 2,
                  "Parâmetro desconhecido: pNada" + Repeated("é", 195) + "…."},
        ErrorCase{"OutputOfNoKnownFormat", std::string(kPeriod) + "--output r.doc", 2,
                  "Arquivo de saída deve terminar em .pdf, .txt, .xlsx ou .csv: r.doc."},
        ErrorCase{"LocaleUnknown", std::string(kPeriod) + "--locale fr_FR", 2,
                  "Idioma inválido: fr_FR (use pt_BR ou en_US)."},
        ErrorCase{"OutputFolderMissing", std::string(kPeriod) + "--output nada/r.pdf", 2,
                  "Pasta de saída não encontrada: nada."},
        ErrorCase{"WorkbookFolderMissing", std::string(kPeriod) + "--output nada/r.xlsx", 2,
                  "Pasta de saída não encontrada: nada."},
        ErrorCase{"TraceFolderMissing", std::string(kPeriod) + "--trace nada/t.jsonl", 2,
                  "Não foi possível gravar o rastro em nada/t.jsonl."},
        ErrorCase{"WorkbookOfAFailedRun", "--param pDataFinal=31/07/2026 --output r.xlsx", 1,
                  "Data inicial inválida."},
        ErrorCase{"CsvOfAFailedRun", "--param pDataFinal=31/07/2026 --output r.csv", 1,
                  "Data inicial inválida."},
        ErrorCase{"FileIsNotADatabase", std::string("!run --db texto.db ") + kPeriod, 1,
                  "Não foi possível abrir o banco de dados texto.db: file is not a database."},
        ErrorCase{"DatabaseWithoutSchema", std::string("!run --db vazio.db ") + kPeriod, 1,
                  "O banco de dados vazio.db não tem as tabelas do relatório (crie-as com retidos "
                  "init-db)."},
        ErrorCase{"UnknownOption", std::string(kPeriod) + "--nada", 2,
                  "Argumento não reconhecido: --nada. Veja retidos --help."},
        ErrorCase{"OptionWithoutValue", "!run --db", 2,
                  "Valor ausente ou a mais na opção --db. Veja retidos --help."},
        ErrorCase{"DatabaseOptionMissing", "!run", 2, "Opção obrigatória não informada: --db."},
        ErrorCase{"DatabaseFromEmptyInput", std::string("!run --db-stdin ") + kPeriod, 2,
                  "Banco de dados não informado na entrada padrão."},
        ErrorCase{"EditsFromEmptyInput", std::string(kPeriod) + "--params-stdin", 2,
                  "Parâmetros inválidos na entrada padrão (esperada uma lista JSON de textos)."},
        ErrorCase{"DatabaseBothWays", "!run --db small.db --db-stdin", 2,
                  "Linha de comando inválida. Veja retidos --help."},
        ErrorCase{"ProgressDescriptorNotOpen", std::string(kPeriod) + "--progress-fd 9", 2,
                  "Descritor de progresso inválido: 9."},
        ErrorCase{"DatabaseFileMissing", std::string("!run --db falta.db ") + kPeriod, 2,
                  "Banco de dados não encontrado: falta.db."},
        ErrorCase{"UnknownCommand", "!imprimir", 2,
                  "Argumento não reconhecido: imprimir. Veja retidos --help."},
        ErrorCase{"NoCommand", "!", 2,
                  "Informe um comando: demo, run, screen, init-db, check, serve, importar, "
                  "pagamentos, reinf ou relatorios. Veja retidos --help."},
        ErrorCase{"InitDbWithoutDatabase", "!init-db", 2, "Opção obrigatória não informada: --db."},
        ErrorCase{"InitDbIntoMissingFolder", "!init-db --db nada/novo.db", 1,
                  "Não foi possível criar o banco de dados nada/novo.db: a pasta nada não existe."},
        ErrorCase{"InitDbUnderAFile", "!init-db --db texto.db/novo.db", 1,
                  "Não foi possível criar o banco de dados texto.db/novo.db: texto.db não é uma "
                  "pasta."},
        ErrorCase{"ScreenDatabaseFileMissing", "!screen --db falta.db", 2,
                  "Banco de dados não encontrado: falta.db."},
        ErrorCase{"ScreenUnknownParameter", "!screen --param pNada=1", 2,
                  "Parâmetro desconhecido: pNada."}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.Name; });

// An output that is a folder is refused before the run, in every format, and the folder is left
// as it was.
TEST(CommandErrors, OutputThatIsAFolderIsRefusedBeforeTheRun) {
  // A new folder for each format keeps one round's directory out of the next round's file set.
  for (const char* output : {"d.pdf", "d.txt", "d.xlsx", "d.csv"}) {
    SCOPED_TRACE(output);
    TempFolder folder;
    MakeSmallDatabase(folder);
    // The directory takes the very name that --output will ask for.
    std::filesystem::create_directory(folder / output);
    const CommandResult result =
        RunRetidos(folder, std::string("run --db small.db ") + kPeriod + "--output " + output);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err, std::string("O arquivo de saída ") + output + " é uma pasta.\n");
    // The file set below shows that the name still exists; this shows that nothing was written
    // inside it.
    EXPECT_TRUE(std::filesystem::is_empty(folder / output));
    EXPECT_EQ(folder.Files(), (std::set<std::string>{"small.db", output}));
  }
}

// The terminal sees the control characters that a message echoes escaped; the trace keeps the
// message as it was raised.
TEST(CommandErrors, TerminalEscapesWhatTheTraceKeeps) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  // The shell's printf makes the value "1", the byte 0x01 and "x". The report goes to r.txt and
  // the trace to t.jsonl, so the run can fail and still leave a trace to read.
  const CommandResult result = RunRetidos(
      folder, std::string("run --db small.db ") + kPeriod +
                  "--param \"pCodigoEstab=$(printf '1\\001x')\" --trace t.jsonl --output r.txt");

  EXPECT_EQ(result.Status, 1);
  // The doubled backslash stands for four visible characters, \x01, where the value held one byte.
  EXPECT_EQ(result.Err, "Seleção inválida: \"1\\x01x\".\n");
  const std::vector<std::string> trace = Lines(ReadFile(folder / "t.jsonl"));
  // Stops the test here, since back() on an empty vector is undefined.
  ASSERT_FALSE(trace.empty());
  // The error must be the last event. Parsing the line first makes key order and the way JSON
  // escapes the control byte irrelevant. In the expected text \x01 is the real byte; the escape
  // ends there because "x" is no hex digit, whereas a letter from a to f would be read as part of
  // it.
  EXPECT_EQ(nlohmann::json::parse(trace.back()),
            (nlohmann::json{{"ev", "error"}, {"message", "Seleção inválida: \"1\x01x\"."}}));
}

// A failed run leaves an older report as it was.
TEST(CommandErrors, FailedRunKeepsOlderReport) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  // Placed before the run and closed at once, so the command finds a complete file.
  std::ofstream(folder / "relatorio.pdf") << "anterior";

  // Fails for the lack of pDataInicial, as the StartDateMissing row does, and names no --output.
  const CommandResult result =
      RunRetidos(folder, "run --db small.db --param pDataFinal=31/07/2026");

  EXPECT_EQ(result.Status, 1);
  // Comparing the content catches a file that was emptied or rewritten, which a check for its
  // existence would miss.
  EXPECT_EQ(ReadFile(folder / "relatorio.pdf"), "anterior");
}

}  // namespace

}  // namespace retidos::app
