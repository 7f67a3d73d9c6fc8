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

// With the payment date, an entry of the period is one posted or paid in it.
std::string SqlEntradas(bool comPagamento) {
  return std::string(
             "select L.CHAVELCTOFISENTRETIDO CHAVE, L.CODIGOESTAB, E.TIPOINSCR TIPOINSCRESTAB, "
             "E.INSCRFEDERAL INSCRESTAB, P.CODIGOPESSOA, P.NOMEPESSOA, P.TIPOINSCR, "
             "P.INSCRFEDERAL, L.DATALCTOFIS, L.DATAEMISSAO, L.VALORCONTABIL, ") +
         (comPagamento ? "L.DATAPAGAMENTO, L.NATUREZARENDIMENTO, " : "") + kColunasTributos +
         " from LCTOFISENTRETIDO L join ESTAB E on E.CODIGOEMPRESA = L.CODIGOEMPRESA and "
         "E.CODIGOESTAB = L.CODIGOESTAB join PESSOA P on P.CODIGOPESSOA = L.CODIGOPESSOA where " +
         (comPagamento ? "((" + CondicaoPeriodo("L.DATALCTOFIS") + ") or (" +
                             CondicaoPeriodo("L.DATAPAGAMENTO") + "))"
                       : CondicaoPeriodo("L.DATALCTOFIS")) +
         " and L.CODIGOEMPRESA = :pCodigoEmpresa";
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

double Numero(TzClientDataSet& dataset, std::string_view coluna) {
  const TField* campo = dataset.FindField(coluna);
  return campo == nullptr ? 0 : campo->AsFloat();
}

TValorTributo ValorDaLinha(TzClientDataSet& dataset, TTributo tributo) {
  const WithheldTaxColumns& colunas = ColunasTributo(tributo);
  TValorTributo valor;
  valor.Base = Numero(dataset, colunas.Base);
  valor.Aliquota = Numero(dataset, colunas.Rate);
  valor.Valor = Numero(dataset, colunas.Amount);
  const TField* codigo = colunas.Code.empty() ? nullptr : dataset.FindField(colunas.Code);
  if (codigo != nullptr && !codigo->IsNull()) {
    // A NULL variation is variation 0, as the tax-code selection takes an empty one.
    valor.Codigo =
        TCodigoImposto{codigo->AsInteger(), dataset.FieldByName(colunas.Variation).AsInteger()};
  }
  return valor;
}

TInscricao Inscricao(TzClientDataSet& dataset, const char* tipo, const char* numero) {
  return {dataset.FieldByName(tipo).AsInteger(), dataset.FieldByName(numero).AsString()};
}

// The column's date, empty when NULL or when the statement does not read it.
std::optional<TDateTime> DataOpcional(TzClientDataSet& dataset, const char* coluna) {
  const TField* campo = dataset.FindField(coluna);
  if (campo == nullptr || campo->IsNull()) return std::nullopt;
  return campo->AsDateTime();
}

// As the statement's period condition: a date with a time of day belongs to its day.
bool NoPeriodo(TDateTime data, TDateTime dataInicial, TDateTime dataFinal) {
  return data >= dataInicial && data < dataFinal + 1;
}

// Clears the taxes of the posting that belong to another period.
void RecortarPeriodo(TLancamento& lancamento, TDateTime dataInicial, TDateTime dataFinal) {
  const bool lancado = NoPeriodo(lancamento.DataLctoFis, dataInicial, dataFinal);
  const bool pago =
      NoPeriodo(lancamento.DataPagamento.value_or(lancamento.DataLctoFis), dataInicial, dataFinal);
  for (const TTributo tributo : kTributos) {
    if (!(SegueOPagamento(tributo) ? pago : lancado)) lancamento.Tributo(tributo) = {};
  }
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
  lancamento.DataEmissao = DataOpcional(dataset, "DATAEMISSAO");
  lancamento.DataPagamento = DataOpcional(dataset, "DATAPAGAMENTO");
  if (const TField* natureza = dataset.FindField("NATUREZARENDIMENTO");
      natureza != nullptr && !natureza->IsNull()) {
    lancamento.NaturezaRendimento = natureza->AsInteger();
  }
  lancamento.ValorContabil = dataset.FieldByName("VALORCONTABIL").AsFloat();
  for (const TTributo tributo : kTributos) {
    lancamento.Tributo(tributo) = ValorDaLinha(dataset, tributo);
  }
  return lancamento;
}

bool TLeitorLancamentos::ComPagamento() {
  if (!comPagamento_) {
    const std::unique_ptr<TzClientDataSet> colunas =
        ExecutarSQL("select * from LCTOFISENTRETIDO where 1 = 0", {});
    comPagamento_ = colunas->FindField("DATAPAGAMENTO") != nullptr &&
                    colunas->FindField("NATUREZARENDIMENTO") != nullptr;
  }
  return *comPagamento_;
}

std::vector<TLancamento> TLeitorLancamentos::Ler(int32_t empresa, TDateTime dataInicial,
                                                 TDateTime dataFinal) {
  const bool comPagamento = entradas_ && ComPagamento();
  TSQLValues valores = ValoresPeriodo(dataInicial, dataFinal);
  if (comPagamento) {
    const TSQLValues pagamento = ValoresPeriodo(dataInicial, dataFinal);
    valores.insert(valores.end(), pagamento.begin(), pagamento.end());
  }
  valores.emplace_back(int64_t{empresa});
  if (dataset_) {
    RefreshSQL(*dataset_, valores, true);
  } else {
    dataset_ = ExecutarSQL(entradas_ ? SqlEntradas(comPagamento) : SqlSaidas(), valores);
  }
  std::vector<TLancamento> lancamentos;
  lancamentos.reserve(static_cast<size_t>(dataset_->RecordCount()));
  for (dataset_->First(); !dataset_->Eof(); dataset_->Next()) {
    lancamentos.push_back(LancamentoDaLinha(*dataset_, entradas_));
    RecortarPeriodo(lancamentos.back(), dataInicial, dataFinal);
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
