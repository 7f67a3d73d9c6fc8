#include "tests/support/workbook.h"

#include <array>
#include <cstdio>
#include <stdexcept>

nlohmann::json ReadWorkbook(const std::filesystem::path& workbook) {
  const std::string command = "/usr/bin/python3 '" RETIDOS_SOURCE_DIR
                              "/tests/support/read_workbook.py' '" +
                              workbook.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string text;
  std::array<char, 65536> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    text.append(buffer.data(), n);
  }
  if (pclose(pipe) != 0) throw std::runtime_error("openpyxl could not read " + workbook.string());
  return nlohmann::json::parse(text);
}
