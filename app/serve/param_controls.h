// How the page shows each parameter of the screen: its caption, short help and the kind of
// control that fits it. What the parameters do to each other is the screen's, not the page's.
#pragma once

#include <nlohmann/json.hpp>

#include "host/rtl.h"

// One object per parameter, in screen order: {"name", "caption", "help", "kind", "options"?,
// "picker"?}; kind is "date", "select", "check", "digits", "interval" or "taxcode".
nlohmann::json ParamControls(TLocale locale);
