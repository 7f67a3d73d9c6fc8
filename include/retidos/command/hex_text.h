// Bytes written as hexadecimal text (digests, random keys).
#pragma once

#include <string>
#include <string_view>

#include "retidos/plugin/export.h"

namespace retidos::host {

// Two lower-case digits per byte, in order.
HOST_API std::string LowerHex(std::string_view bytes);

}  // namespace retidos::host
