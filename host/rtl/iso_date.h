// ISO text of date-times, as the databases store and bind them. Internal to the host library
// (exported for its tests).
#pragma once

#include <string>
#include <string_view>

#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace iso_date {

// "yyyy-mm-dd", followed by " hh:mm:ss" when the value has a time of day.
std::string ToIso(TDateTime value);
// Reads "yyyy-mm-dd", optionally followed by a blank or "T" and "hh:mm:ss" with an optional
// fraction of a second. Returns false, leaving value alone, on anything else or an impossible
// date or time.
bool TryFromIso(std::string_view text, TDateTime& value);

}  // namespace iso_date

}  // namespace retidos::host
