/*
 * Reads the withheld-tax postings of a period, entries or exits, and hands them one at a time to a
 * visitor. Establishments and persons come from lookup maps, so each row is completed in memory
 * without joining their tables. The reader finds out whether the payment columns exist, builds the
 * statement and its values from that answer, resolves the columns on the first row and clears the
 * taxes outside the period before the visitor sees a posting. For several companies it first
 * counts rows, to choose between one statement per company and a single one for all. Statement and
 * values are built apart and must keep the same order of conditions.
 */
#include "plugins/conferencia/leitura.h"

#include <string>
#include <unordered_set>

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

// The company's rows, through the index on company and date, or those of every company.
std::string CondicaoEmpresa(bool todas) {
  // Without this condition the statement has no company parameter either, so the value list must
  // not carry one and the caller has to drop the companies it did not ask for.
  return todas ? std::string() : " and L.CODIGOEMPRESA = :pCodigoEmpresa";
}

// With the payment date, an entry of the period is one posted or paid in it.
std::string CondicaoEntradas(bool comPagamento) {
  // The outer parentheses keep the alternative whole when CondicaoEmpresa appends its "and";
  // without them, postings of other companies dated in the period would match too. The period
  // condition stands here twice, so its values are supplied twice.
  return comPagamento ? "((" + CondicaoPeriodo("L.DATALCTOFIS") + ") or (" +
                            CondicaoPeriodo("L.DATAPAGAMENTO") + "))"
                      : CondicaoPeriodo("L.DATALCTOFIS");
}

// The payment columns are named only when the books have them. Otherwise TColunasLancamento finds
// no such fields and leaves the payment date and the natureza empty.
std::string SqlEntradas(bool comPagamento, bool todas) {
  return std::string(
             "select L.CODIGOEMPRESA, L.CHAVELCTOFISENTRETIDO CHAVE, L.CODIGOESTAB, "
             "L.CODIGOPESSOA, L.DATALCTOFIS, L.DATAEMISSAO, L.VALORCONTABIL, ") +
         (comPagamento ? "L.DATAPAGAMENTO, L.NATUREZARENDIMENTO, " : "") + kColunasTributos +
         " from LCTOFISENTRETIDO L where " + CondicaoEntradas(comPagamento) +
         CondicaoEmpresa(todas);
}

// An exit's person and accounting value are in its fiscal document (LCTOFISSAI).
std::string SqlSaidas(bool todas) {
  // Only this statement reads the IRPJ columns, so the IRPJ of an entry stays at zero.
  return std::string(
             "select L.CODIGOEMPRESA, L.CHAVELCTOFISSAI CHAVE, L.CODIGOESTAB, S.CODIGOPESSOA, "
             "L.DATALCTOFIS, S.VALORCONTABIL, BASECALCULOIRPJ, ALIQIRPJ, VALORIRPJ, ") +
         kColunasTributos +
         " from LCTOFISSAIRETIDO L join LCTOFISSAI S on S.CODIGOEMPRESA = L.CODIGOEMPRESA and "
         "S.CHAVELCTOFISSAI = L.CHAVELCTOFISSAI where " +
         CondicaoPeriodo("L.DATALCTOFIS") + CondicaoEmpresa(todas);
}

// Repeats the conditions of the reading statements in the same order, so that ValoresDoPeriodo
// followed by the company serves both.
std::string SqlContagem(bool entradas, bool comPagamento) {
  return entradas ? "select count(*) as N from LCTOFISENTRETIDO L where " +
                        CondicaoEntradas(comPagamento) + CondicaoEmpresa(false)
                  : "select count(*) as N from LCTOFISSAIRETIDO L where " +
                        CondicaoPeriodo("L.DATALCTOFIS") + CondicaoEmpresa(false);
}

int64_t Contar(const std::string& sql, const TSQLValues& valores) {
  int64_t contagem = 0;
  PercorrerSQL(sql, valores,
               [&contagem](TzClientDataSet& linha) { contagem = linha.Fields(0).AsLargeInt(); });
  return contagem;
}

// Packs both codes into one map key, the company in the upper 32 bits: company 2 with
// establishment 5 gives 2 × 4294967296 + 5 = 8589934597. The cast through uint32_t keeps a
// negative establishment code from overwriting the company's bits.
int64_t ChaveEstab(int32_t empresa, int32_t estab) {
  return (static_cast<int64_t>(empresa) << 32) | static_cast<uint32_t>(estab);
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
    // A tax whose books have no code column keeps both pointers null. Where the code is read the
    // variation is required as well, so Ler may use Variacao whenever Codigo is set.
    if (colunas.Code.empty()) return;
    Codigo = dataset.FindField(colunas.Code);
    if (Codigo != nullptr) Variacao = &dataset.FieldByName(colunas.Variation);
  }

  TValorTributo Ler() const {
    TValorTributo valor;
    valor.Base = Numero(Base);
    valor.Aliquota = Numero(Aliquota);
    valor.Valor = Numero(Valor);
    // A NULL code leaves the optional empty, which is how the models tell a missing code from a
    // code of 0.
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
  // The fields belong to the dataset, so this object must not be used after it is gone. Columns a
  // posting cannot do without go through FieldByName; those that may be absent go through
  // FindField and are checked for null at each use.
  explicit TColunasLancamento(TzClientDataSet& dataset)
      : empresa_(dataset.FindField("CODIGOEMPRESA")),
        chave_(dataset.FieldByName("CHAVE")),
        codigoEstab_(dataset.FieldByName("CODIGOESTAB")),
        codigoPessoa_(dataset.FieldByName("CODIGOPESSOA")),
        dataLctoFis_(dataset.FieldByName("DATALCTOFIS")),
        valorContabil_(dataset.FieldByName("VALORCONTABIL")),
        dataEmissao_(dataset.FindField("DATAEMISSAO")),
        dataPagamento_(dataset.FindField("DATAPAGAMENTO")),
        natureza_(dataset.FindField("NATUREZARENDIMENTO")),
        tributos_(ColunasTributos(dataset)) {}

  // The company of the current row (0 when the statement does not read it).
  int32_t Empresa() const { return empresa_ == nullptr ? 0 : empresa_->AsInteger(); }

  // The posting of the dataset's current row; none when its establishment or person is not
  // registered (as a join with ESTAB and PESSOA would leave it out).
  std::optional<TLancamento> Ler(bool entrada, const TCadastros& cadastros) const {
    const int32_t codigoEstab = codigoEstab_.AsInteger();
    const int32_t codigoPessoa = codigoPessoa_.AsInteger();
    // The establishment is looked up under the row's own company, since its code alone does not
    // identify it. A statement that leaves CODIGOEMPRESA out searches under company 0.
    const TInscricao* estab = cadastros.Estab(Empresa(), codigoEstab);
    const TPessoa* pessoa = cadastros.Pessoa(codigoPessoa);
    if (estab == nullptr || pessoa == nullptr) return std::nullopt;
    TLancamento lancamento;
    lancamento.Entrada = entrada;
    lancamento.Chave = chave_.AsLargeInt();
    lancamento.CodigoEstab = codigoEstab;
    lancamento.InscricaoEstab = *estab;
    lancamento.CodigoPessoa = codigoPessoa;
    lancamento.NomePessoa = pessoa->Nome;
    lancamento.InscricaoPessoa = pessoa->Inscricao;
    lancamento.DataLctoFis = dataLctoFis_.AsDateTime();
    lancamento.DataEmissao = DataOpcional(dataEmissao_);
    lancamento.DataPagamento = DataOpcional(dataPagamento_);
    if (natureza_ != nullptr && !natureza_->IsNull()) {
      lancamento.NaturezaRendimento = natureza_->AsInteger();
    }
    lancamento.ValorContabil = valorContabil_.AsFloat();
    // Both arrays follow kTributos, whose order is also that of the enum, so index i is the same
    // tax on either side.
    for (size_t i = 0; i < kTributos.size(); ++i) lancamento.Tributos[i] = tributos_[i].Ler();
    return lancamento;
  }

 private:
  static std::vector<TColunasTributo> ColunasTributos(TzClientDataSet& dataset) {
    std::vector<TColunasTributo> colunas;
    for (const TTributo tributo : kTributos) colunas.emplace_back(dataset, tributo);
    return colunas;
  }

  const TField* empresa_;
  const TField& chave_;
  const TField& codigoEstab_;
  const TField& codigoPessoa_;
  const TField& dataLctoFis_;
  const TField& valorContabil_;
  const TField* dataEmissao_;
  const TField* dataPagamento_;
  const TField* natureza_;
  std::vector<TColunasTributo> tributos_;  // in the order of kTributos
};

// As the statement's period condition: a date with a time of day belongs to its day.
bool NoPeriodo(TDateTime data, TDateTime dataInicial, TDateTime dataFinal) {
  // The end is exclusive and one day later: with a final date of 45000, a value of 45000.75 (18:00
  // that day) is inside and 45001 is outside.
  return data >= dataInicial && data < dataFinal + 1;
}

// Clears the taxes of the posting that belong to another period.
void RecortarPeriodo(TLancamento& lancamento, TDateTime dataInicial, TDateTime dataFinal) {
  // An entry can be selected by either of its dates, so each tax is tested by the date it follows.
  // Posted on 30 January and paid on 5 February, it keeps INSS and ISSQN in a January run, and
  // IRRF, PIS, COFINS and CSLL in a February run. Together the two runs take each tax once.
  const bool lancado = NoPeriodo(lancamento.DataLctoFis, dataInicial, dataFinal);
  // With no payment date both tests use the posting date and give the same answer.
  const bool pago =
      NoPeriodo(lancamento.DataPagamento.value_or(lancamento.DataLctoFis), dataInicial, dataFinal);
  for (const TTributo tributo : kTributos) {
    // Resetting the whole value also drops its base, rate and code, so Retido() is false and no
    // code is left without an amount.
    if (!(SegueOPagamento(tributo) ? pago : lancado)) lancamento.Tributo(tributo) = {};
  }
}

}  // namespace

TCadastros TCadastros::Ler() {
  TCadastros cadastros;
  // Loads the establishments of every company, not just those of the run, so one set of maps
  // serves whichever companies are read later.
  PercorrerSQL("select CODIGOEMPRESA, CODIGOESTAB, TIPOINSCR, INSCRFEDERAL from ESTAB", {},
               [&cadastros](TzClientDataSet& linha) {
                 cadastros.AdicionarEstab(linha.Fields(0).AsInteger(), linha.Fields(1).AsInteger(),
                                          Inscricao(linha, "TIPOINSCR", "INSCRFEDERAL"));
               });
  PercorrerSQL("select CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL from PESSOA", {},
               [&cadastros](TzClientDataSet& linha) {
                 cadastros.AdicionarPessoa(
                     linha.Fields(0).AsInteger(),
                     {linha.Fields(1).AsString(), Inscricao(linha, "TIPOINSCR", "INSCRFEDERAL")});
               });
  return cadastros;
}

void TCadastros::AdicionarEstab(int32_t empresa, int32_t estab, TInscricao inscricao) {
  // A repeated key replaces the earlier registration instead of being ignored.
  estabs_.insert_or_assign(ChaveEstab(empresa, estab), std::move(inscricao));
}

void TCadastros::AdicionarPessoa(int32_t codigo, TPessoa pessoa) {
  pessoas_.insert_or_assign(codigo, std::move(pessoa));
}

const TInscricao* TCadastros::Estab(int32_t empresa, int32_t estab) const {
  const auto encontrado = estabs_.find(ChaveEstab(empresa, estab));
  // The pointer leads into the map itself. Adding other entries does not move it, but it ends with
  // the map, and so Ler copies what it needs into the posting.
  return encontrado == estabs_.end() ? nullptr : &encontrado->second;
}

const TPessoa* TCadastros::Pessoa(int32_t codigo) const {
  const auto encontrado = pessoas_.find(codigo);
  return encontrado == pessoas_.end() ? nullptr : &encontrado->second;
}

std::optional<TLancamento> LancamentoDaLinha(TzClientDataSet& dataset, bool entrada,
                                             const TCadastros& cadastros) {
  // Looks up all the columns again on each call, which suits a single row; TLeitorLancamentos::Ler
  // keeps them across rows instead. The posting comes back with all its taxes, not cut to a
  // period.
  return TColunasLancamento(dataset).Ler(entrada, cadastros);
}

bool TLeitorLancamentos::ComPagamento() {
  // Asked once per reader and remembered, so statement and values cannot disagree about the
  // payment condition. For exits the answer is false without consulting the table's columns.
  if (!comPagamento_) {
    comPagamento_ = entradas_ && plugins::TemColunas("LCTOFISENTRETIDO",
                                                     {"DATAPAGAMENTO", "NATUREZARENDIMENTO"});
  }
  return *comPagamento_;
}

TSQLValues TLeitorLancamentos::ValoresDoPeriodo(TDateTime dataInicial, TDateTime dataFinal) {
  TSQLValues valores = ValoresPeriodo(dataInicial, dataFinal);
  // The second copy of the period fills the payment-date condition of CondicaoEntradas. Callers
  // that filter by company append its code after this, because that condition closes the
  // statement.
  if (ComPagamento()) {
    const TSQLValues pagamento = ValoresPeriodo(dataInicial, dataFinal);
    valores.insert(valores.end(), pagamento.begin(), pagamento.end());
  }
  return valores;
}

void TLeitorLancamentos::Ler(const std::string& sql, const TSQLValues& valores,
                             TDateTime dataInicial, TDateTime dataFinal,
                             const TVisitanteEmpresas& visitar) const {
  std::optional<TColunasLancamento> colunas;  // of the first row: every row has the same fields
  PercorrerSQL(sql, valores, [&](TzClientDataSet& linha) {
    // Waits for the first row because the fields exist only once the statement has run; an empty
    // result never builds the columns.
    if (!colunas) colunas.emplace(linha);
    std::optional<TLancamento> lancamento = colunas->Ler(entradas_, cadastros_);
    if (!lancamento) return;
    // The visitor still receives a posting left with no withheld tax, so it has to test the
    // amounts itself.
    RecortarPeriodo(*lancamento, dataInicial, dataFinal);
    visitar(colunas->Empresa(), *lancamento);
  });
}

void TLeitorLancamentos::Percorrer(int32_t empresa, TDateTime dataInicial, TDateTime dataFinal,
                                   const TVisitante& visitar) {
  const bool comPagamento = ComPagamento();
  TSQLValues valores = ValoresDoPeriodo(dataInicial, dataFinal);
  // Must come last, after one or two copies of the period, to match the place of the company
  // condition.
  valores.emplace_back(int64_t{empresa});
  Ler(entradas_ ? SqlEntradas(comPagamento, false) : SqlSaidas(false), valores, dataInicial,
      dataFinal, [&visitar](int32_t, const TLancamento& lancamento) { visitar(lancamento); });
}

bool TLeitorLancamentos::LerTabelaInteira(const std::vector<int32_t>& empresas,
                                          TDateTime dataInicial, TDateTime dataFinal) {
  // Reads no postings, only decides: it weighs the rows the companies have in the period against
  // all the rows of the table.
  const std::string contagem = SqlContagem(entradas_, ComPagamento());
  int64_t dasEmpresas = 0;
  for (const int32_t empresa : empresas) {
    TSQLValues valores = ValoresDoPeriodo(dataInicial, dataFinal);
    valores.emplace_back(int64_t{empresa});
    dasEmpresas += Contar(contagem, valores);
  }
  const int64_t daTabela = Contar(entradas_ ? "select count(*) as N from LCTOFISENTRETIDO"
                                            : "select count(*) as N from LCTOFISSAIRETIDO",
                                  {});
  // Reading for all companies at once is chosen from a third of the table upwards: 100 rows of 300
  // qualify (300 >= 300), 99 do not (297 < 300). The first test keeps an empty table, where 0 >= 0
  // would hold, on the path by company.
  return dasEmpresas > 0 && 3 * dasEmpresas >= daTabela;
}

void TLeitorLancamentos::PercorrerEmpresas(const std::vector<int32_t>& empresas,
                                           TDateTime dataInicial, TDateTime dataFinal,
                                           const TVisitanteEmpresas& visitar) {
  // The two paths differ in order: this one finishes a company before starting the next, while the
  // single statement asks for no order and may mix companies. A visitor must therefore keep its
  // state by company.
  if (!LerTabelaInteira(empresas, dataInicial, dataFinal)) {
    for (const int32_t empresa : empresas) {
      Percorrer(empresa, dataInicial, dataFinal,
                [&](const TLancamento& lancamento) { visitar(empresa, lancamento); });
    }
    return;
  }
  const std::unordered_set<int32_t> daExecucao(empresas.begin(), empresas.end());
  // The values hold the period alone, since the statement for all companies has no company
  // parameter.
  Ler(entradas_ ? SqlEntradas(ComPagamento(), true) : SqlSaidas(true),
      ValoresDoPeriodo(dataInicial, dataFinal), dataInicial, dataFinal,
      [&](int32_t empresa, const TLancamento& lancamento) {
        // The statement also returns companies outside the run; the set drops them here at
        // constant cost per row.
        if (daExecucao.contains(empresa)) visitar(empresa, lancamento);
      });
}

TEmpresa LerEmpresa(int32_t codigo) {
  const std::unique_ptr<TzClientDataSet> linha = ExecutarSQL(
      "select NOMEEMPRESA, TIPOINSCR, INSCRFEDERAL from EMPRESA where CODIGOEMPRESA = :Codigo",
      {TSQLValue(int64_t{codigo})});
  // Stops here because the fields of an empty result have no row to be read from.
  if (linha->IsEmpty()) throw Exception("Empresa " + IntToStr(codigo) + " não encontrada.");
  return {codigo, linha->FieldByName("NOMEEMPRESA").AsString(),
          Inscricao(*linha, "TIPOINSCR", "INSCRFEDERAL")};
}

}  // namespace retidos::conferencia
