/*
 * Prepares text for messages: shortens quoted input, makes control characters visible and closes a
 * sentence with a period. The three functions are independent of each other and return new
 * strings.
 */
#include "retidos/command/message_text.h"

#include <cstdio>

namespace retidos::host {

namespace {

constexpr size_t kEchoedCharacters = 200;

bool StartsCodePoint(unsigned char byte) {
  return (byte & 0xC0) != 0x80;
}

std::string Escaped(const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  return escape;
}

}  // namespace

std::string Echoed(std::string_view text) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!StartsCodePoint(static_cast<unsigned char>(text[i]))) continue;
    // The cut falls at the first byte of character 201, so no UTF-8 sequence is split and a text
    // of exactly 200 characters stays whole.
    if (++characters > kEchoedCharacters) return std::string(text.substr(0, i)) + "…";
  }
  return std::string(text);
}

std::string ForTerminal(std::string_view message) {
  std::string shown;
  for (size_t i = 0; i < message.size(); ++i) {
    const auto byte = static_cast<unsigned char>(message[i]);
    const auto next = i + 1 < message.size() ? static_cast<unsigned char>(message[i + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      // Line breaks and tabs are escaped too: a newline shows as \x0a.
      shown += Escaped("\\x%02x", byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // U+0080 to U+009F are control characters that UTF-8 writes as C2 and a second byte equal to
      // the code, so both bytes become one escape.
      shown += Escaped("\\u%04x", next);
      ++i;
    } else {
      shown += message[i];
    }
  }
  return shown;
}

std::string Sentence(std::string text) {
  if (!text.ends_with('.')) text += '.';
  return text;
}

}  // namespace retidos::host
