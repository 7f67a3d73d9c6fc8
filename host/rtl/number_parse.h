// Text to Double for the dataset's conversions: an optional sign, digits with the locale's
// decimal separator (or ".") and an optional exponent; blanks or anything else fail.
#pragma once

#include <string_view>

namespace retidos::host {

namespace number_parse {

bool TryTextToFloat(std::string_view text, double& value);

}  // namespace number_parse

}  // namespace retidos::host
