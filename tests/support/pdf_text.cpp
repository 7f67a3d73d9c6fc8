#include "tests/support/pdf_text.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

// Runs the command and returns its standard output and its exit status.
std::string Output(const std::string& command, int& status) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string text;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    text.append(buffer.data(), n);
  }
  status = pclose(pipe);
  return text;
}

}  // namespace

std::string PdfText(const std::filesystem::path& pdf) {
  int status = 0;
  std::string text = Output("pdftotext -layout '" + pdf.string() + "' -", status);
  if (status != 0) throw std::runtime_error("pdftotext failed on " + pdf.string());
  return text;
}

std::string PdfFaults(const std::filesystem::path& pdf) {
  int status = 0;
  const std::string report = Output("qpdf --check '" + pdf.string() + "' 2>&1", status);
  return status == 0 ? std::string() : report.empty() ? "qpdf failed" : report;
}
