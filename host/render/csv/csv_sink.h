// The report's rows as one CSV file (RFC 4180): UTF-8 with a byte-order mark so that
// spreadsheet programs read the accents, the column names on the first line, numbers without
// thousands separators. pt_BR separates fields with ";" and writes a decimal comma
// ("1234,56"); en_US uses "," and a decimal point ("1234.56"). Rows stream to the file as they
// come.
#pragma once

#include <memory>

#include "host/render/section_sink.h"

namespace retidos::host::csv {

std::unique_ptr<SectionSink> MakeCsvSink(const SinkContext& context);

}  // namespace retidos::host::csv
