// The spreadsheet output of a run for which the report declares no rows (none at all, or none
// for its parameter's value, as pModelo = 4 of a report that declares rows by model).
#pragma once

#include <memory>

#include "host/render/section_sink.h"

namespace retidos::host {

// A sink that lets the run begin, so that the report's own reading of its parameters speaks
// first (a model that is not one stops the run with the report's message), and stops the run at
// the first section it prints, which no row could hold: "O relatório não declara linhas de
// planilha para pModelo = 4; use uma saída .pdf ou .txt."
// REQUIRES: context.Rows is nullptr.
std::unique_ptr<SectionSink> MakeUndeclaredRowsSink(const SinkContext& context);

}  // namespace retidos::host
