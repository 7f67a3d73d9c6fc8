// The lines of each model printed through the layout's sections: one section per line, every
// field of the section set before it is printed; a movement's (or an event's) heading starts its
// lines and its page, whose header names its movement type, and its last total ends the page.
#pragma once

#include <vector>

#include "plugins/conferencia/inconsistencias.h"
#include "plugins/conferencia/recolhimento.h"
#include "plugins/conferencia/reinf.h"
#include "retidos/plugin/report.h"

namespace retidos::conferencia {

void ImprimirRecolhimento(TzrwReport& rep, const std::vector<TLinhaRecolhimento>& linhas);
// Model 2's lines printed as they come: an event's heading before its first line, its page ended
// after its total.
class TImpressaoReinf {
 public:
  explicit TImpressaoReinf(TzrwReport& rep) : rep_(rep) {}
  void Imprimir(const TLinhaReinf& linha);

 private:
  TzrwReport& rep_;
  bool iniciado_ = false;
};
// The findings of one movement.
void ImprimirInconsistencias(TzrwReport& rep, bool entradas,
                             const std::vector<TLinhaAchado>& linhas);

}  // namespace retidos::conferencia
