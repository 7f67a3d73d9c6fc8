// The text of a PDF file read back with poppler's pdftotext.
#pragma once

#include <filesystem>
#include <string>

// The PDF's text in its layout (pages end with a form feed); throws std::runtime_error when
// pdftotext cannot read the file.
std::string PdfText(const std::filesystem::path& pdf);
