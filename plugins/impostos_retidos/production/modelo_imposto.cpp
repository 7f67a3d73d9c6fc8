// One tax break of the listing broken by tax: header, posting and person lines (model 1), person
// totals and the break total.
#include <string>

#include "plugins/impostos_retidos/production/contexto_movimento.h"
#include "plugins/impostos_retidos/production/formatos.h"
#include "plugins/impostos_retidos/report/layout_relatorio.h"
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/data_services.h"

namespace retidos::impostos_retidos {

namespace {

// The person's registrations, before the first of its postings in a row of postings.
void ImprimirInformacaoPessoa(TContextoMovimento& contexto) {
  TVaroORRelacaoImpostoRetido& relatorio = contexto.Relatorio;
  TzClientDataSet& movimento = contexto.Movimento;
  const double pessoa = movimento.Fields(relatorio.ix_CODIGOPESSOA).AsFloat();
  if (pessoa == contexto.UltimaPessoa) return;
  contexto.UltimaPessoa = pessoa;
  TzrwReport& rep = *relatorio.Rep;
  rep.RepParam(campo::kInfoPessoa, TextoPessoa(relatorio, movimento, "  "));
  rep.RepParam(
      campo::kInscrFederal,
      FormatarInscrFederal(TipoInscrFederalDe(movimento.Fields(relatorio.ix_TIPOINSCR).AsInteger()),
                           movimento.Fields(relatorio.ix_INSCRFEDERAL).AsString(), true));
  rep.RepParam(campo::kInscrEstadual,
               FormatarInscricaoEstadual(movimento.Fields(relatorio.ix_INSCRESTADUAL).AsString()));
  rep.RepPrintSection(secao::kDadosPessoa);
}

void ImprimirLinhaLancamento(TContextoMovimento& contexto) {
  TVaroORRelacaoImpostoRetido& relatorio = contexto.Relatorio;
  TzClientDataSet& movimento = contexto.Movimento;
  TzrwReport& rep = *relatorio.Rep;
  rep.RepParam(campo::kChaveLctoFis, movimento.Fields(relatorio.ix_CHAVELCTOFIS).AsString());
  if (relatorio.FIncluirDadosPessoa) {
    ImprimirInformacaoPessoa(contexto);
    rep.RepParam(campo::kCodigoPessoa, "");
  } else {
    rep.RepParam(campo::kCodigoPessoa, TextoPessoa(relatorio, movimento, "  "));
  }
  rep.RepParam(campo::kDataLctoFis, movimento.Fields(relatorio.ix_DATALCTO).AsString());
  rep.RepParam(campo::kNumeroNF, movimento.Fields(relatorio.ix_NUMERONF).AsString());
  rep.RepParam(campo::kEspecieNF, movimento.Fields(relatorio.ix_ESPECIENF).AsString());
  rep.RepParam(campo::kSerieNF, movimento.Fields(relatorio.ix_SERIENF).AsString());
  rep.RepParam(campo::kValorContabil,
               FormatarValor(movimento.Fields(relatorio.ix_VALORCONTABIL).AsFloat()));
  rep.RepParam(campo::kBaseCalculo,
               FormatarValor(movimento.Fields(relatorio.ix_BASECALCULO).AsFloat()));
  rep.RepParam(campo::kAliquota, FormatarValor(movimento.Fields(relatorio.ix_ALIQ).AsFloat()));
  rep.RepParam(campo::kValorImposto, FormatarValor(movimento.Fields(relatorio.ix_VALOR).AsFloat()));
  rep.RepPrintSection(secao::kDetalhe);
}

}  // namespace

// REQUIRES: Movimento narrowed to one establishment and one tax, not empty; ix_BASECALCULO,
// ix_ALIQ, ix_VALOR and FDescrImposto set for that tax.
void TVaroORRelacaoImpostoRetido::ImprimirModeloImposto(TContextoMovimento& contexto) {
  TzClientDataSet& movimento = contexto.Movimento;
  movimento.First();
  MontarDescricaoImposto();
  contexto.HouveImpressao = true;
  ZerarTotal(FTotalQuebra);
  ZerarTotal(FTotalPessoa);
  contexto.UltimaPessoa = -1.0;
  while (!movimento.Eof()) {
    if (FModelo == 1) ImprimirLinhaLancamento(contexto);
    SomarTotal(FTotalQuebra, movimento);
    SomarTotal(FTotalPeriodo, movimento);
    if (FTotalizarPessoa) SomarTotal(FTotalPessoa, movimento);
    const int32_t pessoa = movimento.Fields(ix_CODIGOPESSOA).AsInteger();
    // Only a person total reads it, so it is only built when there are person totals.
    if (FTotalizarPessoa) contexto.TextoPessoa = TextoPessoa(*this, movimento, "  ");
    movimento.Next();
    // Person changes are seen between consecutive rows only.
    if (FTotalizarPessoa &&
        (movimento.Eof() || movimento.Fields(ix_CODIGOPESSOA).AsInteger() != pessoa)) {
      const std::string legenda = FModelo == 2            ? contexto.TextoPessoa
                                  : FTipoMovimento == "A" ? "Total Fornecedor"
                                                          : "Total Cliente";
      ImprimirTotal(FTotalPessoa, legenda, 1, true);
      ZerarTotal(FTotalPessoa);
    }
  }
  FecharQuebraImposto();
}

}  // namespace retidos::impostos_retidos
