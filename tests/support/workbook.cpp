#include "tests/support/workbook.h"

#include <stdexcept>

#include "tests/support/command_output.h"

nlohmann::json ReadWorkbook(const std::filesystem::path& workbook) {
  const CommandOutput read =
      RunCommand("/usr/bin/python3 '" RETIDOS_SOURCE_DIR "/tests/support/read_workbook.py' '" +
                 workbook.string() + "'");
  if (read.Status != 0) throw std::runtime_error("openpyxl could not read " + workbook.string());
  return nlohmann::json::parse(read.Out);
}
