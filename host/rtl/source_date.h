// SOURCE_DATE_EPOCH: the fixed time that outputs take instead of now, so that they can be
// reproduced byte for byte.
#pragma once

#include <ctime>
#include <optional>

namespace retidos::host {

// The seconds since 1970-01-01 UTC that SOURCE_DATE_EPOCH holds; nothing when it is unset or
// not a non-negative whole number.
std::optional<std::time_t> SourceDateEpoch();

}  // namespace retidos::host
