// Walking well-formed UTF-8 text by code points, as the outputs measure and cut their texts and
// the importer cuts a name to its column.
#pragma once

#include <cstddef>
#include <string_view>

namespace retidos::host {

// Decodes the code point at text[pos] and advances pos past it.
// REQUIRES: text is well-formed UTF-8 (as RunText::Prepare returns it) and pos < text.size().
inline char32_t NextCodePoint(std::string_view text, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t cp = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (byte(pos + i) & 0x3F);
  pos += extra + 1;
  return cp;
}

// The number of code points of well-formed UTF-8 text.
inline size_t CodePointCount(std::string_view text) {
  size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The byte length of the first count code points of well-formed UTF-8 text.
inline size_t PrefixBytes(std::string_view text, size_t count) {
  size_t pos = 0;
  while (count > 0 && pos < text.size()) {
    NextCodePoint(text, pos);
    --count;
  }
  return pos;
}

}  // namespace retidos::host
