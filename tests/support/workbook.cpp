/*
 * Hands each file to a Python process that prints JSON, then parses that output; a non-zero exit
 * status becomes an exception.
 */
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

std::vector<nlohmann::json> CsvRows(const std::filesystem::path& file, char separator) {
  // The script sits in single quotes for the shell, so it may contain only double quotes. The file
  // and the separator follow as argv[1] and argv[2]. utf-8-sig drops a leading byte order mark,
  // and newline="" leaves line ends inside quoted fields to the csv module.
  const std::string command =
      std::string(
          "/usr/bin/python3 -c 'import csv, json, sys\n"
          "with open(sys.argv[1], encoding=\"utf-8-sig\", newline=\"\") as f:\n"
          "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2]))))' '") +
      file.string() + "' '" + separator + "'";
  const CommandOutput read = RunCommand(command);
  if (read.Status != 0) throw std::runtime_error("csv could not read " + file.string());
  return nlohmann::json::parse(read.Out).get<std::vector<nlohmann::json>>();
}
