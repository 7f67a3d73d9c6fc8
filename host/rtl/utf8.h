// Checking UTF-8 text as the host receives it from users and outputs draw it.
#pragma once

#include <cstddef>
#include <string_view>

namespace retidos::host {

// The length of the well-formed UTF-8 sequence at text[pos], or 0 when it is malformed
// (overlong forms, surrogates and code points above U+10FFFF included).
// REQUIRES: pos < text.size().
size_t Utf8SequenceLength(std::string_view text, size_t pos);

// Whether the whole text is well-formed UTF-8.
bool IsWellFormedUtf8(std::string_view text);

}  // namespace retidos::host
