// The text of a run as both renderers draw it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// Prepares run texts for drawing: substitutes the page count for "{PAGES}", replaces each
// malformed UTF-8 sequence with U+FFFD and each control character with a blank, so that a run
// never breaks a line or a page of the output.
class RunText {
 public:
  explicit RunText(std::string pageCount = std::string()) : pageCount_(std::move(pageCount)) {}

  // The page count that "{PAGES}" stands for from now on.
  void SetPageCount(size_t pageCount) { pageCount_ = std::to_string(pageCount); }

  // The drawable form of text: text itself when it needs no change, else a view of an internal
  // buffer that stays valid until the next call.
  std::string_view Prepare(std::string_view text);

 private:
  void Rewrite(std::string_view text);

  std::string pageCount_;
  std::string buffer_;
};

// Decodes the code point at text[pos] and advances pos past it.
// REQUIRES: text is well-formed UTF-8 (as Prepare returns it) and pos < text.size().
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

// Where a shortened text ends: keep is the byte length that would fit before the "…"; when that
// cuts a word holding a digit (a number, a date, a registration), the word goes as a whole, so that
// a text never shows part of a number; blanks before the "…" go too. Returns the byte length to
// keep.
// REQUIRES: text is well-formed UTF-8 and keep falls on a code point boundary.
size_t ElisionEnd(std::string_view text, size_t keep);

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
