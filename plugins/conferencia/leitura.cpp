#include "plugins/conferencia/leitura.h"

#include <string>

#include "plugins/common/colunas.h"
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

TInscricao Inscricao(TzClientDataSet& dataset, const char* tipo, const char* numero) {
  return {dataset.FieldByName(tipo).AsInteger(), dataset.FieldByName(numero).AsString()};
}

// A column's number, 0 when the statement does not read it.
double Numero(const TField* campo) {
  return campo == nullptr ? 0 : campo->AsFloat();
}

// The column's date, empty when NULL or when the statement does not read it.
std::optional<TDateTime> DataOpcional(const TField* campo) {
  if (campo == nullptr || campo->IsNull()) return std::nullopt;
  return campo->AsDateTime();
}

// The columns of one tax; those a movement lacks are null.
struct TColunasTributo {
  const TField* Base = nullptr;
  const TField* Aliquota = nullptr;
  const TField* Valor = nullptr;
  const TField* Codigo = nullptr;
  const TField* Variacao = nullptr;

  TColunasTributo(TzClientDataSet& dataset, TTributo tributo) {
    const WithheldTaxColumns& colunas = ColunasTributo(tributo);
    Base = dataset.FindField(colunas.Base);
    Aliquota = dataset.FindField(colunas.Rate);
    Valor = dataset.FindField(colunas.Amount);
    if (colunas.Code.empty()) return;
    Codigo = dataset.FindField(colunas.Code);
    if (Codigo != nullptr) Variacao = &dataset.FieldByName(colunas.Variation);
  }

  TValorTributo Ler() const {
    TValorTributo valor;
    valor.Base = Numero(Base);
    valor.Aliquota = Numero(Aliquota);
    valor.Valor = Numero(Valor);
    if (Codigo != nullptr && !Codigo->IsNull()) {
      // A NULL variation is variation 0, as the tax-code selection takes an empty one.
      valor.Codigo = TCodigoImposto{Codigo->AsInteger(), Variacao->AsInteger()};
    }
    return valor;
  }
};

// The statement's columns, looked up by name once per result: each row is read through them.
class TColunasLancamento {
 public:
  explicit TColunasLancamento(TzClientDataSet& dataset)
      : chave_(dataset.FieldByName("CHAVE")),
        codigoEstab_(dataset.FieldByName("CODIGOESTAB")),
        tipoInscrEstab_(dataset.FieldByName("TIPOINSCRESTAB")),
        inscrEstab_(dataset.FieldByName("INSCRESTAB")),
        codigoPessoa_(dataset.FieldByName("CODIGOPESSOA")),
        nomePessoa_(dataset.FieldByName("NOMEPESSOA")),
        tipoInscr_(dataset.FieldByName("TIPOINSCR")),
        inscrFederal_(dataset.FieldByName("INSCRFEDERAL")),
        dataLctoFis_(dataset.FieldByName("DATALCTOFIS")),
        valorContabil_(dataset.FieldByName("VALORCONTABIL")),
        dataEmissao_(dataset.FindField("DATAEMISSAO")),
        dataPagamento_(dataset.FindField("DATAPAGAMENTO")),
        natureza_(dataset.FindField("NATUREZARENDIMENTO")),
        tributos_(ColunasTributos(dataset)) {}

  // The posting of the dataset's current row.
  TLancamento Ler(bool entrada) const {
    TLancamento lancamento;
    lancamento.Entrada = entrada;
    lancamento.Chave = chave_.AsLargeInt();
    lancamento.CodigoEstab = codigoEstab_.AsInteger();
    lancamento.InscricaoEstab = {tipoInscrEstab_.AsInteger(), inscrEstab_.AsString()};
    lancamento.CodigoPessoa = codigoPessoa_.AsInteger();
    lancamento.NomePessoa = nomePessoa_.AsString();
    lancamento.InscricaoPessoa = {tipoInscr_.AsInteger(), inscrFederal_.AsString()};
    lancamento.DataLctoFis = dataLctoFis_.AsDateTime();
    lancamento.DataEmissao = DataOpcional(dataEmissao_);
    lancamento.DataPagamento = DataOpcional(dataPagamento_);
    if (natureza_ != nullptr && !natureza_->IsNull()) {
      lancamento.NaturezaRendimento = natureza_->AsInteger();
    }
    lancamento.ValorContabil = valorContabil_.AsFloat();
    for (size_t i = 0; i < kTributos.size(); ++i) lancamento.Tributos[i] = tributos_[i].Ler();
    return lancamento;
  }

 private:
  static std::vector<TColunasTributo> ColunasTributos(TzClientDataSet& dataset) {
    std::vector<TColunasTributo> colunas;
    for (const TTributo tributo : kTributos) colunas.emplace_back(dataset, tributo);
    return colunas;
  }

  const TField& chave_;
  const TField& codigoEstab_;
  const TField& tipoInscrEstab_;
  const TField& inscrEstab_;
  const TField& codigoPessoa_;
  const TField& nomePessoa_;
  const TField& tipoInscr_;
  const TField& inscrFederal_;
  const TField& dataLctoFis_;
  const TField& valorContabil_;
  const TField* dataEmissao_;
  const TField* dataPagamento_;
  const TField* natureza_;
  std::vector<TColunasTributo> tributos_;  // in the order of kTributos
};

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
  return TColunasLancamento(dataset).Ler(entrada);
}

bool TLeitorLancamentos::ComPagamento() {
  if (!comPagamento_) {
    comPagamento_ =
        plugins::TemColunas("LCTOFISENTRETIDO", {"DATAPAGAMENTO", "NATUREZARENDIMENTO"});
  }
  return *comPagamento_;
}

TzClientDataSet& TLeitorLancamentos::Consultar(int32_t empresa, TDateTime dataInicial,
                                               TDateTime dataFinal) {
  const bool comPagamento = entradas_ && ComPagamento();
  TSQLValues valores = ValoresPeriodo(dataInicial, dataFinal);
  if (comPagamento) {
    const TSQLValues pagamento = ValoresPeriodo(dataInicial, dataFinal);
    valores.insert(valores.end(), pagamento.begin(), pagamento.end());
  }
  valores.emplace_back(int64_t{empresa});
  if (sql_.empty()) sql_ = entradas_ ? SqlEntradas(comPagamento) : SqlSaidas();
  dataset_ = ExecutarSQL(sql_, valores);
  return *dataset_;
}

void TLeitorLancamentos::Percorrer(int32_t empresa, TDateTime dataInicial, TDateTime dataFinal,
                                   const std::function<void(const TLancamento&)>& visitar) {
  TzClientDataSet& dataset = Consultar(empresa, dataInicial, dataFinal);
  const TColunasLancamento colunas(dataset);
  for (dataset.First(); !dataset.Eof(); dataset.Next()) {
    TLancamento lancamento = colunas.Ler(entradas_);
    RecortarPeriodo(lancamento, dataInicial, dataFinal);
    visitar(lancamento);
  }
  // What the models need is in their records: the rows go at once, so that one movement's rows
  // are held at a time (emptied, a dataset would keep their room until the next company).
  DestruirSQL(dataset_);
}

std::vector<TLancamento> TLeitorLancamentos::Ler(int32_t empresa, TDateTime dataInicial,
                                                 TDateTime dataFinal) {
  std::vector<TLancamento> lancamentos;
  // The query runs first: its rows say how many records to make room for.
  Percorrer(empresa, dataInicial, dataFinal, [&lancamentos, this](const TLancamento& lancamento) {
    if (lancamentos.empty()) lancamentos.reserve(static_cast<size_t>(dataset_->RecordCount()));
    lancamentos.push_back(lancamento);
  });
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
