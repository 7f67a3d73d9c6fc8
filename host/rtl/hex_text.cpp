/*
 * Turns bytes into lowercase hex, two digits each, high half first.
 */
#include "retidos/command/hex_text.h"

namespace retidos::host {

std::string LowerHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    // Where char is signed, bytes from 0x80 up would give a negative index.
    const auto value = static_cast<unsigned char>(byte);
    text += kDigits[value >> 4];
    text += kDigits[value & 0xF];
  }
  return text;
}

}  // namespace retidos::host
