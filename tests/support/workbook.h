// A workbook read back by openpyxl (Debian's python3-openpyxl, through tests/support's
// read_workbook.py): properties and sheets as JSON; a CSV file read back by Python's csv module.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

// {"title", "comments", "created", "custom": {name: text}, "sheets": [{"name", "freeze",
// "autofilter", "widths", "rows": [[value...]...], "bold": [bool per row], "formats": [number
// format of each cell of the second row]}]}. Throws std::runtime_error when the file does not
// read as a workbook.
nlohmann::json ReadWorkbook(const std::filesystem::path& workbook);
// The CSV file's fields, each line a list of texts. Throws std::runtime_error when the file does
// not read as CSV with that separator.
std::vector<nlohmann::json> CsvRows(const std::filesystem::path& file, char separator);
