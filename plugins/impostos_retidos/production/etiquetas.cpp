// Adapting the layout to the run: column headings, indentation of break and total lines, and the
// movement type of a pass.
#include "plugins/impostos_retidos/report/layout_relatorio.h"
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"

namespace retidos::impostos_retidos {

void TVaroORRelacaoImpostoRetido::ConfigurarEtiquetas() {
  TzrwLabel& pessoa = Rep->LabelByName(etiqueta::kPessoa);
  TzrwLabel& nrLcto = Rep->LabelByName(etiqueta::kNrLcto);
  if (FModelo == 2) {
    if (FTotalizarPessoa) {
      pessoa.SetVisible(!FIncluirDadosPessoa);
      nrLcto.SetVisible(false);
    } else {
      // The first column holds the tax of each total line.
      pessoa.SetVisible(false);
      nrLcto.SetVisible(true);
      nrLcto.SetLeft(PosicaoNivel(1));
      nrLcto.SetFlag(false);
      Rep->SetCodeObjCaption(etiqueta::kNrLcto, "Imposto");
    }
  } else {
    nrLcto.SetLeft(PosicaoNivel(0));
    nrLcto.SetFlag(true);
    Rep->SetCodeObjCaption(etiqueta::kNrLcto, "Nr Lcto");
    nrLcto.SetVisible(true);
    pessoa.SetVisible(!FIncluirDadosPessoa);
  }
  const bool listaDocumentos = FModelo == 1;
  for (const std::string_view nome :
       {etiqueta::kDataLctoFis, etiqueta::kNumeroNF, etiqueta::kEspecieNF, etiqueta::kSerieNF,
        etiqueta::kAliquota}) {
    Rep->LabelByName(nome).SetVisible(listaDocumentos);
  }
}

// With a single establishment no establishment header is printed, so the lines inside it move one
// level out.
int TVaroORRelacaoImpostoRetido::PosicaoNivel(int _ANivel) const {
  if (_ANivel == 0) return 30;
  int nivel = _ANivel;
  if (!FMultiplaSelecaoFilial && _ANivel > 0) nivel = _ANivel - 1;
  return 30 + 18 * nivel;
}

void TVaroORRelacaoImpostoRetido::ConfigurarTipoPessoa() {
  ZerarTotal(FTotalPeriodo);
  // The per-tax totals start again with every pass as well: one company's report must not show
  // another company's taxes, nor the taxes withheld from it add to those it withheld.
  ZerarValorTotal();
  const bool entradas = FTipoMovimento == "A";
  Rep->RepParam(campo::kTipo, entradas ? "Entrada" : "Saída");
  if (FQuebra == 1) Rep->SetCodeObjCaption(etiqueta::kPessoa, entradas ? "Fornecedor" : "Cliente");
}

}  // namespace retidos::impostos_retidos
