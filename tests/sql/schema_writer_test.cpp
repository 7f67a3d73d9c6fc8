// The typed writer of the schema's tables: every value lands in its named column, an absent tax
// or optional column is NULL, and an entry refuses what its table has no column for.
#include "retidos/command/schema_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "retidos/plugin/data_services.h"
#include "tests/sql/temp_database.h"

namespace retidos::host {

namespace {

// The column's value in the only row of the query, "NULL" for NULL.
std::string Read(const std::string& sql, const std::string& column) {
  // ExecutarSQL takes no database here: it runs on the current connection, which the caller's
  // TempDatabase has set, so a TempDatabase must be alive when Read is called.
  const auto row = ExecutarSQL(sql, {});
  EXPECT_EQ(row->RecordCount(), 1);
  // The field belongs to the dataset in row, so its text is returned by value before row goes out
  // of scope.
  TField& field = row->FieldByName(column);
  return field.IsNull() ? "NULL" : field.AsString();
}

// Column also becomes the test's name suffix, so it must be unique and hold only letters, digits
// or underscores. Expected is the text AsString gives, with a decimal comma and day/month/year
// dates.
struct ColumnCase {
  const char* Column;
  const char* Expected;
};

class SchemaWriterTest : public testing::TestWithParam<ColumnCase> {};

// Each case repeats the whole set of writes in a new database and then checks a single column, so
// a failure names the column that went wrong.
TEST_P(SchemaWriterTest, WritesAnExitsWithholdingsUnderTheirColumns) {
  TempDatabase database;
  SchemaWriter writer(database.Db());
  // The rows the schema's keys ask for first: company, establishment, person, exit.
  writer.Write(EmpresaRow{3, "Gama", std::nullopt, std::nullopt});
  writer.Write(EstabRow{3, 2, "Filial", std::nullopt, std::nullopt, std::nullopt});
  writer.Write(PessoaRow{10, "Cliente", std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  // The exit repeats company 3, establishment 2 and person 10 from the rows above; its key 41 is
  // what the withholdings row refers to.
  writer.Write(SaidaRow{
      3, 41, 2, 10, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}});
  SaidaRetidoRow row{3, 41, 2, TSQLDate{EncodeDate(2026, 7, 15)}, {}, {}};
  // Amounts go base, rate, value: 4.8% of 50000 is 2400. Only Amounts is set, so IRPJ carries no
  // code, while CSLL below has both parts. INSS and IRRF stay unset, which the NULL cases rely on.
  row.Impostos[WithheldTax::kIrpj].Amounts = TaxAmounts{50000, 4.8, 2400};
  row.Impostos[WithheldTax::kCsll] = {TaxAmounts{50000, 1, 500}, TaxCode{6190, 2}};
  writer.Write(row);
  EXPECT_EQ(Read("select * from LCTOFISSAIRETIDO", GetParam().Column), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SchemaWriterTest,
    testing::Values(ColumnCase{"CODIGOEMPRESA", "3"}, ColumnCase{"CHAVELCTOFISSAI", "41"},
                    ColumnCase{"CODIGOESTAB", "2"}, ColumnCase{"DATALCTOFIS", "15/07/2026"},
                    ColumnCase{"ALIQIRPJ", "4,8"}, ColumnCase{"VALORIRPJ", "2400"},
                    ColumnCase{"BASECALCULOCSLL", "50000"}, ColumnCase{"CODIGOIMPOSTOCSLL", "6190"},
                    ColumnCase{"VARIACAOIMPOSTOCSLL", "2"}, ColumnCase{"VALORINSS", "NULL"},
                    ColumnCase{"CODIGOIMPOSTOIRRF", "NULL"}),
    [](const auto& info) { return std::string(info.param.Column); });

// Establishment 2 leaves every optional empty and establishment 3 fills them all, so the same
// column is seen both as NULL and with its text.
TEST(SchemaWriter, EmptyOptionalsAreNullAndRowsKeepTheirTables) {
  TempDatabase database;
  SchemaWriter writer(database.Db());
  writer.Write(EmpresaRow{1, "Alfa", std::nullopt, std::nullopt});
  writer.Write(EstabRow{1, 2, "Filial", std::nullopt, std::nullopt, std::nullopt});
  writer.Write(EstabRow{1, 3, "Loja", "Centro", 1, "11222333000181"});
  EXPECT_EQ(Read("select * from ESTAB where CODIGOESTAB = 2", "APELIDOESTAB"), "NULL");
  EXPECT_EQ(Read("select * from ESTAB where CODIGOESTAB = 3", "APELIDOESTAB"), "Centro");
  EXPECT_EQ(Read("select count(*) as N from ESTAB", "N"), "2");
}

// A tax the posting table has no column for is refused, and nothing is written.
struct RefusedTaxCase {
  const char* Name;
  WithheldTax Tax;
  PostingTax Posted;
  const char* Message;
};

class RefusedTaxTest : public testing::TestWithParam<RefusedTaxCase> {};

TEST_P(RefusedTaxTest, AnEntryRefusesIt) {
  TempDatabase database;
  SchemaWriter writer(database.Db());
  EntradaRetidoRow row;
  // The key is set because the refusal message quotes it, as "lançamento 9".
  row.ChaveLctoFisEntRetido = 9;
  row.Impostos[GetParam().Tax] = GetParam().Posted;
  try {
    writer.Write(row);
    // FAIL returns from the test at once, so the count below is checked only after a refusal.
    FAIL() << "wrote a tax the table has no column for";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), GetParam().Message);
  }
  EXPECT_EQ(Read("select count(*) as N from LCTOFISENTRETIDO", "N"), "0");
}

// IRPJ is refused with amounts alone. INSS is refused for its code, as the message says, even
// though amounts come with it.
INSTANTIATE_TEST_SUITE_P(
    Taxes, RefusedTaxTest,
    testing::Values(RefusedTaxCase{"Irpj",
                                   WithheldTax::kIrpj,
                                   {TaxAmounts{100, 1, 1}, std::nullopt},
                                   "LCTOFISENTRETIDO não tem IRPJ (lançamento 9)."},
                    RefusedTaxCase{"InssCode",
                                   WithheldTax::kInss,
                                   {TaxAmounts{100, 11, 11}, TaxCode{1708, 1}},
                                   "LCTOFISENTRETIDO não tem código de INSS (lançamento 9)."}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::host
