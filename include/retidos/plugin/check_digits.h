// Whether a text is a Brazilian federal registration number with right check digits (modulus 11).
//
// The first 12 characters of a CNPJ (8 of the root, 4 of the establishment) are decimal digits,
// or, in the alphanumeric CNPJ, digits and upper-case letters A-Z; each counts as its ASCII code
// minus 48 (0-9 for the digits, 17-42 for the letters). Its 2 check digits are always decimal.
#pragma once

#include <string_view>

#include "retidos/plugin/export.h"

// Whether the text is a CNPJ: 12 decimal digits or upper-case letters followed by the 2 check
// digits they give.
HOST_API bool IsValidCnpj(std::string_view text);
// Whether the text is a CPF: 9 decimal digits followed by the 2 check digits they give.
HOST_API bool IsValidCpf(std::string_view text);
