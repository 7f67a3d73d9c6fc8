/*
 * Converts between decimal text and scaled integers, and scales amounts by a ratio, in integer
 * arithmetic except for the display text.
 */
#include "app/import/decimal_text.h"

#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

// What NUMERIC(15,2) holds before the point.
constexpr size_t kMaxWholeDigits = 13;
// Digits that an int64_t always holds.
constexpr size_t kMaxDigits = 18;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int64_t Proportion(int64_t value, int64_t numerator, int64_t denominator) {
  __extension__ using Wide = __int128;
  // The 128-bit product cannot overflow; the denominator must be positive and the quotient fit 64
  // bits. 10050 cents at 15000 over 1000000 is 150.75, rounded to 151.
  const Wide product = Wide(value) * numerator;
  const Wide half = denominator / 2;
  return static_cast<int64_t>(product >= 0 ? (product + half) / denominator
                                           : (product - half) / denominator);
}

std::optional<int64_t> ScaledDecimal(std::string_view text, int places) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || whole.size() > kMaxWholeDigits || whole.size() + places > kMaxDigits) {
    return std::nullopt;
  }
  // Excess decimals are refused, not rounded, even when they are zeros; a bare trailing point is
  // refused too.
  if (point != std::string_view::npos && (fraction.empty() || fraction.size() > size_t(places))) {
    return std::nullopt;
  }
  int64_t value = 0;
  for (const char c : whole) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Missing decimals count as zeros: "1234.5" with two places becomes 123450. A second point fails
  // the digit test.
  for (int i = 0; i < places; ++i) {
    const char c = size_t(i) < fraction.size() ? fraction[i] : '0';
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string ShownCents(int64_t cents) {
  // For a message only: the double nearest to the cents prints them back exactly.
  return FormatFloat("#,##0.00", static_cast<double>(cents) / 100);
}

}  // namespace retidos::app
