// A PDF file read back: its text with poppler's pdftotext, its structure checked by qpdf.
#pragma once

#include <filesystem>
#include <string>

// The PDF's text in its layout (pages end with a form feed); throws std::runtime_error when
// pdftotext cannot read the file.
std::string PdfText(const std::filesystem::path& pdf);

// What `qpdf --check` says of the PDF when it finds a fault; empty when the file is sound.
std::string PdfFaults(const std::filesystem::path& pdf);
