// Brazilian federal registration numbers (CNPJ, CPF) as the command keys and completes them: the
// key a number matches by however it is written, and the numbers completed with their check
// digits (modulus 11); the checks of complete numbers are in retidos/plugin/check_digits.h.
#pragma once

#include <string>
#include <string_view>

#include "retidos/plugin/check_digits.h"
#include "retidos/plugin/export.h"

namespace retidos::host {

// The letters and digits of a CNPJ or CPF, letters in upper case ("11.222.333/0001-81" and
// "11222333000181" give the same key; an alphanumeric CNPJ keeps its letters).
HOST_API std::string RegistrationKey(std::string_view text);
// The 12 characters of a CNPJ followed by its 2 check digits.
// REQUIRES: twelve characters, each a decimal digit or an upper-case letter A-Z.
HOST_API std::string CompleteCnpj(std::string_view twelve);
// The 9 digits of a CPF followed by its 2 check digits. REQUIRES: nine decimal digits.
HOST_API std::string CompleteCpf(std::string_view nineDigits);

}  // namespace retidos::host
