#include "plugins/conferencia/leitura.h"

#include <gtest/gtest.h>

#include <optional>

namespace retidos::conferencia {

namespace {

// A movement row as the statements return it, with only the columns these cases need; the
// establishment's and person's registrations come from the run's registrations.
class LinhaDeMovimento : public testing::Test {
 protected:
  void SetUp() override {
    TFieldDefs& campos = linhas_.FieldDefs();
    campos.Add("CHAVE", TFieldType::ftInteger);
    campos.Add("CODIGOEMPRESA", TFieldType::ftInteger);
    campos.Add("CODIGOESTAB", TFieldType::ftInteger);
    campos.Add("CODIGOPESSOA", TFieldType::ftInteger);
    campos.Add("DATALCTOFIS", TFieldType::ftDate);
    campos.Add("DATAEMISSAO", TFieldType::ftDate);
    campos.Add("VALORCONTABIL", TFieldType::ftFloat);
    campos.Add("VALORIRRF", TFieldType::ftFloat);
    campos.Add("CODIGOIMPOSTOIRRF", TFieldType::ftInteger);
    campos.Add("VARIACAOIMPOSTOIRRF", TFieldType::ftInteger);
    campos.Add("VALORPIS", TFieldType::ftFloat);
    campos.Add("CODIGOIMPOSTOPIS", TFieldType::ftInteger);
    campos.Add("VARIACAOIMPOSTOPIS", TFieldType::ftInteger);
    linhas_.CreateDataSet();
    linhas_.Append();
    linhas_.FieldByName("CHAVE").SetAsInteger(42);
    linhas_.FieldByName("CODIGOEMPRESA").SetAsInteger(3);
    linhas_.FieldByName("CODIGOESTAB").SetAsInteger(2);
    linhas_.FieldByName("CODIGOPESSOA").SetAsInteger(144);
    linhas_.FieldByName("DATALCTOFIS").SetAsDateTime(EncodeDate(2026, 7, 10));
    linhas_.FieldByName("VALORIRRF").SetAsFloat(15);
    linhas_.FieldByName("VALORPIS").SetAsFloat(6.5);
    linhas_.FieldByName("CODIGOIMPOSTOPIS").SetAsInteger(5952);
    linhas_.Post();
    linhas_.First();
    cadastros_.AdicionarEstab(3, 2, {1, "11222333000181"});
    cadastros_.AdicionarPessoa(144, {"Ana Paula Rodrigues", {2, "11144477735"}});
  }

  TzClientDataSet linhas_;
  TCadastros cadastros_;
};

TEST_F(LinhaDeMovimento, ReadsNullsAsAbsentAndMissingColumnsAsZero) {
  const TLancamento lancamento = LancamentoDaLinha(linhas_, true, cadastros_).value();
  EXPECT_EQ(lancamento.Chave, 42);
  EXPECT_EQ(lancamento.InscricaoEstab.Numero, "11222333000181");
  EXPECT_EQ(lancamento.NomePessoa, "Ana Paula Rodrigues");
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
  EXPECT_EQ(MesInss(lancamento), (TMes{2026, 7}));
}

// As a join with ESTAB and PESSOA would, a posting of an establishment or a person not registered
// is left out: an establishment is the company's own, a person any company's.
TEST_F(LinhaDeMovimento, LeavesOutAPostingWhoseEstablishmentOrPersonIsNotRegistered) {
  struct Caso {
    const char* Nome;
    int32_t Empresa;
    int32_t Estab;
    int32_t Pessoa;
    bool Lido;
  };
  const Caso casos[] = {
      {"registered", 3, 2, 144, true},
      {"establishment_of_another_company", 4, 2, 144, false},
      {"unknown_establishment", 3, 9, 144, false},
      {"unknown_person", 3, 2, 145, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    linhas_.EmptyDataSet();
    linhas_.Append();
    linhas_.FieldByName("CODIGOEMPRESA").SetAsInteger(caso.Empresa);
    linhas_.FieldByName("CODIGOESTAB").SetAsInteger(caso.Estab);
    linhas_.FieldByName("CODIGOPESSOA").SetAsInteger(caso.Pessoa);
    linhas_.Post();
    linhas_.First();
    EXPECT_EQ(LancamentoDaLinha(linhas_, false, cadastros_).has_value(), caso.Lido);
  }
}

}  // namespace

}  // namespace retidos::conferencia
