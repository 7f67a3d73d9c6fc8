// CNPJ and CPF as keys: the same number matches however it is written.
#pragma once

#include <string>
#include <string_view>

namespace retidos::app {

// The letters and digits of a CNPJ or CPF, letters in upper case ("11.222.333/0001-81" and
// "11222333000181" give the same key; an alphanumeric CNPJ keeps its letters).
inline std::string RegistrationKey(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if (c >= '0' && c <= '9') key += c;
    if (c >= 'A' && c <= 'Z') key += c;
    if (c >= 'a' && c <= 'z') key += static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace retidos::app
