// What a LayoutFile holds: the file's path and its parsed JSON, for the engine to check a layout
// from without reading the file again.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "retidos/command/report_declarations.h"

struct retidos::host::LayoutFile::Impl {
  std::string Path;
  nlohmann::json Root;
};
