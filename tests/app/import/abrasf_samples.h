// The ABRASF sample notes of the tests (abrasf/), written for them from the layout's public
// description: one file a layout version or container, each saying in a comment what it covers.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/read_file.h"

namespace retidos::app::abrasf_sample {

inline std::filesystem::path Folder() {
  return std::filesystem::path(RETIDOS_SOURCE_DIR) / "tests/app/import/abrasf";
}

inline std::string Text(const std::string& name) {
  return ReadFile(Folder() / name);
}

// The sample's text with the first occurrence of from replaced by to (which must be there).
inline std::string Edited(const std::string& name, const std::string& from, const std::string& to) {
  std::string text = Text(name);
  const size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error(from + " not in " + name);
  return text.replace(at, from.size(), to);
}

}  // namespace retidos::app::abrasf_sample
