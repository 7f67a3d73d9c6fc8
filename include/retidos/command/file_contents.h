// A whole file read into memory, for the command's small files (a certificate, the page's
// files, a child's output).
#pragma once

#include <optional>
#include <string>

#include "retidos/plugin/export.h"

namespace retidos::host {

// The file's bytes; nothing when it cannot be opened or read (the caller names the file in its
// own message).
HOST_API std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace retidos::host
