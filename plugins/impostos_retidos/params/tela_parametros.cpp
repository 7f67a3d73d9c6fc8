// The parameter screen's behaviour while the user fills it in: the break exists only in model 1;
// person totals and the tax selection only in the listing broken by tax.
#include <string>

#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/rtl.h"

namespace retidos::impostos_retidos {

void TVaroORRelacaoImpostoRetido::DoParamChange(TObject*, TzpqParamItem& _AParam) {
  const std::string nome = _AParam.Name();
  if (SameText(nome, "pModelo")) {
    // Exact comparison: " 1" is not "1".
    const bool quebraPermitida = Rep->EdFindFieldControl("pModelo").AsString() == "1";
    Rep->EdEnabledField("pQuebra", quebraPermitida);
    Rep->EdRequiredField("pQuebra", quebraPermitida);
  } else if (SameText(nome, "pQuebra")) {
    const bool porImposto = Rep->EdFindFieldControl("pQuebra").AsString() == "1";
    Rep->EdEnabledField("pTotalizarPessoa", porImposto);
    Rep->EdRequiredField("pTotalizarPessoa", porImposto);
    Rep->EdEnabledField("pImposto", porImposto);
    Rep->EdRequiredField("pImposto", porImposto);
    if (!porImposto) {
      Rep->EdFindFieldControl("pTotalizarPessoa").SetAsString("0");
      Rep->EdFindFieldControl("pImposto").SetAsString("1");
    }
  }
}

void TVaroORRelacaoImpostoRetido::DepoisConfigurar(TWinControl* _AParent) {
  TzrwBaseDll::DepoisConfigurar(_AParent);
  FControleImposto->SetCodigoImposto(Rep->EdFindFieldControl("pCodigoImposto").FieldValido());
  FControleImposto->SetVariacaoImposto(Rep->EdFindFieldControl("pVariacaoImposto").FieldValido());
  // The interface it returns is of no use here and is released at once.
  FControleImposto->CriarControleImposto();
}

}  // namespace retidos::impostos_retidos
