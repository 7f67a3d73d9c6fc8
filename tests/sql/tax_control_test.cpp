// The tax-code control on the two fields of the parameter screen, against table IMPOSTO.
#include <gtest/gtest.h>

#include "host/engine/screen_state.h"
#include "retidos/plugin/data_services.h"
#include "tests/sql/temp_database.h"

namespace retidos::host {

namespace {

// A parameter field as the screen holds it; an edit sets the value and runs the validators.
struct ScreenField {
  // Field is given the address of State, so State must stay declared first, and a copied
  // ScreenField would have a Field still tied to the original's State.
  explicit ScreenField(const char* name) : State{name, "", {}}, Field(&State) {}
  void Edit(const std::string& value) {
    State.Value = value;
    // An exception from a validator leaves Edit at once: the new value stays set and later
    // validators do not run.
    for (const auto& validator : State.Validators) validator();
  }
  TzParamField::Impl State;
  TzParamField Field;
};

// The fields start with no validators, so the checks seen here come from control_ once it has its
// groups and both fields.
class TaxControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const struct {
      int64_t Code, Variation;
      const char* Group;
    } rows[] = {{1708, 1, "1.02"}, {1708, 2, "1.02"}, {5952, 1, "1.11"}, {8045, 1, "9.99"}};
    // 8045 exists, but in group 9.99, which the control is not given, so it must be refused like a
    // missing code. 5952 has variation 1 only, while 1708 has 1 and 2.
    for (const auto& row : rows) {
      db_->Db().Execute(
          "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO, GRUPOIMPOSTO) "
          "values (:C, :V, 'imposto', :G)",
          {row.Code, row.Variation, std::string(row.Group)});
    }
    for (const char* group : {"1.02", "1.11", "1.12"}) control_.AddImpostoGrupo(group);
    control_.SetCodigoImposto(code_.Field);
    control_.SetVariacaoImposto(variation_.Field);
    control_.CriarControleImposto();
  }
  // Held by pointer so that a test can drop the database while the control and the fields live on.
  std::unique_ptr<TempDatabase> db_ = std::make_unique<TempDatabase>();
  TzControleImposto control_;
  ScreenField code_{"pCodigoImposto"};
  ScreenField variation_{"pVariacaoImposto"};
};

struct EditCase {
  const char* Name;
  bool EditsCode;  // else the variation
  const char* Code;
  const char* Variation;
  const char* Message;  // nullptr: accepted
};

// Blanks around a value are ignored, and an empty code or variation is accepted. A variation
// without a code has nothing to be checked against. Changing the code checks the variation already
// there: 5952 is found in group 1.11, but not with variation 2, so the message names the
// variation.
TEST_F(TaxControlTest, ChecksEveryEditWithBothValues) {
  const EditCase cases[] = {
      {"code_found", true, "1708", "", nullptr},
      {"code_of_another_group", true, "8045", "",
       "Código de imposto 8045 não encontrado nos grupos 1.02, 1.11, 1.12."},
      {"code_missing", true, "9999", "",
       "Código de imposto 9999 não encontrado nos grupos 1.02, 1.11, 1.12."},
      {"code_not_a_number", true, "17x8", "",
       "Código de imposto 17x8 não encontrado nos grupos 1.02, 1.11, 1.12."},
      {"code_trimmed", true, " 5952 ", "", nullptr},
      {"code_empty", true, "  ", "", nullptr},
      {"variation_found", false, "1708", "2", nullptr},
      {"variation_trimmed", false, "1708", " 1 ", nullptr},
      {"variation_missing", false, "1708", "3",
       "Variação 3 do código de imposto 1708 não encontrada nos grupos 1.02, 1.11, 1.12."},
      {"variation_not_a_number", false, "1708", "um",
       "Variação um do código de imposto 1708 não encontrada nos grupos 1.02, 1.11, 1.12."},
      {"variation_without_code", false, "", "3", nullptr},
      {"code_edit_checks_variation_too", true, "5952", "2",
       "Variação 2 do código de imposto 5952 não encontrada nos grupos 1.02, 1.11, 1.12."},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ScreenField& edited = c.EditsCode ? code_ : variation_;
    ScreenField& other = c.EditsCode ? variation_ : code_;
    // Set directly, without Edit, so no validator runs for it. Both fields get a value in each
    // case, so nothing carries over from the one before.
    other.State.Value = c.EditsCode ? c.Variation : c.Code;
    try {
      edited.Edit(c.EditsCode ? c.Code : c.Variation);
      // Reached only when no validator raised, so the case must be one that expects acceptance.
      EXPECT_EQ(c.Message, nullptr);
    } catch (const Exception& e) {
      ASSERT_NE(c.Message, nullptr) << e.Message();
      EXPECT_STREQ(e.Message(), c.Message);
    }
  }
}

TEST_F(TaxControlTest, NothingIsCheckedWithoutADatabase) {
  // The destructor also clears the current connection. Code 9999 is refused while the database is
  // there, so acceptance here means the check was skipped.
  db_.reset();
  EXPECT_NO_THROW(code_.Edit("9999"));
}

// The error messages list the groups in this same order.
TEST_F(TaxControlTest, KeepsItsGroupsInOrder) {
  EXPECT_EQ(control_.Grupos(), (std::vector<std::string>{"1.02", "1.11", "1.12"}));
}

}  // namespace

}  // namespace retidos::host
