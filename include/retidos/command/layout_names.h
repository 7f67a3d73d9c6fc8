// The check of the names a report uses (its class's NomesDoLayout) against the layout its host
// report loaded, made before the report object is built.
#pragma once

#include "retidos/plugin/export.h"
#include "retidos/plugin/report.h"

namespace retidos::host {

// Raises the layout error ("Layout inválido: <file> (<where>: ...)") for the first section,
// field, label or parameter among the names that the report's layout does not declare.
HOST_API void CheckLayoutNames(TzrwReport& report, const TNomesDoLayout& names);

}  // namespace retidos::host
