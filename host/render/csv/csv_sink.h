// The report's rows as one CSV file (RFC 4180): UTF-8 with a byte-order mark so that
// spreadsheet programs read the accents, the column names on the first line, numbers without
// thousands separators. pt_BR separates fields with ";" and writes a decimal comma
// ("1234,56"); en_US uses "," and a decimal point ("1234.56"). Rows stream to the file as they
// come.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/render/section_sink.h"

namespace retidos::host::csv {

std::unique_ptr<SectionSink> MakeCsvSink(const SinkContext& context);

// The file's fixed parts: the byte-order mark that starts it and the end of each line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kLineEnd = "\r\n";

// Appends the text as one field: as it is, or quoted with its quotes doubled when it holds a
// character of needsQuotes (the separator and the quote).
void AppendField(std::string& out, std::string_view text, std::string_view needsQuotes);

}  // namespace retidos::host::csv
