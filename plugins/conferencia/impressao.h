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
void ImprimirReinf(TzrwReport& rep, const std::vector<TLinhaReinf>& linhas);
// The findings of one movement.
void ImprimirInconsistencias(TzrwReport& rep, bool entradas,
                             const std::vector<TLinhaAchado>& linhas);

}  // namespace retidos::conferencia
