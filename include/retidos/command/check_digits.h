// Check digits of the Brazilian federal registration numbers (modulus 11): the numbers completed
// with them; the checks of complete numbers are in retidos/plugin/check_digits.h.
#pragma once

#include <string>
#include <string_view>

#include "retidos/plugin/check_digits.h"
#include "retidos/plugin/export.h"

namespace retidos::host {

// The 12 characters of a CNPJ followed by its 2 check digits.
// REQUIRES: twelve characters, each a decimal digit or an upper-case letter A-Z.
HOST_API std::string CompleteCnpj(std::string_view twelve);
// The 9 digits of a CPF followed by its 2 check digits. REQUIRES: nine decimal digits.
HOST_API std::string CompleteCpf(std::string_view nineDigits);

}  // namespace retidos::host
