// The movement statements of entries and exits, with the person and tax-code conditions.
#include <array>
#include <string>
#include <string_view>

#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/rtl.h"

namespace retidos::impostos_retidos {

namespace {

// Both statements keep the same order of columns: thirteen that describe the posting, then one
// group of base, rate and amount per tax from position 13 on. The period is the host's, on the
// posting date, then the company.
std::string SqlEntradas() {
  return std::string(
             "select LER.CODIGOESTAB ,LER.CHAVELCTOFISENTRETIDO CHAVELCTOFIS ,P.CODIGOPESSOA "
             ",P.NOMEPESSOA "
             ",P.SIGLAESTADO ,P.INSCRFEDERAL ,P.INSCRESTAD ,P.TIPOINSCR ,LER.NUMERONF "
             ",LER.ESPECIENF "
             ",LER.SERIENF ,LER.DATAEMISSAO DATALCTO ,LER.VALORCONTABIL ,LER.BASECALCULOINSS "
             ",LER.ALIQINSS "
             ",LER.VALORINSS ,LER.BASECALCULOIRRF ,LER.ALIQIRRF ,LER.VALORIRRF "
             ",LER.BASECALCULOISSQN "
             ",LER.ALIQISSQN ,LER.VALORISSQN ,LER.BASECALCULOPIS ,LER.ALIQPIS ,LER.VALORPIS "
             ",LER.BASECALCULOCOFINS ,LER.ALIQCOFINS ,LER.VALORCOFINS ,LER.BASECALCULOCSLL "
             ",LER.ALIQCSLL "
             ",LER.VALORCSLL from LCTOFISENTRETIDO LER join PESSOA P on LER.CODIGOPESSOA = "
             "P.CODIGOPESSOA "
             "where ") +
         CondicaoPeriodo("LER.DATALCTOFIS") + " and LER.CODIGOEMPRESA = :pCodigoEmpresa ";
}

std::string SqlSaidas() {
  return std::string(
             "select LSR.CODIGOESTAB ,LS.CHAVELCTOFISSAI CHAVELCTOFIS ,P.CODIGOPESSOA "
             ",P.NOMEPESSOA "
             ",P.INSCRFEDERAL ,P.INSCRESTAD ,P.TIPOINSCR ,P.SIGLAESTADO ,LS.NUMERONF ,LS.ESPECIENF "
             ",LS.SERIENF ,LS.DATALCTOFIS DATALCTO ,LS.VALORCONTABIL ,LSR.BASECALCULOINSS "
             ",LSR.ALIQINSS "
             ",LSR.VALORINSS ,LSR.BASECALCULOIRPJ ,LSR.ALIQIRPJ ,LSR.VALORIRPJ "
             ",LSR.BASECALCULOIRRF "
             ",LSR.ALIQIRRF ,LSR.VALORIRRF ,LSR.BASECALCULOISSQN ,LSR.ALIQISSQN ,LSR.VALORISSQN "
             ",LSR.BASECALCULOPIS ,LSR.ALIQPIS ,LSR.VALORPIS ,LSR.BASECALCULOCOFINS "
             ",LSR.ALIQCOFINS "
             ",LSR.VALORCOFINS ,LSR.BASECALCULOCSLL ,LSR.ALIQCSLL ,LSR.VALORCSLL from "
             "LCTOFISSAIRETIDO LSR "
             "join LCTOFISSAI LS on LS.CODIGOEMPRESA = LSR.CODIGOEMPRESA and LS.CHAVELCTOFISSAI = "
             "LSR.CHAVELCTOFISSAI join PESSOA P on P.CODIGOPESSOA = LS.CODIGOPESSOA where ") +
         CondicaoPeriodo("LSR.DATALCTOFIS") + " and LSR.CODIGOEMPRESA = :pCodigoEmpresa ";
}

// The taxes that carry a tax code, in the order of their pieces in the condition.
struct TFiltroCodigo {
  int32_t Codigo;  // in pImposto
  std::string_view ColunaCodigo;
  std::string_view ColunaVariacao;
};

constexpr std::array<TFiltroCodigo, 4> kFiltrosCodigo{{
    {3, "CODIGOIMPOSTOIRRF", "VARIACAOIMPOSTOIRRF"},
    {8, "CODIGOIMPOSTOCSLL", "VARIACAOIMPOSTOCSLL"},
    {6, "CODIGOIMPOSTOPIS", "VARIACAOIMPOSTOPIS"},
    {7, "CODIGOIMPOSTOCOFINS", "VARIACAOIMPOSTOCOFINS"},
}};

// Appends "alias.coluna = " and the SQL literal of the value.
void AcrescentarComparacao(std::string& texto, std::string_view alias, std::string_view coluna,
                           int32_t valor) {
  texto.append(alias).append(".").append(coluna).append(" = ");
  texto += ValorParaSQL(valor, TFieldType::ftInteger);
}

}  // namespace

// A user's selection reaches the statement only through the interval builder, a tax code only as
// an integer literal.
std::string TVaroORRelacaoImpostoRetido::MontarSQLMovimento() {
  const bool entradas = FTipoMovimento == "A";
  const std::string_view alias = entradas ? "LER" : "LSR";
  std::string sql = entradas ? SqlEntradas() : SqlSaidas();

  const std::string pessoas = Trim(Rep->RepParam("pCodigoPessoa"));
  if (!pessoas.empty()) {
    sql += FilterInterval({"P.CodigoPessoa"}, pessoas,
                          TzpqTypeInclusionExV::Of(TzpqTypeInclusionEx::tieInclusao), 0, true, 1);
  }
  bool codigoInformado = !Trim(Rep->RepParam("pCodigoImposto")).empty();
  if (!codigoInformado) codigoInformado = !Trim(Rep->RepParam("pVariacaoImposto")).empty();
  if (codigoInformado) sql += MontarFiltroImposto(alias);
  return sql;
}

std::string TVaroORRelacaoImpostoRetido::MontarFiltroImposto(std::string_view alias) {
  // Taken as read, without trimming: a text that is not an integer counts as 0.
  const int32_t codigo = StrToIntDef(Rep->RepParam("pCodigoImposto"), 0);
  const int32_t variacao = StrToIntDef(Rep->RepParam("pVariacaoImposto"), 0);
  std::string pecas;
  for (const TFiltroCodigo& filtro : kFiltrosCodigo) {
    if (!ImpostoSelecionado(filtro.Codigo)) continue;
    pecas += " or (";
    AcrescentarComparacao(pecas, alias, filtro.ColunaCodigo, codigo);
    pecas += " and ";
    AcrescentarComparacao(pecas, alias, filtro.ColunaVariacao, variacao);
    pecas += ")";
  }
  if (pecas.empty()) return std::string();
  // The first piece loses its leading " or ".
  return " and (" + pecas.substr(4) + ")";
}

}  // namespace retidos::impostos_retidos
