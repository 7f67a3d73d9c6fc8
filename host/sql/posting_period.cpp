// The period condition of the reports' statements.
#include "retidos/plugin/data_services.h"

namespace {

// The bound from below of the period's last day: the day after it. 31/12/9999 has no day after
// in the dates' ISO form; its bound is its last second.
TDateTime DiaAposFinal(TDateTime dataFinal) {
  const TDateTime ultimoDia = EncodeDate(9999, 12, 31);
  constexpr TDateTime kUltimoSegundo = 86399.0 / 86400.0;
  return dataFinal < ultimoDia ? dataFinal + 1 : ultimoDia + kUltimoSegundo;
}

}  // namespace

std::string CondicaoPeriodo(const std::string& coluna) {
  return coluna + " >= :pDataInicial and " + coluna + " < :pDiaAposFinal";
}

TSQLValues ValoresPeriodo(TDateTime dataInicial, TDateTime dataFinal) {
  return TSQLValues{TSQLDate{dataInicial}, TSQLDate{DiaAposFinal(dataFinal)}};
}
