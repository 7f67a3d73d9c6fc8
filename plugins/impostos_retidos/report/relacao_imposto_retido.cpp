/*
 * Creates, resets and releases the report object, and gives the host the class reference that
 * builds it. ClasseDoPlugin forwards to one shared class object, whose Create wraps the given
 * TzrwReport in a new report. The parameter enter and exit events do nothing.
 */
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"

#include "plugins/common/classe_plugin.h"
#include "plugins/impostos_retidos/report/impostos.h"

namespace retidos::impostos_retidos {

TVaroORRelacaoImpostoRetido::TVaroORRelacaoImpostoRetido(TzrwReport* _ARep)
    : TzrwBaseDll(_ARep), FControleImposto(std::make_unique<TzControleImposto>()) {
  // The interface each call returns is of no use here and is released at once.
  FControleImposto->AddImpostoGrupo("1.02");
  FControleImposto->AddImpostoGrupo("1.11");
  FControleImposto->AddImpostoGrupo("1.12");
}

TVaroORRelacaoImpostoRetido::~TVaroORRelacaoImpostoRetido() {
  // Releases the control before the totals; left to member destruction, the order would be the
  // reverse.
  FControleImposto.reset();
  cdsTotal.reset();
}

std::string TVaroORRelacaoImpostoRetido::Versao() {
  return "[versao: 1.1.35.0]";
}

void TVaroORRelacaoImpostoRetido::DoParamEnter(TObject*, TzpqParamItem&) {}

void TVaroORRelacaoImpostoRetido::DoParamExit(TObject*, TzpqParamItem&) {}

void TVaroORRelacaoImpostoRetido::ZerarTotal(TRecTotal& _ATotal) {
  _ATotal = TRecTotal{};
}

void TVaroORRelacaoImpostoRetido::ZerarValorTotal() {
  // Until this has run the vector is empty, and ImprimirLinhaImposto, which indexes it by slot 0
  // to 6, would read out of range.
  FValorTotal.assign(kQuantidadeImpostos, TRecTotalizacao{});
}

namespace {

class TVaroORRelacaoImpostoRetidoClass final : public TzrwBaseDllClass {
 public:
  const char* ClassName() const override { return "TVaroORRelacaoImpostoRetido"; }
  // A constructor that raises leaves nothing behind: the members already built are released.
  std::unique_ptr<TzrwBaseDll> Create(TzrwReport* _ARep) const override {
    return std::make_unique<TVaroORRelacaoImpostoRetido>(_ARep);
  }
};

}  // namespace

const TzrwBaseDllClass& ClasseRelacaoImpostoRetido() {
  // Built on the first call and kept until program exit, so the returned reference stays valid
  // between calls.
  static const TVaroORRelacaoImpostoRetidoClass kClasse;
  return kClasse;
}

}  // namespace retidos::impostos_retidos

namespace retidos::plugins {

const TzrwBaseDllClass& ClasseDoPlugin() {
  return impostos_retidos::ClasseRelacaoImpostoRetido();
}

}  // namespace retidos::plugins
