// Reading a written workbook back, to know that it is whole: libxlsxwriter writes every part of
// the workbook to a scratch file first and copies it into the zip when the workbook is closed,
// without looking at what those writes answered, so a temporary folder that fills up leaves a
// zip of empty or cut parts that the library reports as written.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace retidos::host::xlsx {

// The name of the first part of the zip at path that is not whole, or nullopt when every part
// is: each one reads back with its checksum, each XML part ends with the end of the element it
// starts with, and a part named in minimumSizes holds at least that many bytes (a sheet's part
// holds the row data that the library kept for it). A file that is no zip at all, or a part of
// minimumSizes that is missing, is not whole either (its name is then the file's or the part's).
std::optional<std::string> IncompletePart(const std::string& path,
                                          const std::map<std::string, int64_t>& minimumSizes);

}  // namespace retidos::host::xlsx
