/*
 * Checks the behaviour of TzClientDataSet with no filter or sort order set: structure, row entry,
 * cursor position, conversions and error texts. The tests that need an open dataset build it with
 * MakeTotals, then follow one path: Append starts a row, the field setters fill it, Post stores it
 * and the getters read the current row. A setter needs that Append first, and a failed Post leaves
 * the row pending. Errors are compared by their whole message through MessageOf, which returns an
 * empty text when nothing is raised, so a missing exception also fails the comparison.
 */
#include <gtest/gtest.h>

#include "tests/dataset/dataset_fixture.h"
#include "tests/rtl/locale_guard.h"

namespace retidos::host {

namespace {

// Gives an open, empty dataset with one field of each type used here, addressed by position in the
// tests: 0 text, 1 float, 2 integer, 3 date, 4 date and time. Only Descr is required, so a test
// that posts a row must fill field 0 first.
std::unique_ptr<TzClientDataSet> MakeTotals() {
  auto dataset = std::make_unique<TzClientDataSet>();
  dataset->FieldDefs().Add("Descr", TFieldType::ftString, 40, true);
  dataset->FieldDefs().Add("Valor", TFieldType::ftFloat);
  dataset->FieldDefs().Add("Codigo", TFieldType::ftInteger);
  dataset->FieldDefs().Add("Data", TFieldType::ftDate);
  dataset->FieldDefs().Add("Momento", TFieldType::ftDateTime);
  dataset->CreateDataSet();
  return dataset;
}

// With no rows the cursor is already at the end and RecNo is 0, since row numbers start at 1. A
// size is kept for the text field, while the float reports 0.
TEST(DataSet, CreatedEmptyAndOpen) {
  auto dataset = MakeTotals();
  EXPECT_TRUE(dataset->Active());
  EXPECT_TRUE(dataset->IsEmpty());
  EXPECT_TRUE(dataset->Eof());
  EXPECT_EQ(dataset->RecordCount(), 0);
  EXPECT_EQ(dataset->RecNo(), 0);
  EXPECT_EQ(dataset->FieldCount(), 5);
  EXPECT_EQ(dataset->Fields(0).Size(), 40);
  EXPECT_EQ(dataset->Fields(1).Size(), 0);
}

// Lookups by name and by position must give the same TField object, hence the address comparisons.
// FindField returns null for an unknown name where FieldByName raises. Index 5 is the first one
// past the five fields.
TEST(DataSet, FieldsByNameIgnoreCaseAndArePositioned) {
  auto dataset = MakeTotals();
  TField& valor = dataset->FieldByName("VALOR");
  EXPECT_EQ(&valor, &dataset->Fields(1));
  EXPECT_EQ(valor.GetIndex(), 1);
  EXPECT_EQ(valor.FieldName(), "Valor");
  EXPECT_EQ(valor.DataType(), TFieldType::ftFloat);
  EXPECT_EQ(&valor.DataSet(), dataset.get());
  EXPECT_EQ(dataset->FindField("codigo"), &dataset->Fields(2));
  EXPECT_EQ(dataset->FindField("Nada"), nullptr);
  EXPECT_EQ(MessageOf([&] { dataset->FieldByName("Nada"); }), "Campo 'Nada' não encontrado.");
  EXPECT_EQ(MessageOf([&] { dataset->Fields(5); }), "Índice de campo fora do intervalo: 5.");
}

struct TextFormCase {
  const char* Name;
  TLocale Locale;
  int Field;
  const char* Expected;
};

const TextFormCase kTextFormCases[] = {
    {"Text", TLocale::ptBR, 0, "Total"},
    {"FloatShortestWithComma", TLocale::ptBR, 1, "1234,5"},
    {"FloatShortestWithDot", TLocale::enUS, 1, "1234.5"},
    {"Integer", TLocale::ptBR, 2, "-42"},
    {"Date", TLocale::ptBR, 3, "29/02/2024"},
    {"DateEnglish", TLocale::enUS, 3, "02/29/2024"},
    {"DateTimeWithTime", TLocale::ptBR, 4, "29/02/2024 18:30:00"},
};

class TextFormTest : public testing::TestWithParam<TextFormCase> {};

// One row is filled in all five fields and each case reads a single one. The guard is created
// first and lives until the end of the test, so its locale is in force when AsString formats the
// value.
TEST_P(TextFormTest, AsString) {
  LocaleGuard guard(GetParam().Locale);
  auto dataset = MakeTotals();
  dataset->Append();
  dataset->Fields(0).SetAsString("Total");
  dataset->Fields(1).SetAsFloat(1234.5);
  dataset->Fields(2).SetAsInteger(-42);
  dataset->Fields(3).SetAsDateTime(45351.75);  // a date column keeps the day only
  // Half past six in the evening as a fraction of a day: 18.5 / 24, added to day 45351, which is
  // 29/02/2024.
  dataset->Fields(4).SetAsDateTime(45351 + 18.5 / 24);
  dataset->Post();
  EXPECT_EQ(dataset->Fields(GetParam().Field).AsString(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFormTest, testing::ValuesIn(kTextFormCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Only the required field is set. The others read as zero or empty text, so IsNull is what tells a
// NULL from a stored zero.
TEST(DataSet, NullReadsAsZeroAndEmpty) {
  auto dataset = MakeTotals();
  dataset->Append();
  dataset->Fields(0).SetAsString("x");
  dataset->Post();
  for (int i = 1; i < 5; ++i) {
    EXPECT_TRUE(dataset->Fields(i).IsNull());
    EXPECT_EQ(dataset->Fields(i).AsString(), "");
    EXPECT_EQ(dataset->Fields(i).AsFloat(), 0);
    EXPECT_EQ(dataset->Fields(i).AsInteger(), 0);
  }
}

// Text is parsed on the way in for number and date fields, but on the way out for the text field,
// which stores "12,5" and converts it in AsFloat.
TEST(DataSet, ValuesConvertBetweenTypes) {
  auto dataset = MakeTotals();
  dataset->Append();
  dataset->Fields(0).SetAsString("12,5");
  dataset->Fields(1).SetAsString("2,5");
  dataset->Fields(2).SetAsString("+7");
  dataset->Fields(3).SetAsString("01/03/2024");
  dataset->Post();
  EXPECT_EQ(dataset->Fields(0).AsFloat(), 12.5);
  EXPECT_EQ(dataset->Fields(1).AsFloat(), 2.5);
  // 2.5 becomes 3, where rounding half to even would give 2.
  EXPECT_EQ(dataset->Fields(1).AsInteger(), 3) << "half away from zero";
  EXPECT_EQ(dataset->Fields(2).AsFloat(), 7);
  EXPECT_EQ(dataset->Fields(3).AsDateTime(), EncodeDate(2024, 3, 1));
  EXPECT_EQ(dataset->Fields(3).AsInteger(), 45352);
}

struct BadValueCase {
  const char* Name;
  int Field;
  const char* Text;
  const char* Message;
};

// The blank in " 5" is not trimmed away, and 29/02/2023 has the right shape but 2023 is not a leap
// year.
const BadValueCase kBadValueCases[] = {
    {"FloatFromWord", 1, "abc", "'abc' não é um número válido para o campo Valor."},
    {"IntegerWithBlank", 2, " 5", "' 5' não é um número válido para o campo Codigo."},
    {"ImpossibleDate", 3, "29/02/2023", "'29/02/2023' não é uma data válida para o campo Data."},
};

class BadValueTest : public testing::TestWithParam<BadValueCase> {};

TEST_P(BadValueTest, SetAsStringRaises) {
  auto dataset = MakeTotals();
  dataset->Append();
  EXPECT_EQ(MessageOf([&] { dataset->Fields(GetParam().Field).SetAsString(GetParam().Text); }),
            GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadValueTest, testing::ValuesIn(kBadValueCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DataSet, TextReadAsNumberRaises) {
  auto dataset = MakeTotals();
  dataset->Append();
  dataset->Fields(0).SetAsString("Total");
  dataset->Post();
  EXPECT_EQ(MessageOf([&] { dataset->Fields(0).AsFloat(); }),
            "'Total' não é um número válido para o campo Descr.");
}

// The failed Post does not discard the row: Descr can still be set without another Append, and the
// second Post stores that same row, giving a count of 1.
TEST(DataSet, RequiredFieldMustHaveAValue) {
  auto dataset = MakeTotals();
  dataset->Append();
  dataset->Fields(1).SetAsFloat(1);
  EXPECT_EQ(MessageOf([&] { dataset->Post(); }), "Campo 'Descr' deve ter um valor.");
  dataset->Fields(0).SetAsString("ok");
  dataset->Post();
  EXPECT_EQ(dataset->RecordCount(), 1);
}

TEST(DataSet, SettingWithoutAppendRaises) {
  auto dataset = MakeTotals();
  EXPECT_EQ(MessageOf([&] { dataset->Fields(1).SetAsFloat(1); }),
            "O campo Valor só pode receber valores em uma linha nova (Append).");
}

TEST(DataSet, AppendPostEmptyKeepsStructure) {
  auto dataset = MakeTotals();
  dataset->SetLogChanges(false);
  EXPECT_FALSE(dataset->LogChanges());
  for (const char* name : {"a", "b", "c"}) {
    dataset->Append();
    dataset->FieldByName("Descr").SetAsString(name);
    dataset->Post();
  }
  EXPECT_EQ(Walk(*dataset, "Descr"), "a,b,c");
  // Walk ran past the end, yet the last row stays current, so RecNo is 3 and not 0.
  EXPECT_EQ(dataset->RecNo(), 3);
  dataset->EmptyDataSet();
  EXPECT_TRUE(dataset->IsEmpty());
  EXPECT_EQ(dataset->FieldCount(), 5);
  dataset->Append();
  dataset->FieldByName("Descr").SetAsString("d");
  dataset->First();  // posts the pending row
  EXPECT_EQ(Walk(*dataset, "Descr"), "d");
}

// Without CreateDataSet the dataset is closed: Eof can be asked, but moving the cursor raises.
TEST(DataSet, ClosedDataSetRaises) {
  TzClientDataSet dataset;
  EXPECT_FALSE(dataset.Active());
  EXPECT_TRUE(dataset.Eof());
  EXPECT_EQ(MessageOf([&] { dataset.First(); }),
            "Operação inválida: o conjunto de dados está fechado.");
  EXPECT_EQ(MessageOf([&] { dataset.CreateDataSet(); }),
            "O conjunto de dados não tem campos definidos.");
  dataset.FieldDefs().Add("A", TFieldType::ftInteger);
  // Add accepts the repeated name; CreateDataSet refuses it, comparing without case and naming the
  // later of the two.
  dataset.FieldDefs().Add("a", TFieldType::ftInteger);
  EXPECT_EQ(MessageOf([&] { dataset.CreateDataSet(); }),
            "Nome de campo inválido ou repetido: 'a'.");
}

}  // namespace

}  // namespace retidos::host
