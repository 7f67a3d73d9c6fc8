/*
 * Finds the format of an output path by comparing its ending with the suffixes in kFormats,
 * ignoring case. FindOutputFormat answers nullptr when none matches, and FormatForPath turns that
 * into an Exception that lists the choices. Lookup and messages read the same table, so a new row
 * shows up in both, in table order.
 */
#include "platform/render/output_registry.h"

#include <array>
#include <vector>

#include "host/rtl.h"
#include "platform/render/csv/csv_sink.h"
#include "platform/render/pdf/pdf_renderer.h"
#include "platform/render/text/text_renderer.h"
#include "platform/render/xlsx/xlsx_sink.h"

namespace {

// Gives a renderer class a plain function whose address fits the table's MakeRenderer pointer.
template <typename Output>
std::unique_ptr<Renderer> Make() {
  return std::make_unique<Output>();
}

// The row count is part of the type, so adding a format means raising it as well.
const std::array<OutputFormat, 4> kFormats{{
    {".pdf", &Make<PdfRenderer>, nullptr},
    {".txt", &Make<TextRenderer>, nullptr},
    {".xlsx", nullptr, [](const SinkContext& context) { return MakeXlsxSink(context); }},
    {".csv", nullptr, &MakeCsvSink},
}};

// Where "-" (standard output) goes.
constexpr std::string_view kStandardOutputSuffix = ".txt";

// "a, b ou c": the suffixes, then extra when given.
std::string ListOfSuffixes(std::string_view extra = {}) {
  std::vector<std::string_view> items;
  for (const OutputFormat& format : kFormats) items.push_back(format.Suffix);
  if (!extra.empty()) items.push_back(extra);
  std::string list;
  for (size_t i = 0; i < items.size(); ++i) {
    // With three items, index 1 is preceded by a comma and index 2, the last, by " ou ".
    if (i > 0) list += i + 1 == items.size() ? " ou " : ", ";
    list += items[i];
  }
  return list;
}

bool EndsWithIgnoringCase(std::string_view path, std::string_view suffix) {
  // The size test comes first because the subtraction would wrap around for a path shorter than
  // the suffix.
  return path.size() >= suffix.size() && SameText(path.substr(path.size() - suffix.size()), suffix);
}

}  // namespace

const OutputFormat* FindOutputFormat(const std::string& path) {
  for (const OutputFormat& format : kFormats) {
    if (EndsWithIgnoringCase(path == "-" ? kStandardOutputSuffix : path, format.Suffix)) {
      return &format;
    }
  }
  return nullptr;
}

const OutputFormat& FormatForPath(const std::string& path) {
  const OutputFormat* format = FindOutputFormat(path);
  if (format == nullptr) {
    throw Exception("Formato de saída não suportado: " + path + " (use " + ListOfSuffixes("-") +
                    ").");
  }
  return *format;
}

std::string OutputSuffixes() {
  return ListOfSuffixes();
}
