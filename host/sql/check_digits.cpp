#include "retidos/command/check_digits.h"

namespace {

bool IsCnpjCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// Weights grow from 2 on the rightmost character; a CNPJ restarts them at 2 after 9, a CPF never
// reaches its limit. A character counts as its code minus that of '0'. The digit is 11 minus the
// remainder, or 0 for remainders 0 and 1.
char CheckDigit(std::string_view characters, int maxWeight) {
  int sum = 0;
  int weight = 2;
  for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == maxWeight ? 2 : weight + 1;
  }
  const int remainder = sum % 11;
  return remainder < 2 ? '0' : static_cast<char>('0' + 11 - remainder);
}

std::string WithCheckDigits(std::string_view characters, int maxWeight) {
  std::string number(characters);
  number += CheckDigit(number, maxWeight);
  number += CheckDigit(number, maxWeight);
  return number;
}

}  // namespace

std::string retidos::host::RegistrationKey(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if (c >= '0' && c <= '9') key += c;
    if (c >= 'A' && c <= 'Z') key += c;
    if (c >= 'a' && c <= 'z') key += static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

std::string retidos::host::CompleteCnpj(std::string_view twelve) {
  return WithCheckDigits(twelve, 9);
}

bool IsValidCnpj(std::string_view text) {
  if (text.size() != 14) return false;
  for (const char c : text.substr(0, 12)) {
    if (!IsCnpjCharacter(c)) return false;
  }
  return retidos::host::CompleteCnpj(text.substr(0, 12)) == text;
}

std::string retidos::host::CompleteCpf(std::string_view nineDigits) {
  return WithCheckDigits(nineDigits, 11);
}

bool IsValidCpf(std::string_view text) {
  if (text.size() != 11) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return retidos::host::CompleteCpf(text.substr(0, 9)) == text;
}
