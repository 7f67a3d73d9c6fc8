// The report's rows as a workbook (.xlsx): the sheet "Relatório" with the column names in a
// frozen first row, an autofilter, widths that fit and totals in bold, continued on
// "Relatório (2)", "Relatório (3)"... when the rows do not fit one sheet; then the sheet
// "Parâmetros" with the run's parameters and companies. The rows stream to disk as they come
// (libxlsxwriter's constant-memory mode), so a run of millions of lines holds none of them.
#pragma once

#include <cstdint>
#include <memory>

#include "host/render/section_sink.h"

namespace retidos::host::xlsx {

// A sheet's rows, the column names' row included.
inline constexpr uint32_t kSheetRowLimit = 1048576;

// REQUIRES: rowsPerSheet >= 2.
std::unique_ptr<SectionSink> MakeXlsxSink(const SinkContext& context,
                                          uint32_t rowsPerSheet = kSheetRowLimit);

}  // namespace retidos::host::xlsx
