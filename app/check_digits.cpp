#include "app/check_digits.h"

namespace {

// Weights grow from 2 on the rightmost digit; a CNPJ restarts them at 2 after 9, a CPF never
// reaches its limit. The digit is 11 minus the remainder, or 0 for remainders 0 and 1.
char CheckDigit(std::string_view digits, int maxWeight) {
  int sum = 0;
  int weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == maxWeight ? 2 : weight + 1;
  }
  const int remainder = sum % 11;
  return remainder < 2 ? '0' : static_cast<char>('0' + 11 - remainder);
}

std::string WithCheckDigits(std::string_view digits, int maxWeight) {
  std::string number(digits);
  number += CheckDigit(number, maxWeight);
  number += CheckDigit(number, maxWeight);
  return number;
}

}  // namespace

std::string CompleteCnpj(std::string_view twelveDigits) {
  return WithCheckDigits(twelveDigits, 9);
}

std::string CompleteCpf(std::string_view nineDigits) {
  return WithCheckDigits(nineDigits, 11);
}
