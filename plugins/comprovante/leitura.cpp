/*
 * Reads the books through SQL and turns the rows into the statements' data. TLeitorRetencoes
 * composes the postings' statement and loads the beneficiaries once, when it is built;
 * Comprovantes then runs that statement for a company, matches each row to a beneficiary in memory
 * and feeds an accumulator, which yields the finished statements. The free functions read the
 * payer and the code descriptions and tell whether the books have the newer fields. That answer
 * has to be known first, because it decides which columns and tables the SQL may name.
 */
#include "plugins/comprovante/leitura.h"

#include <memory>
#include <optional>
#include <utility>

#include "plugins/common/colunas.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/taxes.h"

namespace retidos::comprovante {

namespace {

// The taxes of a statement in the order of TRetencao::Tributos.
constexpr std::array<WithheldTax, kTributosComCodigo> kTributos{
    WithheldTax::kIrrf, WithheldTax::kPis, WithheldTax::kCofins, WithheldTax::kCsll};

// A column of the books as statement text.
std::string Coluna(std::string_view nome) {
  // The copy to std::string lets a column name held as a view be joined to the SQL with +.
  return std::string(nome);
}

// The month of payment is that of DATAPAGAMENTO, or of the posting date where it is empty.
constexpr const char* kDataPagamento = "coalesce(L.DATAPAGAMENTO, L.DATALCTOFIS)";

// The persons of the kind asked for (pTipoBeneficiario).
std::string CondicaoTipo(TTipoBeneficiario tipo) {
  switch (tipo) {
    case TTipoBeneficiario::kCnpj:
      return "TIPOINSCR = 1";
    case TTipoBeneficiario::kCpf:
      return "TIPOINSCR = 2";
    case TTipoBeneficiario::kAmbos:
      break;
  }
  // Even for both kinds the condition stays, so persons whose TIPOINSCR is neither 1 nor 2 are
  // left out.
  return "TIPOINSCR in (1, 2)";
}

TBeneficiarios LerBeneficiarios(const TFiltroRetencoes& filtro) {
  std::string sql = "select CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL from PESSOA where " +
                    CondicaoTipo(filtro.Tipo);
  if (!filtro.Pessoas.empty()) {
    // The interval's text is appended right after the kind's condition and nothing here adds an
    // "and", so it has to bring its own connective. An empty list skips it and takes every person
    // of the kind.
    sql += FilterInterval({"CODIGOPESSOA"}, filtro.Pessoas,
                          TzpqTypeInclusionExV::Of(TzpqTypeInclusionEx::tieInclusao), 0, true, 1);
  }
  std::unique_ptr<TzClientDataSet> pessoas = ExecutarSQL(sql, {});
  // The fields are looked up once and read the current record as Next moves on; they belong to the
  // dataset and must not be used after it is gone.
  const TField& codigo = pessoas->FieldByName("CODIGOPESSOA");
  const TField& nome = pessoas->FieldByName("NOMEPESSOA");
  const TField& tipo = pessoas->FieldByName("TIPOINSCR");
  const TField& inscricao = pessoas->FieldByName("INSCRFEDERAL");
  TBeneficiarios beneficiarios;
  for (pessoas->First(); !pessoas->Eof(); pessoas->Next()) {
    beneficiarios.try_emplace(
        codigo.AsInteger(),
        TBeneficiario{codigo.AsInteger(), nome.AsString(), tipo.AsInteger(), inscricao.AsString()});
  }
  return beneficiarios;
}

// The company's postings of the year by key, which is the order their amounts are summed in. The
// beneficiary is not joined here: each row finds it among those read once for the run. Books of
// an older version have no payment date: the month is then the posting's.
std::string SqlRetencoes(bool comPagamento) {
  // Without the payment date the column is still selected, as a null under the same name:
  // TColunasRetencao finds it by name in both cases, and Ler falls back to the posting date.
  std::string sql = std::string("select L.CODIGOPESSOA, ") +
                    (comPagamento ? "L.DATAPAGAMENTO" : "null DATAPAGAMENTO") +
                    ", L.DATALCTOFIS, L.VALORCONTABIL, L." +
                    Coluna(ColumnsOf(WithheldTax::kInss).Amount);
  std::string retido;
  // Builds two texts in one pass: the amount and code columns of each tax, and the test that at
  // least one amount is not zero. INSS is not among kTributos, so a posting with INSS alone is not
  // read.
  for (const WithheldTax tributo : kTributos) {
    const WithheldTaxColumns& colunas = ColumnsOf(tributo);
    sql += ", L." + Coluna(colunas.Amount) + ", L." + Coluna(colunas.Code);
    retido += std::string(retido.empty() ? "" : " or ") + "L." + Coluna(colunas.Amount) + " <> 0";
  }
  // The parentheses around the "or" terms are needed because "and" binds tighter: without them, a
  // posting of another company or year with PIS withheld would match.
  return sql + " from LCTOFISENTRETIDO L where " +
         CondicaoPeriodo(comPagamento ? kDataPagamento : "L.DATALCTOFIS") +
         " and L.CODIGOEMPRESA = :pCodigoEmpresa and (" + retido +
         ") order by L.CHAVELCTOFISENTRETIDO";
}

// A null amount counts as zero, so it can be added to the sums.
double Numero(const TField& campo) {
  return campo.IsNull() ? 0 : campo.AsFloat();
}

// The statement's columns, looked up by name once per result: each row is read through them.
class TColunasRetencao {
 public:
  // The two arrays follow the order of kTributos, so index i means the same tax here, in the SQL
  // and in TRetencao::Tributos. The object holds references into the dataset and is valid only
  // while that lives.
  explicit TColunasRetencao(TzClientDataSet& linhas)
      : codigoPessoa_(linhas.FieldByName("CODIGOPESSOA")),
        dataPagamento_(linhas.FieldByName("DATAPAGAMENTO")),
        dataLctoFis_(linhas.FieldByName("DATALCTOFIS")),
        valorContabil_(linhas.FieldByName("VALORCONTABIL")),
        inss_(linhas.FieldByName(ColumnsOf(WithheldTax::kInss).Amount)) {
    for (size_t i = 0; i < kTributos.size(); ++i) {
      valores_[i] = &linhas.FieldByName(ColumnsOf(kTributos[i]).Amount);
      codigos_[i] = &linhas.FieldByName(ColumnsOf(kTributos[i]).Code);
    }
  }

  int32_t CodigoPessoa() const { return codigoPessoa_.AsInteger(); }

  // The posting of the current row.
  TRetencao Ler() const {
    TRetencao retencao;
    retencao.CodigoPessoa = CodigoPessoa();
    // The same fallback as in the SQL's period condition, so the month comes from the date that
    // selected the row. A posting of 28/12/2023 paid on 05/01/2024 belongs to January 2024;
    // without a payment date it belongs to December 2023.
    retencao.DataPagamento =
        dataPagamento_.IsNull() ? dataLctoFis_.AsDateTime() : dataPagamento_.AsDateTime();
    retencao.ValorContabil = Numero(valorContabil_);
    retencao.Inss = Numero(inss_);
    for (size_t i = 0; i < kTributos.size(); ++i) {
      TTributoRetido& tributo = retencao.Tributos[i];
      tributo.Valor = Numero(*valores_[i]);
      // A null code leaves the optional empty, which keeps the amount apart as "sem código"
      // instead of under a code 0.
      if (!codigos_[i]->IsNull()) tributo.Codigo = codigos_[i]->AsInteger();
    }
    return retencao;
  }

 private:
  const TField& codigoPessoa_;
  const TField& dataPagamento_;
  const TField& dataLctoFis_;
  const TField& valorContabil_;
  const TField& inss_;
  std::array<const TField*, kTributosComCodigo> valores_{};
  std::array<const TField*, kTributosComCodigo> codigos_{};
};

}  // namespace

// The beneficiaries are read from the member filtro_, since the parameter has already been moved
// from; this depends on filtro_ being declared before beneficiarios_.
TLeitorRetencoes::TLeitorRetencoes(TFiltroRetencoes filtro, bool comPagamento)
    : filtro_(std::move(filtro)),
      sql_(SqlRetencoes(comPagamento)),
      beneficiarios_(LerBeneficiarios(filtro_)) {}

std::vector<TComprovante> TLeitorRetencoes::Comprovantes(int32_t empresa) {
  // The values follow the order of the conditions in SqlRetencoes: the period first, then the
  // company.
  TSQLValues valores =
      ValoresPeriodo(EncodeDate(filtro_.Ano, 1, 1), EncodeDate(filtro_.Ano, 12, 31));
  valores.emplace_back(int64_t{empresa});
  TAcumuladorComprovantes acumulador;
  // The columns can only be looked up once a dataset is at hand, so the first row fills this; a
  // company without rows leaves it empty.
  std::optional<TColunasRetencao> colunas;  // the row's fields are the same for every row
  PercorrerSQL(sql_, valores, [&](TzClientDataSet& linha) {
    if (!colunas) colunas.emplace(linha);
    // Postings to persons outside the run's filter find no match and are skipped. The accumulator
    // keeps a pointer to the beneficiary found, which holds because beneficiarios_ does not change
    // after construction.
    const auto beneficiario = beneficiarios_.find(colunas->CodigoPessoa());
    if (beneficiario != beneficiarios_.end()) {
      acumulador.Somar(beneficiario->second, colunas->Ler());
    }
  });
  return acumulador.Comprovantes();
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
  // Older books have no REINFCONTRIBUINTE to query, so the responsible person stays empty; the
  // same happens below when the company has no row there.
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
    // try_emplace keeps the first row of a code, and the rows come by variation, so the lowest
    // variation with a description wins. If variation 1 of a code is null, 2 is "A" and 3 is "B",
    // the query drops the first and "A" stays.
    descricoes.try_emplace(impostos->FieldByName("CODIGOIMPOSTO").AsInteger(),
                           impostos->FieldByName("DESCRIMPOSTO").AsString());
  }
  return descricoes;
}

}  // namespace retidos::comprovante
