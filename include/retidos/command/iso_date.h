// ISO text of date-times, as the databases store and bind them and the NFS-e writes them; and the
// date-time of a moment counted in seconds since 1970 (a file's time, the clock).
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "retidos/plugin/export.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

// "yyyy-mm-dd", followed by " hh:mm:ss" when the value has a time of day.
HOST_API std::string ToIso(TDateTime value);
// Reads "yyyy-mm-dd", optionally followed by a blank or "T" and "hh:mm:ss" with an optional
// fraction of a second. Returns false, leaving value alone, on anything else or an impossible
// date or time.
HOST_API bool TryFromIso(std::string_view text, TDateTime& value);

// The date-time, in UTC, of the moment that many seconds after 1970-01-01 00:00 UTC.
HOST_API TDateTime DateTimeOfUnixTime(std::time_t seconds);

}  // namespace retidos::host
