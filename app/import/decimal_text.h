// Decimal numbers as the NFS-e layout writes them ("1234.5", "0.65") read into whole numbers of
// a fixed scale, exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace retidos::app {

// The value times 10^places: digits, optionally "." and at most places further digits; at most
// 13 digits before the point (what the schema's amounts hold). Empty for anything else (a sign,
// blanks, an exponent).
std::optional<int64_t> ScaledDecimal(std::string_view text, int places);

// value * numerator / denominator, rounded half away from zero, without overflow in the product.
int64_t Proportion(int64_t value, int64_t numerator, int64_t denominator);

// Cents as the command shows an amount: "1.234,56".
std::string ShownCents(int64_t cents);

}  // namespace retidos::app
