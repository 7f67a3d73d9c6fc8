// How the page shows each parameter of the screen: its caption, short help and the kind of
// control that fits it, as the report declares them in its layout. What the parameters do to
// each other is the screen's, not the page's.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "retidos/command/report_declarations.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

// One object per parameter the report declares, in screen order:
// {"name", "caption", "help", "kind", "options"?, "picker"?, "sets"?}; kind is "date", "select",
// "check", "digits", "interval" or "taxcode". A help's "{formato}" is the locale's date pattern.
nlohmann::json ParamControls(const std::vector<host::DeclaredParameter>& parameters,
                             TLocale locale);

// The IMPOSTO groups whose codes the report's tax-code pickers list, each once.
std::vector<std::string> PickerGroups(const std::vector<host::DeclaredParameter>& parameters);

// The order in which the locale writes a date's day, month and year: "dmy" or "mdy".
std::string DateOrder(TLocale locale);

}  // namespace retidos::app
