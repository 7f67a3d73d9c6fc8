// Any text the screen can hold reaches the report as an edit: the report's screen handler and
// its parameter reading give it its meaning, with their own messages and statuses. The command
// refuses only an unknown parameter, an edit of a disabled one, a tax code not in IMPOSTO and a
// text no control can hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "command_runner.h"
#include "small_database.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

constexpr const char* kPeriod =
    "--db small.db --quiet --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 ";

struct ValueCase {
  const char* Name;
  std::string Edits;
  int Status;
  std::string Err;
  // A parameter and its value as the run reads it (the trace's start); unchecked when the
  // screen refused the edits (no run, no trace).
  std::pair<std::string, std::string> Read = {};
  // A run with these edits instead prints the same text: the value means that one. Empty: the
  // run prints nothing (or stops with Err).
  std::string ReadsAs = {};
};

const std::string kNothing = "Nenhum dado a imprimir para os parâmetros informados.\n";

// The edits' values as the run's trace says the run read them.
nlohmann::json StartParams(const TempFolder& folder) {
  std::istringstream trace(ReadFile(folder / "trace.jsonl"));
  std::string first;
  std::getline(trace, first);
  return nlohmann::json::parse(first).at("params");
}

class ParameterValuesTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ParameterValuesTest, ReachTheReportAsEdits) {
  const ValueCase& value = GetParam();
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult run = RunRetidos(
      folder, std::string("run ") + kPeriod + value.Edits + " --trace trace.jsonl --output r.txt");

  EXPECT_EQ(run.Status, value.Status) << run.Err;
  EXPECT_EQ(run.Err, value.Err);
  if (value.Status == 2) return;
  EXPECT_EQ(StartParams(folder).at(value.Read.first), value.Read.second);
  if (value.ReadsAs.empty()) {
    if (value.Status == 0) {
      EXPECT_EQ(run.Out, kNothing);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "r.txt"));
    return;
  }
  const CommandResult same =
      RunRetidos(folder, std::string("run ") + kPeriod + value.ReadsAs + " --output same.txt");
  ASSERT_EQ(same.Status, 0) << same.Err;
  EXPECT_EQ(ReadFile(folder / "r.txt"), ReadFile(folder / "same.txt"));
}

const std::string kModelNone = "Nenhum modelo foi selecionado.\n";

INSTANTIATE_TEST_SUITE_P(
    Edits, ParameterValuesTest,
    testing::Values(
        // pModelo: a whole number or 0.
        ValueCase{"ModelNotANumber", "--param pModelo=abc", 1, kModelNone, {"pModelo", "abc"}},
        ValueCase{"ModelWithABlank", "--param 'pModelo= 1'", 1, kModelNone, {"pModelo", " 1"}},
        // pQuebra: " 1" and "01" are not "1" to the screen, which turns the tax selection off
        // ("1"); the run reads "01" as 1 and " 1" as its default 1: by tax, with no tax.
        ValueCase{"BreakWithABlank", "--param 'pQuebra= 1'", 0, "", {"pImposto", "1"}},
        ValueCase{"BreakWithALeadingZero", "--param pQuebra=01", 0, "", {"pImposto", "1"}},
        // pOrdenar: 1 when not a whole number; outside 1 to 3, no order at all.
        ValueCase{"OrderNotANumber",
                  "--param pOrdenar=x",
                  0,
                  "",
                  {"pOrdenar", "x"},
                  "--param pOrdenar=1"},
        ValueCase{"OrderOutOfRange",
                  "--param pOrdenar=4",
                  0,
                  "",
                  {"pOrdenar", "4"},
                  "--param pOrdenar=0"},
        // A check box is on only for 1; a tax set names the taxes whose digits it holds.
        ValueCase{"CheckBoxOfSeven",
                  "--param pTotalizarPessoa=7",
                  0,
                  "",
                  {"pTotalizarPessoa", "7"},
                  "--param pTotalizarPessoa=0"},
        ValueCase{"TaxSetOfNine", "--param pImposto=9", 0, "", {"pImposto", "9"}},
        ValueCase{"TaxSetWithANine",
                  "--param pImposto=92",
                  0,
                  "",
                  {"pImposto", "92"},
                  "--param pImposto=2"},
        ValueCase{"DateNotADate",
                  "--param pDataInicial=x",
                  1,
                  "Data inicial inválida.\n",
                  {"pDataInicial", "x"}},
        // What the screen itself refuses.
        ValueCase{"DisabledTaxSet", "--param pQuebra=2 --param pImposto=1", 2,
                  "Parâmetro pImposto desabilitado.\n"},
        ValueCase{"NotUtf8", "--param \"$(printf 'pOrdenar=\\377')\"", 2,
                  "Valor de pOrdenar não é texto UTF-8 válido.\n"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return info.param.Name; });

// pModelo 3 is a whole number: the run goes on, and prints neither model's posting lines.
TEST(ParameterValues, ModelThreePrintsNoPostingLine) {
  TempFolder folder;
  MakeSmallDatabase(folder);

  const CommandResult run = RunRetidos(
      folder, std::string("run ") + kPeriod + "--param pModelo=3 --trace trace.jsonl --output -");

  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(StartParams(folder).at("pModelo"), "3");
  const std::string trace = ReadFile(folder / "trace.jsonl");
  EXPECT_NE(trace.find(R"("ev":"print","section":10)"), std::string::npos);
  EXPECT_EQ(trace.find(R"("ev":"print","section":9)"), std::string::npos);
}

// A NUL byte can come only on standard input; the screen refuses it before the run.
TEST(ParameterValues, NulByteIsRefused) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  const std::string command = "cd '" + folder.Path().string() +
                              "' && printf '%s' '[\"pOrdenar=1\\u0000\"]' | '" RETIDOS_BINARY_DIR
                              "/retidos' run " +
                              kPeriod + "--params-stdin --output r.txt 2>err.txt";

  EXPECT_EQ(std::system(command.c_str()), 2 << 8);
  EXPECT_EQ(ReadFile(folder / "err.txt"), "Valor de pOrdenar com caractere nulo.\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "r.txt"));
}

// The screen shows what the report's handler makes of such values: " 1" and "1 " are not "1".
TEST(ParameterValues, ScreenDisablesTheBreakForAModelOfOneWithBlanks) {
  TempFolder folder;
  for (const char* model : {"' 1'", "'1 '"}) {
    const CommandResult screen = RunRetidos(folder, std::string("screen --param pModelo=") + model);
    ASSERT_EQ(screen.Status, 0) << screen.Err;
    EXPECT_NE(screen.Out.find(R"({"name":"pQuebra","value":"1","enabled":false,"required":false})"),
              std::string::npos)
        << model;
  }
}

}  // namespace

}  // namespace retidos::app
