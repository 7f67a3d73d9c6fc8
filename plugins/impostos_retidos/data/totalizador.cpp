// The totals dataset: one row per closed tax break of model 1, read back by the period summary.
#include <memory>

#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"

namespace retidos::impostos_retidos {

void TVaroORRelacaoImpostoRetido::CriarTotalizador() {
  cdsTotal = std::make_unique<TzClientDataSet>();
  TFieldDefs& campos = cdsTotal->FieldDefs();
  campos.Add("VlrContabil", TFieldType::ftFloat, 0, false);
  campos.Add("BsCalculo", TFieldType::ftFloat, 0, false);
  campos.Add("ValorImposto", TFieldType::ftFloat, 0, false);
  campos.Add("DescrImposto", TFieldType::ftString, 50, false);
  cdsTotal->CreateDataSet();
  cdsTotal->SetLogChanges(false);
}

}  // namespace retidos::impostos_retidos
