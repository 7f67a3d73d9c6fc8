// Helpers of the renderer tests: small documents and what poppler's tools read from a PDF.
#pragma once

#include <string>

#include "host/render/document.h"
#include "host/render/rows/row_declarations.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {

// The spreadsheet rows the withheld-tax report declares in its layout, read once.
const RowDeclarations& ReportRows();

// A document with the regular and the bold DejaVu Sans at 8 points and no pages.
Document SmallDocument();

// The output of a poppler (or qpdf) command line, run with its output in a file of dir;
// "failed: <command>" when it exits with an error.
std::string Poppler(const TempFolder& dir, const std::string& command);

// The value of a field of pdfinfo's report, without the padding before it.
std::string InfoField(const std::string& info, const std::string& field);

}  // namespace retidos::host
