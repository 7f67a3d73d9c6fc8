// The output formats, in one table: each is known by the suffix of the output path (matched
// ignoring case; "-" alone is text on standard output) and is written either by a page renderer,
// which draws the finished pages, or by a section sink, which consumes the printed sections
// during the run (data outputs). A new format is one registration line in output_registry.cpp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/export.h"
#include "platform/render/page_model.h"
#include "platform/render/section_sink.h"

struct HOST_API OutputFormat {
  std::string Suffix;   // ".pdf", ".txt"; "-" for standard output
  std::string Caption;  // what a screen offers the user: "PDF", "Texto"
  // Exactly one of the two is set.
  std::function<std::unique_ptr<Renderer>()> MakeRenderer;
  std::function<std::unique_ptr<SectionSink>()> MakeSink;
};

// Every registered format, in registration order.
HOST_API const std::vector<OutputFormat>& OutputFormats();

// The format of an output path, or nullptr when no suffix matches.
HOST_API const OutputFormat* FindFormatForPath(const std::string& path);

// The format of an output path; raises `Formato de saída não suportado: <path> (use .pdf, .txt
// ou -).` (the registered suffixes) otherwise.
HOST_API const OutputFormat& FormatForPath(const std::string& path);

// The registered suffixes as a list for messages: ".pdf, .txt ou -"; without standardOutput,
// only the file suffixes: ".pdf ou .txt".
HOST_API std::string SuffixList(bool standardOutput);
