// Check digits of the Brazilian federal registration numbers (modulus 11).
//
// The first 12 characters of a CNPJ (8 of the root, 4 of the establishment) are decimal digits,
// or, in the alphanumeric CNPJ, digits and upper-case letters A-Z; each counts as its ASCII code
// minus 48 (0-9 for the digits, 17-42 for the letters). Its 2 check digits are always decimal.
#pragma once

#include <string>
#include <string_view>

#include "host/export.h"

// The 12 characters of a CNPJ followed by its 2 check digits.
// REQUIRES: twelve characters, each a decimal digit or an upper-case letter A-Z.
HOST_API std::string CompleteCnpj(std::string_view twelve);
// Whether the text is a CNPJ: 12 decimal digits or upper-case letters followed by the 2 check
// digits they give.
HOST_API bool IsValidCnpj(std::string_view text);
// The 9 digits of a CPF followed by its 2 check digits. REQUIRES: nine decimal digits.
HOST_API std::string CompleteCpf(std::string_view nineDigits);
