// Session keys and the comparison of secrets.
#pragma once

#include <cstddef>
#include <string>

namespace retidos::app {

// 32 random bytes from the system, as 64 hexadecimal digits.
std::string RandomKey();
// Whether both texts are equal, in a time that does not depend on where they differ.
bool SameSecret(const std::string& given, const std::string& expected);

}  // namespace retidos::app
