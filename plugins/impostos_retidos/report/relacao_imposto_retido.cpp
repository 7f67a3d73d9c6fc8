/*
 * Sets up and tears down the report object, clears its totals and hands the host the plug-in's
 * class together with the layout names.
 */
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"

#include "plugins/common/classe_plugin.h"
#include "plugins/impostos_retidos/report/impostos.h"
#include "plugins/impostos_retidos/report/layout_relatorio.h"

namespace retidos::impostos_retidos {

TVaroORRelacaoImpostoRetido::TVaroORRelacaoImpostoRetido(TzrwReport* _ARep)
    : TzrwBaseDll(_ARep), FControleImposto(std::make_unique<TzControleImposto>()) {
  // The interface each call returns is of no use here and is released at once.
  FControleImposto->AddImpostoGrupo("1.02");
  FControleImposto->AddImpostoGrupo("1.11");
  FControleImposto->AddImpostoGrupo("1.12");
}

TVaroORRelacaoImpostoRetido::~TVaroORRelacaoImpostoRetido() {
  // Left to the members, cdsTotal would go first, being declared later; the resets fix the
  // opposite order.
  FControleImposto.reset();
  cdsTotal.reset();
}

std::string TVaroORRelacaoImpostoRetido::Versao() {
  return plugins::VersaoDoRelatorio();
}

void TVaroORRelacaoImpostoRetido::DoParamEnter(TObject*, TzpqParamItem&) {}

void TVaroORRelacaoImpostoRetido::DoParamExit(TObject*, TzpqParamItem&) {}

void TVaroORRelacaoImpostoRetido::ZerarTotal(TRecTotal& _ATotal) {
  _ATotal = TRecTotal{};
}

void TVaroORRelacaoImpostoRetido::ZerarValorTotal() {
  // assign replaces the old contents, so a repeated call still leaves seven slots.
  FValorTotal.assign(kQuantidadeImpostos, TRecTotalizacao{});
}

}  // namespace retidos::impostos_retidos

namespace retidos::plugins {

const TzrwBaseDllClass& ClasseDoPlugin() {
  // Built on the first call and shared by later ones, so the returned reference outlives the call.
  static const TClassePlugin<impostos_retidos::TVaroORRelacaoImpostoRetido> kClasse(
      "TVaroORRelacaoImpostoRetido", impostos_retidos::NomesDoLayout());
  return kClasse;
}

}  // namespace retidos::plugins
