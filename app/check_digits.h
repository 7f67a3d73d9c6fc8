// Check digits of the Brazilian federal registration numbers (modulo 11).
#pragma once

#include <string>
#include <string_view>

// The 12 digits of a CNPJ (8 of the root, 4 of the establishment) followed by its 2 check digits.
// REQUIRES: twelve decimal digits.
std::string CompleteCnpj(std::string_view twelveDigits);
// The 9 digits of a CPF followed by its 2 check digits. REQUIRES: nine decimal digits.
std::string CompleteCpf(std::string_view nineDigits);
