/*
 * Finds the tax that a column belongs to by looking for each tax's name inside the column's name.
 */
#include "report/impostos.h"

#include "host/rtl.h"

const TImposto* ImpostoDaColuna(std::string_view nomeColuna) {
  // Slots are tried in ascending order, so a column containing two tax names gets the lower slot's
  // tax, wherever the table lists it.
  for (int slot = 0; slot < kQuantidadeImpostos; ++slot) {
    for (const TImposto& imposto : kImpostos) {
      if (imposto.Slot == slot && ContainsText(nomeColuna, imposto.Nome)) return &imposto;
    }
  }
  return nullptr;
}
