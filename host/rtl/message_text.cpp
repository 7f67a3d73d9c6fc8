/*
 * Prepares outside text for messages: values are cut to a limit and marked with "…", raw bytes are
 * written in hex, and control characters become visible escapes. Echoed only cuts, so control
 * characters stay in its result until ForTerminal escapes them.
 */
#include "retidos/command/message_text.h"

#include <cstdio>

#include "host/rtl/utf8.h"

namespace retidos::host {

namespace {

constexpr size_t kEchoedCharacters = 200;
constexpr size_t kEchoedBytes = 100;

bool StartsCodePoint(unsigned char byte) {
  return (byte & 0xC0) != 0x80;
}

std::string Escaped(const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  return escape;
}

}  // namespace

std::string EchoedBytes(std::string_view bytes) {
  std::string shown = "x'";
  for (size_t i = 0; i < bytes.size() && i < kEchoedBytes; ++i) {
    shown += Escaped("%02X", static_cast<unsigned char>(bytes[i]));
  }
  shown += '\'';
  if (bytes.size() > kEchoedBytes) shown += "…";
  return shown;
}

std::string Echoed(std::string_view text) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes are not counted, so the cut falls before the 201st character and splits
    // no well-formed sequence.
    if (!StartsCodePoint(static_cast<unsigned char>(text[i]))) continue;
    if (++characters > kEchoedCharacters) return std::string(text.substr(0, i)) + "…";
  }
  return std::string(text);
}

std::string ForTerminal(std::string_view message) {
  std::string shown;
  for (size_t i = 0; i < message.size(); ++i) {
    const auto byte = static_cast<unsigned char>(message[i]);
    const auto next = i + 1 < message.size() ? static_cast<unsigned char>(message[i + 1]) : 0;
    const size_t length = Utf8SequenceLength(message, i);
    if (byte < 0x20 || byte == 0x7F || length == 0) {
      shown += Escaped("\\x%02x", byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      shown += Escaped("\\u%04x", next);
      ++i;
    } else {
      shown.append(message.substr(i, length));
      // Length 0 took the first branch, so this cannot wrap; the loop's own ++i adds the last
      // byte.
      i += length - 1;
    }
  }
  return shown;
}

std::string Sentence(std::string text) {
  if (!text.ends_with('.')) text += '.';
  return text;
}

}  // namespace retidos::host
