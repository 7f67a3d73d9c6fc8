// Literals: SQL integers, and filter conditions that the dataset's filter accepts and applies.
#include <gtest/gtest.h>

#include "retidos/plugin/data_services.h"

namespace retidos::host {

namespace {

TEST(LiteralsTest, IntegerSqlLiteral) {
  EXPECT_EQ(ValorParaSQL(1708, TFieldType::ftInteger), "1708");
  EXPECT_EQ(ValorParaSQL(-3, TFieldType::ftInteger), "-3");
  EXPECT_EQ(ValorParaSQL(0, TFieldType::ftInteger), "0");
  EXPECT_THROW(ValorParaSQL(1, TFieldType::ftString), Exception);
}

class FilterLiteralTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.FieldDefs().Add("CODIGOESTAB", TFieldType::ftInteger);
    data_.FieldDefs().Add("VALOR", TFieldType::ftFloat);
    data_.FieldDefs().Add("NOME", TFieldType::ftString, 20);
    data_.FieldDefs().Add("DIA", TFieldType::ftDate);
    data_.FieldDefs().Add("HORA", TFieldType::ftDateTime);
    data_.CreateDataSet();
    Add(5, 0.1, "D'Ávila", 46027, 46027.25);
    Add(6, 1e21, "Outro", 46028, 46027.5);
    data_.Append();  // all NULL
    data_.Post();
    Add(5, 0.1, "D'Ávila", 46027, 46027.25);
  }
  void Add(int64_t code, double value, const char* name, TDateTime day, TDateTime time) {
    data_.Append();
    data_.FieldByName("CODIGOESTAB").SetAsInteger(code);
    data_.FieldByName("VALOR").SetAsFloat(value);
    data_.FieldByName("NOME").SetAsString(name);
    data_.FieldByName("DIA").SetAsDateTime(day);
    data_.FieldByName("HORA").SetAsDateTime(time);
    data_.Post();
  }
  // The condition for the field on the first row, and how many rows it keeps.
  int Kept(const std::string& condition) {
    data_.SetFilter(condition);
    data_.SetFiltered(true);
    const int kept = data_.RecordCount();
    data_.SetFiltered(false);
    return kept;
  }
  TzClientDataSet data_;
};

struct FilterCase {
  const char* Field;
  int Row;  // from 1
  const char* Condition;
  int Kept;
};

TEST_F(FilterLiteralTest, ConditionKeepsTheRowsWithTheSameValue) {
  const FilterCase cases[] = {
      {"CODIGOESTAB", 1, "CODIGOESTAB = 5", 2},
      {"VALOR", 1, "VALOR = 0.1", 2},
      {"VALOR", 2, "VALOR = 1000000000000000000000", 1},
      {"NOME", 1, "NOME = 'D''Ávila'", 2},
      {"DIA", 1, "DIA = 46027", 2},
      {"HORA", 2, "HORA = 46027.5", 1},
      {"CODIGOESTAB", 3, "(CODIGOESTAB = 0 and CODIGOESTAB <> 0)", 0},
      {"NOME", 3, "(NOME = '' and NOME <> '')", 0},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.Condition);
    data_.First();
    for (int i = 1; i < c.Row; ++i) data_.Next();
    const std::string condition = ValorParaFiltro(data_.FieldByName(c.Field), "=", true);
    EXPECT_EQ(condition, c.Condition);
    EXPECT_EQ(Kept(condition), c.Kept);
  }
}

TEST_F(FilterLiteralTest, UnknownOperatorRaises) {
  data_.First();
  try {
    ValorParaFiltro(data_.FieldByName("CODIGOESTAB"), "; drop", true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), "Operador de filtro inválido: \"; drop\".");
  }
}

}  // namespace

}  // namespace retidos::host
