#include "plugins/comprovante/leitura.h"

#include "plugins/common/colunas.h"
#include "retidos/plugin/data_services.h"

namespace retidos::comprovante {

namespace {

// The taxes of a statement in the order of TRetencao::Tributos.
constexpr std::array<const char*, kTributosComCodigo> kTributos{"IRRF", "PIS", "COFINS", "CSLL"};

// The month of payment is that of DATAPAGAMENTO, or of the posting date where it is empty.
constexpr const char* kDataPagamento = "coalesce(L.DATAPAGAMENTO, L.DATALCTOFIS)";

std::string FiltroTipo(TTipoBeneficiario tipo) {
  switch (tipo) {
    case TTipoBeneficiario::kCnpj:
      return " and P.TIPOINSCR = 1";
    case TTipoBeneficiario::kCpf:
      return " and P.TIPOINSCR = 2";
    case TTipoBeneficiario::kAmbos:
      break;
  }
  return " and P.TIPOINSCR in (1, 2)";
}

// Books of an older version have no payment date: the month is then the posting's.
std::string SqlRetencoes(const TFiltroRetencoes& filtro, bool comPagamento) {
  std::string sql =
      std::string("select P.CODIGOPESSOA, P.NOMEPESSOA, P.TIPOINSCR, P.INSCRFEDERAL, ") +
      (comPagamento ? "L.DATAPAGAMENTO" : "null DATAPAGAMENTO") +
      ", L.DATALCTOFIS, L.VALORCONTABIL, L.VALORINSS";
  std::string retido;
  for (const char* tributo : kTributos) {
    sql += std::string(", L.VALOR") + tributo + ", L.CODIGOIMPOSTO" + tributo;
    retido += std::string(retido.empty() ? "" : " or ") + "L.VALOR" + tributo + " <> 0";
  }
  sql += " from LCTOFISENTRETIDO L join PESSOA P on P.CODIGOPESSOA = L.CODIGOPESSOA where " +
         CondicaoPeriodo(comPagamento ? kDataPagamento : "L.DATALCTOFIS") +
         " and L.CODIGOEMPRESA = :pCodigoEmpresa and (" + retido + ")" + FiltroTipo(filtro.Tipo);
  if (!filtro.Pessoas.empty()) {
    sql += FilterInterval({"P.CODIGOPESSOA"}, filtro.Pessoas,
                          TzpqTypeInclusionExV::Of(TzpqTypeInclusionEx::tieInclusao), 0, true, 1);
  }
  return sql + " order by P.NOMEPESSOA, P.CODIGOPESSOA, L.CHAVELCTOFISENTRETIDO";
}

double Numero(const TField& campo) {
  return campo.IsNull() ? 0 : campo.AsFloat();
}

TRetencao RetencaoDaLinha(TzClientDataSet& dataset) {
  TRetencao retencao;
  retencao.CodigoPessoa = dataset.FieldByName("CODIGOPESSOA").AsInteger();
  retencao.NomePessoa = dataset.FieldByName("NOMEPESSOA").AsString();
  retencao.TipoInscr = dataset.FieldByName("TIPOINSCR").AsInteger();
  retencao.Inscricao = dataset.FieldByName("INSCRFEDERAL").AsString();
  const TField& pagamento = dataset.FieldByName("DATAPAGAMENTO");
  retencao.DataPagamento =
      pagamento.IsNull() ? dataset.FieldByName("DATALCTOFIS").AsDateTime() : pagamento.AsDateTime();
  retencao.ValorContabil = Numero(dataset.FieldByName("VALORCONTABIL"));
  retencao.Inss = Numero(dataset.FieldByName("VALORINSS"));
  for (size_t i = 0; i < kTributos.size(); ++i) {
    TTributoRetido& tributo = retencao.Tributos[i];
    tributo.Valor = Numero(dataset.FieldByName(std::string("VALOR") + kTributos[i]));
    const TField& codigo = dataset.FieldByName(std::string("CODIGOIMPOSTO") + kTributos[i]);
    if (!codigo.IsNull()) tributo.Codigo = codigo.AsInteger();
  }
  return retencao;
}

}  // namespace

std::vector<TRetencao> TLeitorRetencoes::Ler(int32_t empresa) {
  TSQLValues valores =
      ValoresPeriodo(EncodeDate(filtro_.Ano, 1, 1), EncodeDate(filtro_.Ano, 12, 31));
  valores.emplace_back(int64_t{empresa});
  if (dataset_) {
    RefreshSQL(*dataset_, valores, true);
  } else {
    dataset_ = ExecutarSQL(SqlRetencoes(filtro_, comPagamento_), valores);
  }
  std::vector<TRetencao> retencoes;
  retencoes.reserve(static_cast<size_t>(dataset_->RecordCount()));
  for (dataset_->First(); !dataset_->Eof(); dataset_->Next()) {
    retencoes.push_back(RetencaoDaLinha(*dataset_));
  }
  dataset_->EmptyDataSet();
  return retencoes;
}

bool TemCamposReinf() {
  return plugins::TemColunas("LCTOFISENTRETIDO", {"DATAPAGAMENTO"});
}

TFontePagadora LerFontePagadora(int32_t empresa, bool comContato) {
  const TSQLValues codigo{TSQLValue(int64_t{empresa})};
  const std::unique_ptr<TzClientDataSet> linha = ExecutarSQL(
      "select NOMEEMPRESA, TIPOINSCR, INSCRFEDERAL from EMPRESA where CODIGOEMPRESA = :Codigo",
      codigo);
  if (linha->IsEmpty()) throw Exception("Empresa " + IntToStr(empresa) + " não encontrada.");
  TFontePagadora fonte{linha->FieldByName("NOMEEMPRESA").AsString(),
                       linha->FieldByName("TIPOINSCR").AsInteger(),
                       linha->FieldByName("INSCRFEDERAL").AsString(), ""};
  if (!comContato) return fonte;
  const std::unique_ptr<TzClientDataSet> contato = ExecutarSQL(
      "select NOMECONTATO from REINFCONTRIBUINTE where CODIGOEMPRESA = :Codigo", codigo);
  if (!contato->IsEmpty()) fonte.Responsavel = contato->FieldByName("NOMECONTATO").AsString();
  return fonte;
}

std::map<int32_t, std::string> LerDescricoes() {
  const std::unique_ptr<TzClientDataSet> impostos = ExecutarSQL(
      "select CODIGOIMPOSTO, DESCRIMPOSTO from IMPOSTO where DESCRIMPOSTO is not "
      "null order by CODIGOIMPOSTO, VARIACAOIMPOSTO",
      {});
  std::map<int32_t, std::string> descricoes;
  for (impostos->First(); !impostos->Eof(); impostos->Next()) {
    descricoes.try_emplace(impostos->FieldByName("CODIGOIMPOSTO").AsInteger(),
                           impostos->FieldByName("DESCRIMPOSTO").AsString());
  }
  return descricoes;
}

}  // namespace retidos::comprovante
