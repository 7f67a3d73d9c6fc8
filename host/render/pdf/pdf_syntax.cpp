/*
 * Prints numbers, object references and strings in PDF syntax, each appended to the caller's
 * string. Fractions are rounded to whole units first and printed with integer arithmetic, so the
 * output has no exponents and does not depend on the locale. No function keeps state between
 * calls.
 */
#include "host/render/pdf/pdf_syntax.h"

#include <algorithm>
#include <charconv>

#include "retidos/command/code_points.h"

namespace retidos::host::pdf {

void AppendInteger(std::string& out, int64_t value) {
  // The longest value takes 20 characters with its sign, so to_chars has room and its error is not
  // looked at.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

namespace {

// A number given in units of 10^-decimals, printed without trailing zeros.
void AppendFixed(std::string& out, int64_t units, int decimals) {
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // The sign is written apart because -500 / 1000 is 0 and would lose it.
  if (units < 0) {
    out += '-';
    units = -units;
  }
  AppendInteger(out, units / scale);
  int64_t fraction = units % scale;
  if (fraction == 0) return;
  out += '.';
  // 1050 units of 3 decimals leave fraction 50 and scale 1000, cut here to 5 and 100; the loop
  // below then prints 0 and 5, so "1.05" keeps its inner zero.
  while (fraction % 10 == 0) {
    fraction /= 10;
    scale /= 10;
  }
  for (scale /= 10; scale > 0; scale /= 10) out += static_cast<char>('0' + fraction / scale % 10);
}

// The nearest integer, halves away from zero (as llround, without the library call).
int64_t Rounded(double value) {
  return static_cast<int64_t>(value < 0 ? value - 0.5 : value + 0.5);
}

}  // namespace

void AppendNumber(std::string& out, double value) {
  AppendFixed(out, Rounded(value * 1e3), 3);
}

void AppendMillionths(std::string& out, double value) {
  AppendFixed(out, Rounded(value * 1e6), 6);
}

void AppendReference(std::string& out, uint32_t object) {
  AppendInteger(out, object);
  out += " 0 R";
}

void AppendGlyph(std::string& out, uint16_t glyph) {
  // High byte first, each escaped alone: glyph 0x0128 becomes 0x01 and "\(". The caller writes the
  // enclosing parentheses.
  for (const auto byte : {static_cast<char>(glyph >> 8), static_cast<char>(glyph & 0xFF)}) {
    // Parentheses and backslashes would end or escape the string; a carriage return would be
    // read as a line feed.
    if (byte == '(' || byte == ')' || byte == '\\') {
      out += '\\';
      out += byte;
    } else if (byte == '\r') {
      out += "\\r";
    } else {
      out += byte;
    }
  }
}

void AppendHex(std::string& out, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

void AppendTextString(std::string& out, std::string_view utf8) {
  const bool ascii =
      std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= ' ' && c <= '~'; });
  if (ascii) {
    out += '(';
    for (const char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
    out += ')';
    return;
  }
  out += "<FEFF";
  for (size_t pos = 0; pos < utf8.size();) AppendUtf16Hex(out, NextCodePoint(utf8, pos));
  out += '>';
}

void AppendUtf16Hex(std::string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    AppendHex(out, codePoint, 4);
  } else {
    // U+1F600 leaves 0xF600, split into 0x3D and 0x200, which gives "D83DDE00".
    AppendHex(out, 0xD800 + ((codePoint - 0x10000) >> 10), 4);
    AppendHex(out, 0xDC00 + ((codePoint - 0x10000) & 0x3FF), 4);
  }
}

}  // namespace retidos::host::pdf
