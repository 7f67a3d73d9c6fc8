/*
 * Runs pdftotext and qpdf through the shell and judges the file by their exit status.
 */
#include "tests/support/pdf_text.h"

#include <stdexcept>

#include "tests/support/command_output.h"

std::string PdfText(const std::filesystem::path& pdf) {
  CommandOutput text = RunCommand("pdftotext -layout '" + pdf.string() + "' -");
  if (text.Status != 0) throw std::runtime_error("pdftotext failed on " + pdf.string());
  return std::move(text.Out);
}

std::string PdfFaults(const std::filesystem::path& pdf) {
  const CommandOutput report = RunCommand("qpdf --check '" + pdf.string() + "' 2>&1");
  // A failure without output still gives a text, because an empty result means no fault.
  return report.Status == 0 ? std::string() : report.Out.empty() ? "qpdf failed" : report.Out;
}
