// The two header lines of a fiscal document in the listing broken by fiscal document.
#include <string>

#include "plugins/impostos_retidos/production/contexto_movimento.h"
#include "plugins/impostos_retidos/production/formatos.h"
#include "plugins/impostos_retidos/report/layout_relatorio.h"
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/data_services.h"

namespace retidos::impostos_retidos {

namespace {

// The date is whatever the statement aliases as DATALCTO: the issue date for entries, the posting
// date for exits.
std::string LinhaDocumento(const TVaroORRelacaoImpostoRetido& relatorio,
                           TzClientDataSet& movimento) {
  std::string linha = "Nr. Lcto: ";
  linha += movimento.Fields(relatorio.ix_CHAVELCTOFIS).AsString();
  linha += "   Data Lcto: ";
  linha += movimento.Fields(relatorio.ix_DATALCTO).AsString();
  linha += "   Número: ";
  linha += movimento.Fields(relatorio.ix_NUMERONF).AsString();
  linha += "   Espécie: ";
  linha += movimento.Fields(relatorio.ix_ESPECIENF).AsString();
  linha += "   Série: ";
  linha += movimento.Fields(relatorio.ix_SERIENF).AsString();
  linha += "   Valor Contábil: ";
  linha += FormatarValor(movimento.Fields(relatorio.ix_VALORCONTABIL).AsFloat());
  return linha;
}

std::string LinhaPessoa(const TVaroORRelacaoImpostoRetido& relatorio, TzClientDataSet& movimento) {
  std::string linha = relatorio.FTipoMovimento == "A" ? "Fornecedor: " : "Cliente: ";
  linha += TextoPessoa(relatorio, movimento, " ");
  // The positions must belong to the dataset being read: INSCRFEDERAL is column 5 in the entry
  // statement but column 4 in the exit one, counting from 0.
  if (relatorio.FIncluirDadosPessoa) {
    linha += "   ";
    linha += FormatarInscrFederal(
        TipoInscrFederalDe(movimento.Fields(relatorio.ix_TIPOINSCR).AsInteger()),
        movimento.Fields(relatorio.ix_INSCRFEDERAL).AsString(), true);
    linha += "   Inscr. Estadual: ";
    linha += FormatarInscricaoEstadual(movimento.Fields(relatorio.ix_INSCRESTADUAL).AsString());
  }
  return linha;
}

}  // namespace

// Prints from the dataset's current row, so the caller must already stand on a row of the
// document.
void TVaroORRelacaoImpostoRetido::ImprimirModeloDocumento(TContextoMovimento& contexto,
                                                          bool LinhaAntes) {
  TzClientDataSet& movimento = contexto.Movimento;
  // The break line goes out before the test for room, so the test applies to the position after
  // it.
  if (LinhaAntes) ImprimirLinhaQuebra();
  // Section 14 is as high as a document header with its first tax line: when it no longer fits,
  // the document starts on the next page.
  if (!Rep->CodeCanPrintSection(secao::kDocumento)) Rep->SetCSLIsPageEnd(true);
  const std::string documento = LinhaDocumento(*this, movimento);
  // Level 1 is 48 when several establishments may be listed (30 + 18) and 30 with a single one;
  // both lines below use this position.
  Rep->LabelByName(etiqueta::kQuebra).SetLeft(PosicaoNivel(1));
  Rep->RepParam(campo::kQuebra, documento);
  Rep->RepPrintSection(secao::kLinhaQuebra);
  // Both lines share one parameter and one section, so the document line must be printed before
  // its text is replaced by the person's.
  Rep->RepParam(campo::kQuebra, LinhaPessoa(*this, movimento));
  Rep->RepPrintSection(secao::kLinhaQuebra);
}

}  // namespace retidos::impostos_retidos
