// A workbook read back by openpyxl (Debian's python3-openpyxl, through tests/support's
// read_workbook.py): properties and sheets as JSON.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

// {"title", "comments", "created", "custom": {name: text}, "sheets": [{"name", "freeze",
// "autofilter", "widths", "rows": [[value...]...], "bold": [bool per row], "formats": [number
// format of each cell of the second row]}]}. Throws std::runtime_error when the file does not
// read as a workbook.
nlohmann::json ReadWorkbook(const std::filesystem::path& workbook);
