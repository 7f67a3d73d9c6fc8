/*
 * Builds the dataset condition for one tax and finds the tax a column name stands for, both from
 * the kImpostos table.
 */
#include "plugins/impostos_retidos/report/impostos.h"

#include "retidos/plugin/rtl.h"

namespace retidos::impostos_retidos {

std::string FiltroDoImposto(const TImposto& imposto) {
  std::string filtro = "(";
  for (const std::string_view coluna : {imposto.ColunaBase, imposto.ColunaAliquota}) {
    filtro.append(coluna).append(" <> 0 or ");
  }
  return filtro.append(imposto.ColunaValor).append(" <> 0)");
}

const TImposto* ImpostoDaColuna(std::string_view nomeColuna) {
  // Slots drive the outer loop because kImpostos is in code order, where IRRF precedes IRPJ.
  for (int slot = 0; slot < kQuantidadeImpostos; ++slot) {
    for (const TImposto& imposto : kImpostos) {
      if (imposto.Slot == slot && ContainsText(nomeColuna, imposto.Nome)) return &imposto;
    }
  }
  return nullptr;
}

}  // namespace retidos::impostos_retidos
