// Registration numbers and the establishment caption.
#include <gtest/gtest.h>

#include "retidos/plugin/data_services.h"

namespace retidos::host {

namespace {

// Kind is a plain int, cast at the call, so that a row can also hold a number such as 255 that
// stands for no known kind.
struct FederalCase {
  const char* Name;
  int Kind;
  const char* Number;
  bool WithKind;
  const char* Text;
};

TEST(FormattersTest, FederalRegistration) {
  // A number is masked when its length and characters suit its kind, even with wrong check digits,
  // so a mistyped number still shows in the usual form. Old masks and captions are dropped first
  // and small letters raised. Anything else, such as 14 digits given as a CPF, comes back trimmed,
  // without a mask or caption even when one is asked for.
  const FederalCase cases[] = {
      {"cnpj", 0, "12345678000195", true, "CNPJ: 12.345.678/0001-95"},
      {"cnpj_without_kind", 0, "12345678000195", false, "12.345.678/0001-95"},
      {"cnpj_already_masked", 0, " 12.345.678/0001-95 ", true, "CNPJ: 12.345.678/0001-95"},
      {"cnpj_with_a_caption", 0, "CNPJ 11222333000181", true, "CNPJ: 11.222.333/0001-81"},
      {"cnpj_alphanumeric", 0, "12ABC34501DE35", true, "CNPJ: 12.ABC.345/01DE-35"},
      {"cnpj_alphanumeric_masked", 0, " 12.abc.345/01de-35 ", false, "12.ABC.345/01DE-35"},
      {"cnpj_alphanumeric_wrong_check_digits", 0, "12ABC34501DE53", true,
       "CNPJ: 12.ABC.345/01DE-53"},
      {"cnpj_alphanumeric_in_a_note", 0, "12ABC345;01DE35", true, "12ABC345;01DE35"},
      {"cpf_wrong_check_digits", 1, "12345678900", true, "CPF: 123.456.789-00"},
      {"cnpj_alphanumeric_letter_in_check_digits", 0, "12ABC34501DE3A", true, "12ABC34501DE3A"},
      {"cnpj_alphanumeric_too_long", 0, "12ABC34501DE351", true, "12ABC34501DE351"},
      {"cpf_alphanumeric", 1, "12ABC34501DE35", true, "12ABC34501DE35"},
      {"cpf", 1, "12345678909", true, "CPF: 123.456.789-09"},
      {"cei", 2, "123456789012", true, "CEI: 12.345.67890/12"},
      {"caepf", 3, "12345678901234", true, "CAEPF: 123.456.789/012-34"},
      {"cnpj_too_short", 0, " 1234567800019 ", true, "1234567800019"},
      {"cpf_with_cnpj_digits", 1, "12345678000195", true, "12345678000195"},
      {"cei_too_long", 2, "1234567890123", false, "1234567890123"},
      {"unknown_kind", 255, " 12345678000195", true, "12345678000195"},
      {"empty", 0, "", true, ""},
      {"blanks", 1, "   ", true, ""},
  };
  for (const FederalCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FormatarInscrFederal(static_cast<TzTipoInscrFederal>(c.Kind), c.Number, c.WithKind),
              c.Text);
  }
}

// Only the ends are trimmed; dots within the number and words such as ISENTO stay as they are.
TEST(FormattersTest, StateRegistrationIsTrimmed) {
  EXPECT_EQ(FormatarInscricaoEstadual("  110.042.490.114 \t"), "110.042.490.114");
  EXPECT_EQ(FormatarInscricaoEstadual("ISENTO"), "ISENTO");
  EXPECT_EQ(FormatarInscricaoEstadual(""), "");
}

// The nickname may be missing in three ways, NULL, empty or blanks, and each must leave out the
// parentheses altogether.
struct CaptionCase {
  const char* Nickname;  // nullptr: NULL
  const char* Caption;
};

TEST(FormattersTest, EstablishmentCaption) {
  const CaptionCase cases[] = {
      {"Campinas", "2 - Comercial Alfa Ltda (Campinas)"},
      {"", "2 - Comercial Alfa Ltda"},
      {"  ", "2 - Comercial Alfa Ltda"},
      {nullptr, "2 - Comercial Alfa Ltda"},
  };
  for (const CaptionCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    // A new data set for each row keeps one row's nickname from reaching the next.
    TzClientDataSet estab;
    estab.FieldDefs().Add("CODIGOESTAB", TFieldType::ftInteger);
    estab.FieldDefs().Add("NOMEESTAB", TFieldType::ftString, 100);
    estab.FieldDefs().Add("APELIDOESTAB", TFieldType::ftString, 40);
    // The fields are defined before this call and filled only after it, once the data set exists.
    estab.CreateDataSet();
    estab.Append();
    estab.FieldByName("CODIGOESTAB").SetAsInteger(2);
    estab.FieldByName("NOMEESTAB").SetAsString("Comercial Alfa Ltda");
    // Skipping the assignment leaves the field NULL, which is a different case from storing an
    // empty text.
    if (c.Nickname != nullptr) estab.FieldByName("APELIDOESTAB").SetAsString(c.Nickname);
    estab.Post();
    // The caption is taken from the current record, so the cursor is put on the one just posted.
    estab.First();
    EXPECT_EQ(CriarTextoItemEstab(estab, true), c.Caption);
  }
}

}  // namespace

}  // namespace retidos::host
