#include "plugins/conferencia/leitura.h"

#include <string>

#include "retidos/plugin/data_services.h"

namespace retidos::conferencia {

namespace {

// Both statements name their columns alike; the tax columns keep the table's names.
constexpr const char* kColunasTributos =
    "BASECALCULOINSS, ALIQINSS, VALORINSS, BASECALCULOIRRF, ALIQIRRF, VALORIRRF, "
    "BASECALCULOISSQN, ALIQISSQN, VALORISSQN, BASECALCULOPIS, ALIQPIS, VALORPIS, "
    "BASECALCULOCOFINS, ALIQCOFINS, VALORCOFINS, BASECALCULOCSLL, ALIQCSLL, VALORCSLL, "
    "CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF, CODIGOIMPOSTOPIS, VARIACAOIMPOSTOPIS, "
    "CODIGOIMPOSTOCOFINS, VARIACAOIMPOSTOCOFINS, CODIGOIMPOSTOCSLL, VARIACAOIMPOSTOCSLL";

std::string SqlEntradas() {
  return std::string(
             "select L.CHAVELCTOFISENTRETIDO CHAVE, L.CODIGOESTAB, E.TIPOINSCR TIPOINSCRESTAB, "
             "E.INSCRFEDERAL INSCRESTAB, P.CODIGOPESSOA, P.NOMEPESSOA, P.TIPOINSCR, "
             "P.INSCRFEDERAL, L.DATALCTOFIS, L.DATAEMISSAO, L.VALORCONTABIL, ") +
         kColunasTributos +
         " from LCTOFISENTRETIDO L join ESTAB E on E.CODIGOEMPRESA = L.CODIGOEMPRESA and "
         "E.CODIGOESTAB = L.CODIGOESTAB join PESSOA P on P.CODIGOPESSOA = L.CODIGOPESSOA where " +
         CondicaoPeriodo("L.DATALCTOFIS") + " and L.CODIGOEMPRESA = :pCodigoEmpresa";
}

std::string SqlSaidas() {
  return std::string(
             "select L.CHAVELCTOFISSAI CHAVE, L.CODIGOESTAB, E.TIPOINSCR TIPOINSCRESTAB, "
             "E.INSCRFEDERAL INSCRESTAB, P.CODIGOPESSOA, P.NOMEPESSOA, P.TIPOINSCR, "
             "P.INSCRFEDERAL, L.DATALCTOFIS, S.VALORCONTABIL, BASECALCULOIRPJ, ALIQIRPJ, "
             "VALORIRPJ, ") +
         kColunasTributos +
         " from LCTOFISSAIRETIDO L join LCTOFISSAI S on S.CODIGOEMPRESA = L.CODIGOEMPRESA and "
         "S.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI join ESTAB E on E.CODIGOEMPRESA = "
         "L.CODIGOEMPRESA and E.CODIGOESTAB = L.CODIGOESTAB join PESSOA P on P.CODIGOPESSOA = "
         "S.CODIGOPESSOA where " +
         CondicaoPeriodo("L.DATALCTOFIS") + " and L.CODIGOEMPRESA = :pCodigoEmpresa";
}

double Numero(TzClientDataSet& dataset, const std::string& coluna) {
  const TField* campo = dataset.FindField(coluna);
  return campo == nullptr ? 0 : campo->AsFloat();
}

TValorTributo ValorDaLinha(TzClientDataSet& dataset, TTributo tributo) {
  const std::string nome(NomeTributo(tributo));
  TValorTributo valor;
  valor.Base = Numero(dataset, "BASECALCULO" + nome);
  valor.Aliquota = Numero(dataset, "ALIQ" + nome);
  valor.Valor = Numero(dataset, "VALOR" + nome);
  const TField* codigo = dataset.FindField("CODIGOIMPOSTO" + nome);
  if (codigo != nullptr && !codigo->IsNull()) {
    // A NULL variation is variation 0, as the tax-code selection takes an empty one.
    valor.Codigo = TCodigoImposto{codigo->AsInteger(),
                                  dataset.FieldByName("VARIACAOIMPOSTO" + nome).AsInteger()};
  }
  return valor;
}

TInscricao Inscricao(TzClientDataSet& dataset, const char* tipo, const char* numero) {
  return {dataset.FieldByName(tipo).AsInteger(), dataset.FieldByName(numero).AsString()};
}

}  // namespace

TLancamento LancamentoDaLinha(TzClientDataSet& dataset, bool entrada) {
  TLancamento lancamento;
  lancamento.Entrada = entrada;
  lancamento.Chave = dataset.FieldByName("CHAVE").AsLargeInt();
  lancamento.CodigoEstab = dataset.FieldByName("CODIGOESTAB").AsInteger();
  lancamento.InscricaoEstab = Inscricao(dataset, "TIPOINSCRESTAB", "INSCRESTAB");
  lancamento.CodigoPessoa = dataset.FieldByName("CODIGOPESSOA").AsInteger();
  lancamento.NomePessoa = dataset.FieldByName("NOMEPESSOA").AsString();
  lancamento.InscricaoPessoa = Inscricao(dataset, "TIPOINSCR", "INSCRFEDERAL");
  lancamento.DataLctoFis = dataset.FieldByName("DATALCTOFIS").AsDateTime();
  if (const TField* emissao = dataset.FindField("DATAEMISSAO");
      emissao != nullptr && !emissao->IsNull()) {
    lancamento.DataEmissao = emissao->AsDateTime();
  }
  lancamento.ValorContabil = dataset.FieldByName("VALORCONTABIL").AsFloat();
  for (const TTributo tributo : kTributos) {
    lancamento.Tributo(tributo) = ValorDaLinha(dataset, tributo);
  }
  return lancamento;
}

std::vector<TLancamento> TLeitorLancamentos::Ler(int32_t empresa, TDateTime dataInicial,
                                                 TDateTime dataFinal) {
  TSQLValues valores = ValoresPeriodo(dataInicial, dataFinal);
  valores.emplace_back(int64_t{empresa});
  if (dataset_) {
    RefreshSQL(*dataset_, valores, true);
  } else {
    dataset_ = ExecutarSQL(entradas_ ? SqlEntradas() : SqlSaidas(), valores);
  }
  std::vector<TLancamento> lancamentos;
  lancamentos.reserve(static_cast<size_t>(dataset_->RecordCount()));
  for (dataset_->First(); !dataset_->Eof(); dataset_->Next()) {
    lancamentos.push_back(LancamentoDaLinha(*dataset_, entradas_));
  }
  // The records hold what the models need: the rows go until the next company refills them.
  dataset_->EmptyDataSet();
  return lancamentos;
}

TEmpresa LerEmpresa(int32_t codigo) {
  const std::unique_ptr<TzClientDataSet> linha = ExecutarSQL(
      "select NOMEEMPRESA, TIPOINSCR, INSCRFEDERAL from EMPRESA where CODIGOEMPRESA = :Codigo",
      {TSQLValue(int64_t{codigo})});
  if (linha->IsEmpty()) throw Exception("Empresa " + IntToStr(codigo) + " não encontrada.");
  return {codigo, linha->FieldByName("NOMEEMPRESA").AsString(),
          Inscricao(*linha, "TIPOINSCR", "INSCRFEDERAL")};
}

}  // namespace retidos::conferencia
