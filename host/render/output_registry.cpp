/*
 * Holds the table of output formats and answers from it which format a path selects, which formats
 * exist and how a message lists them. Path lookups go through FindFormatForPath, which walks the
 * table in order and returns the first match; FormatForPath turns its null into an exception and
 * IsKnownOutputPath into false. The table is built on first use and kept until the program ends,
 * so the pointers and references handed out stay valid.
 */
#include "host/render/output_registry.h"

#include <string_view>

#include "host/render/csv/csv_sink.h"
#include "host/render/pdf/pdf_renderer.h"
#include "host/render/text/text_renderer.h"
#include "host/render/xlsx/xlsx_sink.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace {

constexpr std::string_view kStandardOutput = "-";

template <typename Made>
std::unique_ptr<Renderer> Make() {
  return std::make_unique<Made>();
}

// The registration of every output format: one line each.
std::vector<OutputFormat> Register() {
  // The last two fields are the renderer maker and the sink maker; nullptr leaves that
  // std::function empty.
  return {
      {".pdf", "PDF", "application/pdf", Make<pdf::PdfRenderer>, nullptr},
      {".txt", "Texto", "text/plain; charset=utf-8", Make<text::TextRenderer>, nullptr},
      {".xlsx", "Planilha", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
       nullptr, [](const SinkContext& context) { return xlsx::MakeXlsxSink(context); }},
      {".csv", "CSV", "text/csv; charset=utf-8", nullptr, csv::MakeCsvSink},
      {std::string(kStandardOutput), "Texto na saída padrão", "text/plain; charset=utf-8",
       Make<text::TextRenderer>, nullptr},
  };
}

// "-" must be the whole path, so a file named "report-" does not select standard output. For the
// others, the length check keeps the subtraction from wrapping when the path is shorter than the
// suffix.
bool Matches(const OutputFormat& format, const std::string& path) {
  if (format.Suffix == kStandardOutput) return path == kStandardOutput;
  const std::string_view suffix = format.Suffix;
  return path.size() >= suffix.size() &&
         SameText(std::string_view(path).substr(path.size() - suffix.size()), suffix);
}

}  // namespace

const std::vector<OutputFormat>& OutputFormats() {
  static const std::vector<OutputFormat> kFormats = Register();
  return kFormats;
}

const OutputFormat* FindFormatForPath(const std::string& path) {
  for (const OutputFormat& format : OutputFormats()) {
    if (Matches(format, path)) return &format;
  }
  return nullptr;
}

const OutputFormat& FormatForPath(const std::string& path) {
  const OutputFormat* format = FindFormatForPath(path);
  if (format == nullptr) {
    throw Exception("Formato de saída não suportado: " + Echoed(path) + " (use " +
                    SuffixList(true) + ").");
  }
  return *format;
}

// The command's view of the formats (retidos/command/output_formats.h).

std::vector<OutputFormatInfo> ListOutputFormats() {
  std::vector<OutputFormatInfo> list;
  for (const OutputFormat& format : OutputFormats())
    list.push_back({format.Suffix, format.Caption, format.MimeType});
  return list;
}

bool IsKnownOutputPath(const std::string& path) {
  return FindFormatForPath(path) != nullptr;
}

std::string SuffixList(bool standardOutput) {
  // Views into the strings of the static table, which outlives them.
  std::vector<std::string_view> suffixes;
  for (const OutputFormat& format : OutputFormats()) {
    if (standardOutput || format.Suffix != kStandardOutput) suffixes.push_back(format.Suffix);
  }
  std::string list;
  for (size_t i = 0; i < suffixes.size(); ++i) {
    // The last separator is the word: ".pdf, .txt, .xlsx, .csv ou -" with standard output, ".pdf,
    // .txt, .xlsx ou .csv" without.
    if (i > 0) list += i + 1 == suffixes.size() ? " ou " : ", ";
    list += suffixes[i];
  }
  return list;
}

}  // namespace retidos::host
