// Numbers to text: the "#,##0.00" pattern and the shortest round-trip form. Both sit on the hot
// path of the report (several values per printed line), so they work on char buffers with
// std::to_chars and never touch iostreams or locale objects.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "retidos/plugin/rtl.h"

namespace {

constexpr int kSignificantDigits = 15;
// Digits of the largest double (1.8e308) plus the two decimals and room for a carry.
constexpr int kMaxDigits = 320;

// A positive value as decimal digits: digits[0] stands for 10^exponent.
struct Decimal {
  char Digits[kSignificantDigits + 2];
  int Count = 0;
  int Exponent = 0;
};

// Reads the output of to_chars in scientific form ("d.ddde+xx").
void ReadScientific(const char* begin, const char* end, Decimal& out) {
  out.Count = 0;
  const char* p = begin;
  for (; p != end && *p != 'e'; ++p) {
    if (*p != '.') out.Digits[out.Count++] = *p;
  }
  std::from_chars(p + 1 + (p[1] == '+'), end, out.Exponent);
}

// The value rounded to 15 significant digits. The shortest round-trip digits already are that
// rounding when there are at most 15 of them (a double's rounding interval is narrower than the
// 15-digit grid); only longer forms need the exact rounding of to_chars with a precision.
void RoundTo15Digits(double magnitude, Decimal& out) {
  char buffer[40];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  ReadScientific(buffer, result.ptr, out);
  if (out.Count > kSignificantDigits) {
    result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                           kSignificantDigits - 1);
    ReadScientific(buffer, result.ptr, out);
  }
}

// Whole cents of the value, half away from zero, as decimal digits (at least three, so that the
// last two are the decimals). Returns the count written to cents.
int RoundToCents(const Decimal& value, char* cents) {
  const int kept = value.Exponent + 3;  // digits from 10^exponent down to 10^-2
  int count = 0;
  for (int i = 0; i < kept; ++i) cents[count++] = i < value.Count ? value.Digits[i] : '0';
  const bool roundUp = kept >= 0 && kept < value.Count && value.Digits[kept] >= '5';
  if (roundUp) {
    int i = count - 1;
    while (i >= 0 && cents[i] == '9') cents[i--] = '0';
    if (i >= 0) {
      ++cents[i];
    } else {
      std::memmove(cents + 1, cents, static_cast<size_t>(count));
      cents[0] = '1';
      ++count;
    }
  }
  if (count < 3) {
    const int pad = 3 - count;
    std::memmove(cents + pad, cents, static_cast<size_t>(count));
    std::memset(cents, '0', static_cast<size_t>(pad));
    count = 3;
  }
  return count;
}

// The common case, amounts with at most two decimals: when c / 100 reads back as the value, that
// decimal of at most 15 digits lies within half a unit in the last place of the value, so it is
// what rounding to 15 significant digits gives, and c is the count of cents. Otherwise false.
bool TryExactCents(double magnitude, char* cents, int& count) {
  constexpr double kLimit = 1e13;  // keeps c below 10^15
  if (magnitude >= kLimit) return false;
  const long long c = std::llround(magnitude * 100);
  if (static_cast<double>(c) / 100 != magnitude) return false;
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, c);
  const int length = static_cast<int>(result.ptr - digits);
  const int pad = length < 3 ? 3 - length : 0;
  std::memset(cents, '0', static_cast<size_t>(pad));
  std::memcpy(cents + pad, digits, static_cast<size_t>(length));
  count = pad + length;
  return true;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

std::string FormatGrouped(bool negative, const char* cents, int count) {
  const bool ptBr = GetLocale() == TLocale::ptBR;
  const char group = ptBr ? '.' : ',';
  const char decimal = ptBr ? ',' : '.';
  const int integerDigits = count - 2;
  char out[kMaxDigits + kMaxDigits / 3 + 4];
  int n = 0;
  if (negative) out[n++] = '-';
  for (int i = 0; i < integerDigits; ++i) {
    if (i > 0 && (integerDigits - i) % 3 == 0) out[n++] = group;
    out[n++] = cents[i];
  }
  out[n++] = decimal;
  out[n++] = cents[count - 2];
  out[n++] = cents[count - 1];
  return std::string(out, static_cast<size_t>(n));
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value) {
  if (pattern != "#,##0.00") {
    throw Exception("Formato numérico não suportado: \"" + std::string(pattern) + "\".");
  }
  // Beyond any double (a sum that overflowed, or no number at all) there is no amount to show:
  // what stands there is visibly not a value.
  if (!std::isfinite(value)) return "###";
  char cents[kMaxDigits];
  int count = 3;
  std::memcpy(cents, "000", 3);
  if (value != 0 && !TryExactCents(std::fabs(value), cents, count)) {
    Decimal decimal;
    RoundTo15Digits(std::fabs(value), decimal);
    count = RoundToCents(decimal, cents);
  }
  // Every amount of the schema (up to 9.999.999.999.999,99) has at most 15 digits with its
  // cents, and rounding to 15 digits gives it back. A value that needs more (a total beyond the
  // schema) would show digits that rounding made up, "50.000.000.000.000,00" for five times the
  // largest amount: it is visibly no value instead.
  if (count > kSignificantDigits) return "###";
  const bool zero = std::all_of(cents, cents + count, [](char c) { return c == '0'; });
  return FormatGrouped(value < 0 && !zero, cents, count);
}

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  if (value == 0) return "0";  // also for -0
  char buffer[40];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (GetLocale() == TLocale::ptBR) {
    for (char* p = buffer; p != result.ptr; ++p) {
      if (*p == '.') *p = ',';
    }
  }
  return std::string(buffer, result.ptr);
}
