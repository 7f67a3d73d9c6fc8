// The output formats, in one table: each is known by the suffix of the output path (matched
// ignoring case; "-" alone is text on standard output) and is written either by a page renderer,
// which draws the finished pages, or by a section sink, which consumes the printed sections
// during the run (data outputs). A new format is one registration line in output_registry.cpp.
// The command sees the list without the makers (retidos/command/output_formats.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/render/renderer.h"
#include "host/render/section_sink.h"
#include "retidos/command/output_formats.h"

namespace retidos::host {

struct OutputFormat {
  std::string Suffix;    // ".pdf", ".txt"; "-" for standard output
  std::string Caption;   // what a screen offers the user: "PDF", "Texto"
  std::string MimeType;  // the media type of the written file: "application/pdf"
  // Exactly one of the two is set.
  std::function<std::unique_ptr<Renderer>()> MakeRenderer;
  std::function<std::unique_ptr<SectionSink>(const SinkContext& context)> MakeSink;
};

// Every registered format, in registration order.
const std::vector<OutputFormat>& OutputFormats();

// The format of an output path, or nullptr when no suffix matches.
const OutputFormat* FindFormatForPath(const std::string& path);

// The format of an output path; raises `Formato de saída não suportado: <path> (use .pdf, .txt
// ou -).` (the registered suffixes) otherwise.
const OutputFormat& FormatForPath(const std::string& path);

}  // namespace retidos::host
