/*
 * Copies a file's bytes unchanged into a string; an empty file gives an empty string, one that
 * cannot be opened nullopt.
 */
#include "retidos/command/file_contents.h"

#include <fstream>
#include <sstream>

namespace retidos::host {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(contents).str();
}

}  // namespace retidos::host
