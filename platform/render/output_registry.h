// The formats a report can be written in, one registration line each: the output file's suffix
// (matched ignoring case) and either a page renderer, which draws the finished pages, or a
// section sink, which is fed the printed sections while the run goes. A new format is a folder
// of its own under platform/render and one line in output_registry.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/export.h"
#include "platform/render/page_model.h"
#include "platform/render/section_sink.h"

struct OutputFormat {
  std::string_view Suffix;  // ".pdf"
  // Exactly one of the two is set.
  std::unique_ptr<Renderer> (*MakeRenderer)() = nullptr;
  std::unique_ptr<SectionSink> (*MakeSink)(const SinkContext& context) = nullptr;
};

// The format of an output path ("-" is text on standard output), or nullptr.
HOST_API const OutputFormat* FindOutputFormat(const std::string& path);
// The same; raises `Formato de saída não suportado: <path> (use .pdf, .txt, .xlsx, .csv ou -).`
HOST_API const OutputFormat& FormatForPath(const std::string& path);
// The registered suffixes for messages: ".pdf, .txt, .xlsx ou .csv".
HOST_API std::string OutputSuffixes();
