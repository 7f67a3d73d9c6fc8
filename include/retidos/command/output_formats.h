// The output formats the host writes, as the command offers them: each known by the suffix of the
// output path (matched ignoring case; "-" alone is text on standard output).
#pragma once

#include <string>
#include <vector>

#include "retidos/plugin/export.h"

namespace retidos::host {

struct HOST_API OutputFormatInfo {
  std::string Suffix;    // ".pdf", ".txt"; "-" for standard output
  std::string Caption;   // what a screen offers the user: "PDF", "Texto"
  std::string MimeType;  // the media type of the written file: "application/pdf"
};

// Every format, in registration order.
HOST_API std::vector<OutputFormatInfo> ListOutputFormats();

// Whether a format takes an output path of that name.
HOST_API bool IsKnownOutputPath(const std::string& path);

// The suffixes as a list for messages: ".pdf, .txt ou -"; without standardOutput, only the file
// suffixes: ".pdf ou .txt".
HOST_API std::string SuffixList(bool standardOutput);

}  // namespace retidos::host
