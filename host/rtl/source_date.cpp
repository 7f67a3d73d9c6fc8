/*
 * Reads SOURCE_DATE_EPOCH from the environment anew on each call.
 */
#include "host/rtl/source_date.h"

#include <cstdlib>

namespace retidos::host {

std::optional<std::time_t> SourceDateEpoch() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch == nullptr || *epoch == '\0') return std::nullopt;
  char* end = nullptr;
  const long long seconds = std::strtoll(epoch, &end, 10);
  // In "12x" the parse stops at the x, so the text is refused.
  if (*end != '\0' || seconds < 0) return std::nullopt;
  return static_cast<std::time_t>(seconds);
}

}  // namespace retidos::host
