/*
 * Checks how a dataset row becomes a posting. The fixture builds a one-row dataset in memory, so
 * no database is needed, and the test hands it to LancamentoDaLinha and compares the fields that
 * come back. The row mixes filled columns, NULL ones and columns that do not exist, because each
 * kind has its own expected result.
 */
#include "plugins/conferencia/leitura.h"

#include <gtest/gtest.h>

#include <optional>

namespace retidos::conferencia {

namespace {

// A movement row as the statements return it, with only the columns these cases need.
class LinhaDeMovimento : public testing::Test {
 protected:
  void SetUp() override {
    TFieldDefs& campos = linhas_.FieldDefs();
    campos.Add("CHAVE", TFieldType::ftInteger);
    campos.Add("CODIGOESTAB", TFieldType::ftInteger);
    campos.Add("TIPOINSCRESTAB", TFieldType::ftInteger);
    campos.Add("INSCRESTAB", TFieldType::ftString, 20);
    campos.Add("CODIGOPESSOA", TFieldType::ftInteger);
    campos.Add("NOMEPESSOA", TFieldType::ftString, 100);
    campos.Add("TIPOINSCR", TFieldType::ftInteger);
    campos.Add("INSCRFEDERAL", TFieldType::ftString, 20);
    campos.Add("DATALCTOFIS", TFieldType::ftDate);
    campos.Add("DATAEMISSAO", TFieldType::ftDate);
    campos.Add("VALORCONTABIL", TFieldType::ftFloat);
    campos.Add("VALORIRRF", TFieldType::ftFloat);
    campos.Add("CODIGOIMPOSTOIRRF", TFieldType::ftInteger);
    campos.Add("VARIACAOIMPOSTOIRRF", TFieldType::ftInteger);
    campos.Add("VALORPIS", TFieldType::ftFloat);
    campos.Add("CODIGOIMPOSTOPIS", TFieldType::ftInteger);
    campos.Add("VARIACAOIMPOSTOPIS", TFieldType::ftInteger);
    // Creates the dataset from the columns defined above, so a new column has to be added before
    // this call.
    linhas_.CreateDataSet();
    // Columns not set below stay NULL; the test relies on this for DATAEMISSAO, CODIGOIMPOSTOIRRF
    // and VARIACAOIMPOSTOPIS.
    linhas_.Append();
    linhas_.FieldByName("CHAVE").SetAsInteger(42);
    linhas_.FieldByName("INSCRFEDERAL").SetAsString("11144477735");
    linhas_.FieldByName("TIPOINSCR").SetAsInteger(2);
    linhas_.FieldByName("DATALCTOFIS").SetAsDateTime(EncodeDate(2026, 7, 10));
    linhas_.FieldByName("VALORIRRF").SetAsFloat(15);
    linhas_.FieldByName("VALORPIS").SetAsFloat(6.5);
    linhas_.FieldByName("CODIGOIMPOSTOPIS").SetAsInteger(5952);
    linhas_.Post();
    // Leaves the cursor on the posted row, the one the test reads.
    linhas_.First();
  }

  TzClientDataSet linhas_;
};

TEST_F(LinhaDeMovimento, ReadsNullsAsAbsentAndMissingColumnsAsZero) {
  const TLancamento lancamento = LancamentoDaLinha(linhas_, true);
  EXPECT_EQ(lancamento.Chave, 42);
  EXPECT_EQ(lancamento.InscricaoPessoa.Tipo, 2);
  EXPECT_EQ(lancamento.InscricaoPessoa.Numero, "11144477735");
  EXPECT_EQ(lancamento.DataLctoFis, EncodeDate(2026, 7, 10));
  EXPECT_FALSE(lancamento.DataEmissao.has_value());
  // An IRRF amount whose code is NULL; a PIS code whose variation is NULL, taken as 0.
  EXPECT_DOUBLE_EQ(lancamento.Tributo(TTributo::kIrrf).Valor, 15);
  EXPECT_FALSE(lancamento.Tributo(TTributo::kIrrf).Codigo.has_value());
  EXPECT_EQ(lancamento.Tributo(TTributo::kPis).Codigo, (TCodigoImposto{5952, 0}));
  // The entries' statement has no IRPJ.
  EXPECT_FALSE(lancamento.Tributo(TTributo::kIrpj).Retido());
  // DATAEMISSAO is NULL, so the INSS month falls back to the posting date: 10/07/2026 gives July.
  EXPECT_EQ(MesInss(lancamento), (TMes{2026, 7}));
}

}  // namespace

}  // namespace retidos::conferencia
