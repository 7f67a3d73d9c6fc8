// The pieces of PDF syntax the writer prints: numbers, strings and names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace retidos::host::pdf {

// A number rounded to thousandths, printed without trailing zeros ("12.5", "-3").
void AppendNumber(std::string& out, double value);
// A number rounded to millionths, printed without trailing zeros.
void AppendMillionths(std::string& out, double value);
void AppendInteger(std::string& out, int64_t value);
// A reference to an object: "12 0 R".
void AppendReference(std::string& out, uint32_t object);
// Glyph ids as a literal string of two bytes each, with the bytes that need it escaped.
void AppendGlyph(std::string& out, uint16_t glyph);
// A text string (document properties): literal when printable ASCII, else UTF-16 with a mark.
void AppendTextString(std::string& out, std::string_view utf8);
// A code point as UTF-16 in hexadecimal digits (a surrogate pair above U+FFFF).
void AppendUtf16Hex(std::string& out, char32_t codePoint);
// Bytes as hexadecimal digits, upper case, without the angle brackets.
void AppendHex(std::string& out, uint32_t value, int digits);

}  // namespace retidos::host::pdf
