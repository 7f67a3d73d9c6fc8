// Text helpers: trimming, ASCII case folding, whole numbers to and from text.
#include <charconv>
#include <cstdint>
#include <limits>

#include "retidos/plugin/rtl.h"

namespace {

bool IsTrimmed(char c) {
  // Blanks and control characters count. Without the cast, bytes of accented UTF-8 letters would
  // be negative where char is signed and would be trimmed too.
  return static_cast<unsigned char>(c) <= 0x20;
}

char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Walks the length of a and reads b at the same positions, so b must be at least as long; both
// callers pass equal lengths.
bool EqualFolded(std::string_view a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && EqualFolded(a, b);
}

// An empty sub is not contained in anything: a multi-valued parameter never matches an empty key.
bool ContainsText(std::string_view text, std::string_view sub) {
  if (sub.empty() || sub.size() > text.size()) return false;
  for (size_t i = 0; i + sub.size() <= text.size(); ++i) {
    if (EqualFolded(text.substr(i, sub.size()), sub)) return true;
  }
  return false;
}

// Parses the sign apart from the digits and assigns value only once every check has passed, so a
// failure leaves it as it was.
bool TryStrToInt(std::string_view text, int32_t& value) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Refuses a lone sign and a second one, as in "--5".
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return false;
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (error != std::errc() || end != digits.data() + digits.size()) return false;
  // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
  const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
  if (magnitude > limit) return false;
  // Negated in 64 bits, since a magnitude of 2147483648 does not fit int32_t before the sign is
  // applied.
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                   : static_cast<int32_t>(magnitude);
  return true;
}

int32_t StrToIntDef(std::string_view text, int32_t def) {
  int32_t value = 0;
  return TryStrToInt(text, value) ? value : def;
}

std::string IntToStr(int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters; to_chars writes no NUL, so the
  // length comes from result.ptr.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string IntToHex(int32_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Unsigned, so that the shifts bring in zeros and the loop ends for negative values: -1 gives
  // "FFFFFFFF".
  uint32_t bits = static_cast<uint32_t>(value);
  std::string out;
  do {
    out.insert(out.begin(), kHex[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  // digits is a minimum width: 255 with 4 gives "00FF", while a longer result is not cut.
  if (static_cast<int>(out.size()) < digits)
    out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
  return out;
}
