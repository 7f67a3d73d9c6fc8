// The screen flow: defaults, the handler's configuration and change events, edits refused by
// state or by a validator, and the required check.
#include <gtest/gtest.h>

#include "retidos/command/report_run.h"
#include "tests/engine/engine_test_support.h"

namespace retidos::host {
namespace {

// Reacts as a report plug-in does: the break is enabled and required with model "1"; person
// totals are enabled and required with break "1", else disabled and forced to "0". A tax code
// "9999" is refused.
class ScreenHandler : public TzrwBaseDll {
 public:
  using TzrwBaseDll::TzrwBaseDll;

  // Runs once while the screen opens. The validator added here refuses by throwing; Edit passes
  // that on as a ScreenRefusal with the same message.
  void DepoisConfigurar(TWinControl* parent) override {
    TzrwBaseDll::DepoisConfigurar(parent);
    ++Configured;
    TzParamField& code = Rep->EdFindFieldControl("pCodigoImposto").FieldValido();
    // The lambda refers to the report's own field, not to a local copy, and reads the value when
    // it is called. So the new value has to be in the field by the time the validator runs, and
    // the old one has to be back after a refusal.
    code.AddValidator([&code] {
      if (code.AsString() == "9999") throw Exception("Código de imposto 9999 não encontrado.");
    });
  }

  // Values are read back from the report, so a new value must be in place before its event
  // arrives. With pQuebra "2", byTax is false: pTotalizarPessoa is disabled, not required and set
  // to "0", and pImposto is no longer required. A change of pModelo touches only pQuebra's state.
  void DoParamChange(TObject*, TzpqParamItem& param) override {
    Changes.push_back(param.Name());
    const bool byTax = Rep->EdFindFieldControl("pQuebra").AsString() == "1";
    if (param.Name() == "pModelo") {
      const bool model1 = Rep->EdFindFieldControl("pModelo").AsString() == "1";
      Rep->EdEnabledField("pQuebra", model1);
      Rep->EdRequiredField("pQuebra", model1);
    } else if (param.Name() == "pQuebra") {
      Rep->EdEnabledField("pTotalizarPessoa", byTax);
      Rep->EdRequiredField("pTotalizarPessoa", byTax);
      Rep->EdRequiredField("pImposto", byTax);
      // A write by program raises no event, so this does not enter DoParamChange again or add to
      // Changes.
      if (!byTax) Rep->EdFindFieldControl("pTotalizarPessoa").SetAsString("0");
    }
  }

  int Configured = 0;
  std::vector<std::string> Changes;
};

// Opens the screen in the constructor, so each test starts with the defaults in place and the
// opening events already recorded in handler_. The handler and the screen use report_, and the
// screen uses handler_, hence the order of the members.
class ParameterScreenTest : public ::testing::Test {
 protected:
  ParameterScreenTest()
      : report_(MakeReport(ProductLayoutPath())),
        handler_(report_.get()),
        screen_(*report_, handler_) {
    screen_.Open();
  }

  // An unknown name throws, so a misspelt one fails the test instead of giving an empty state.
  ParamState State(const std::string& name) const {
    for (const ParamState& state : screen_.States()) {
      if (state.Name == name) return state;
    }
    throw std::runtime_error("no parameter " + name);
  }

  std::unique_ptr<TzrwReport> report_;
  ScreenHandler handler_;
  ParameterScreen screen_;
};

TEST_F(ParameterScreenTest, OpensWithTheDefaultsAndOneChangeEventPerParameterInScreenOrder) {
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"pDataInicial", ""},    {"pDataFinal", ""},           {"pModelo", "1"},
      {"pQuebra", "1"},        {"pTotalizarPessoa", "0"},    {"pIncluirDadosPessoa", "0"},
      {"pImposto", "2345678"}, {"pTipoMovimento", "12"},     {"pCodigoEstab", ""},
      {"pCodigoPessoa", ""},   {"pCodigoImposto", ""},       {"pVariacaoImposto", ""},
      {"pOrdenar", "1"},       {"pImpressaoIndividual", "1"}};
  const std::vector<ParamState> states = screen_.States();
  ASSERT_EQ(states.size(), expected.size());
  std::vector<std::string> names;
  for (size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i].Name, expected[i].first);
    EXPECT_EQ(states[i].Value, expected[i].second) << states[i].Name;
    names.push_back(states[i].Name);
  }
  EXPECT_EQ(handler_.Configured, 1);
  EXPECT_EQ(handler_.Changes, names);
  // Set by the opening events: pModelo "1" makes pQuebra enabled and required, then pQuebra "1"
  // makes pImposto and pTotalizarPessoa required.
  EXPECT_TRUE(State("pQuebra").Required);
  EXPECT_TRUE(State("pImposto").Required);
  EXPECT_FALSE(State("pDataInicial").Required);
}

TEST_F(ParameterScreenTest, EditsChangeEnabledAndRequiredThroughTheHandler) {
  screen_.Edit("pQuebra", "2");
  EXPECT_EQ(handler_.Changes.back(), "pQuebra");
  EXPECT_FALSE(State("pTotalizarPessoa").Enabled);
  EXPECT_FALSE(State("pTotalizarPessoa").Required);
  EXPECT_FALSE(State("pImposto").Required);

  screen_.Edit("pModelo", "2");
  EXPECT_FALSE(State("pQuebra").Enabled);
  // Disabling changes only the state: the value "2" stays and is not reset to the default.
  EXPECT_EQ(State("pQuebra").Value, "2");
  screen_.Edit("pModelo", "1");
  EXPECT_TRUE(State("pQuebra").Enabled);
  EXPECT_TRUE(State("pQuebra").Required);
}

TEST_F(ParameterScreenTest, AProgramWriteSetsTheValueWithoutEventOrValidation) {
  screen_.Edit("pTotalizarPessoa", "1");
  const size_t events = handler_.Changes.size();
  report_->EdFindFieldControl("pCodigoImposto").SetAsString("9999");
  EXPECT_EQ(State("pCodigoImposto").Value, "9999");
  screen_.Edit("pQuebra", "2");
  EXPECT_EQ(State("pTotalizarPessoa").Value, "0");
  // The two writes by program, "9999" above and "0" in the handler, add no event; the one counted
  // is the edit of pQuebra.
  EXPECT_EQ(handler_.Changes.size(), events + 1);
}

// Before holds edits that must be accepted to reach the starting state. An empty Kept means that
// the value is not checked, not that it is empty.
struct RefusedEdit {
  const char* Case;
  std::vector<std::pair<std::string, std::string>> Before;
  std::string Name;
  std::string Value;
  std::string Message;
  std::string Kept;  // the parameter's value after the refusal
};

class RefusedEditTest : public ParameterScreenTest,
                        public ::testing::WithParamInterface<RefusedEdit> {};

TEST_P(RefusedEditTest, IsRefusedWithItsMessageAndLeavesTheValue) {
  const RefusedEdit& row = GetParam();
  for (const auto& [name, value] : row.Before) screen_.Edit(name, value);
  // Counted after the preparing edits, so a further event could only come from the refused one.
  const size_t events = handler_.Changes.size();
  try {
    screen_.Edit(row.Name, row.Value);
    FAIL() << "edit accepted";
  } catch (const ScreenRefusal& refusal) {
    EXPECT_STREQ(refusal.Message(), row.Message.c_str());
    EXPECT_EQ(refusal.Param(), row.Name);
  }
  EXPECT_EQ(handler_.Changes.size(), events);
  // State throws for a name the screen does not know, so the rows with an unknown name leave Kept
  // empty.
  if (!row.Kept.empty()) {
    EXPECT_EQ(State(row.Name).Value, row.Kept);
  }
}

// Names must match in case too. "Disabled" gets there through pModelo "2", which disables pQuebra
// while its default "1" stays. The NUL row passes the length 2 because a string made from the bare
// literal would end at the NUL; the byte 0xff never occurs in valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedEditTest,
    ::testing::Values(
        RefusedEdit{"UnknownName", {}, "pX", "1", "Parâmetro desconhecido: pX.", ""},
        RefusedEdit{
            "NameDiffersInCase", {}, "pmodelo", "1", "Parâmetro desconhecido: pmodelo.", ""},
        RefusedEdit{
            "Disabled", {{"pModelo", "2"}}, "pQuebra", "1", "Parâmetro pQuebra desabilitado.", "1"},
        RefusedEdit{"ValidatorRefuses",
                    {{"pCodigoImposto", "1708"}},
                    "pCodigoImposto",
                    "9999",
                    "Código de imposto 9999 não encontrado.",
                    "1708"},
        RefusedEdit{"NulByte",
                    {},
                    "pModelo",
                    std::string("1\0", 2),
                    "Valor de pModelo com caractere nulo.",
                    ""},
        RefusedEdit{"InvalidUtf8",
                    {},
                    "pModelo",
                    "\xff",
                    "Valor de pModelo não é texto UTF-8 válido.",
                    ""}),
    [](const auto& info) { return std::string(info.param.Case); });

struct RequiredCase {
  const char* Case;
  std::vector<std::pair<std::string, std::string>> Edits;
  std::string Message;  // empty: the check passes
};

class RequiredCheckTest : public ParameterScreenTest,
                          public ::testing::WithParamInterface<RequiredCase> {};

TEST_P(RequiredCheckTest, NamesTheFirstRequiredParameterLeftEmpty) {
  // Edit accepts an empty value even for a required parameter; only CheckRequired refuses it.
  for (const auto& [name, value] : GetParam().Edits) screen_.Edit(name, value);
  if (GetParam().Message.empty()) {
    EXPECT_NO_THROW(screen_.CheckRequired());
    return;
  }
  try {
    screen_.CheckRequired();
    FAIL() << "check passed";
  } catch (const ScreenRefusal& refusal) {
    EXPECT_STREQ(refusal.Message(), GetParam().Message.c_str());
    EXPECT_EQ("Parâmetro obrigatório não informado: " + refusal.Param() + ".", GetParam().Message);
  }
}

// Blanks and tabs alone count as empty. In "NoLongerRequired" the edit of pQuebra to "2" lifts the
// requirement from pImposto through the handler, so its empty value passes.
INSTANTIATE_TEST_SUITE_P(
    Rows, RequiredCheckTest,
    ::testing::Values(
        RequiredCase{"Defaults", {}, ""},
        RequiredCase{"Empty", {{"pImposto", ""}}, "Parâmetro obrigatório não informado: pImposto."},
        RequiredCase{
            "BlanksOnly", {{"pImposto", " \t "}}, "Parâmetro obrigatório não informado: pImposto."},
        RequiredCase{"FirstInScreenOrder",
                     {{"pImposto", ""}, {"pQuebra", ""}},
                     "Parâmetro obrigatório não informado: pQuebra."},
        RequiredCase{"NoLongerRequired", {{"pImposto", ""}, {"pQuebra", "2"}}, ""}),
    [](const auto& info) { return std::string(info.param.Case); });

// Items counts from 0, so index 2 is the third parameter. Find answers an unknown name with null,
// while EdFindFieldControl throws, which is why its result is used here without a null check.
TEST_F(ParameterScreenTest, ThePlugInReachesParametersByName) {
  screen_.Edit("pDataInicial", "01/02/2024");
  EXPECT_EQ(report_->RepParam("pDataInicial"), "01/02/2024");
  EXPECT_EQ(report_->Params().Count(), 14);
  EXPECT_EQ(report_->Params().Items(2).Name(), "pModelo");
  EXPECT_EQ(report_->Params().Find("pNada"), nullptr);
  EXPECT_EQ(report_->EdFindFieldControl("pOrdenar").FieldValido().FieldName(), "pOrdenar");
  try {
    report_->EdFindFieldControl("pNada");
    FAIL() << "unknown parameter found";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.Message(), "Parâmetro desconhecido: pNada.");
  }
}

}  // namespace
}  // namespace retidos::host
