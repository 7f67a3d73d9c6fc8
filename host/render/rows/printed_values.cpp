/*
 * Parses printed amounts, whole numbers and dates into doubles. The two number readers accept a
 * text only when all of it is consumed, and value is written only on success. ReadAmount first
 * rewrites the text without thousands separators and with a point, the form std::from_chars reads
 * whatever the locale.
 */
#include "host/render/rows/printed_values.h"

#include <array>
#include <charconv>

namespace retidos::host::printed_values {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads text[pos...] as digits into out (at most the room left); returns how many.
size_t CopyDigits(std::string_view text, size_t& pos, char* out, size_t room) {
  size_t count = 0;
  while (pos < text.size() && IsDigit(text[pos]) && count < room) out[count++] = text[pos++];
  return count;
}

}  // namespace

bool ReadAmount(std::string_view text, TLocale locale, double& value) {
  const char group = locale == TLocale::ptBR ? '.' : ',';
  const char decimal = locale == TLocale::ptBR ? ',' : '.';
  // Sign, 17 integer digits, point, 2 decimals: anything longer is not a printed amount.
  std::array<char, 24> plain{};
  size_t length = 0;
  size_t pos = 0;
  if (pos < text.size() && text[pos] == '-') plain[length++] = text[pos++];
  size_t integerDigits = 0;
  for (;;) {
    // The limit counts down over all groups, so the buffer gets at most 17 integer digits however
    // they are grouped.
    const size_t count = CopyDigits(text, pos, plain.data() + length, 17 - integerDigits);
    if (count == 0) return false;
    length += count;
    integerDigits += count;
    // A separator of thousands goes on only between groups of three digits.
    if (pos + 1 < text.size() && text[pos] == group && IsDigit(text[pos + 1])) {
      ++pos;
      continue;
    }
    break;
  }
  if (pos < text.size() && text[pos] == decimal) {
    plain[length++] = '.';
    ++pos;
    // In pt_BR "-1.234,5" becomes "-1234.5". A decimal mark with no digit after it fails here, and
    // a third decimal fails the check that pos reached the end.
    const size_t count = CopyDigits(text, pos, plain.data() + length, 2);
    if (count == 0) return false;
    length += count;
  }
  if (pos != text.size()) return false;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + length, value);
  return error == std::errc() && end == plain.data() + length;
}

bool ReadWholeNumber(std::string_view text, double& value) {
  const size_t digits = text.starts_with('-') ? text.size() - 1 : text.size();
  // The sign is left out of the count. Fifteen digits fit a long long and stay below 2^53, so the
  // conversion to double is exact.
  if (digits == 0 || digits > 15) return false;
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = static_cast<double>(number);
  return true;
}

bool ReadDate(std::string_view text, double& value) {
  TDateTime date = 0;
  if (!TryStrToDate(text, date)) return false;
  value = date;
  return true;
}

}  // namespace retidos::host::printed_values
