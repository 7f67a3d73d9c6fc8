/*
 * Matches a column to a tax by finding the tax's name inside the column's name, so VALORPIS gives
 * PIS.
 */
#include "plugins/impostos_retidos/report/impostos.h"

#include "retidos/plugin/rtl.h"

namespace retidos::impostos_retidos {

const TImposto* ImpostoDaColuna(std::string_view nomeColuna) {
  // kImpostos is in code order; the outer loop imposes slot order.
  for (int slot = 0; slot < kQuantidadeImpostos; ++slot) {
    for (const TImposto& imposto : kImpostos) {
      if (imposto.Slot == slot && ContainsText(nomeColuna, imposto.Nome)) return &imposto;
    }
  }
  return nullptr;
}

}  // namespace retidos::impostos_retidos
