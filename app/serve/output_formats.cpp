/*
 * Narrows the host's output formats to the file formats a page can fetch, and looks one up by
 * name.
 */
#include "app/serve/output_formats.h"

#include <algorithm>

#include "retidos/command/output_formats.h"

namespace retidos::app {

std::vector<OfferedFormat> OfferedFormats() {
  std::vector<OfferedFormat> formats;
  for (const host::OutputFormatInfo& format : host::ListOutputFormats()) {
    // Only files: standard output ("-") is not a result a page can fetch.
    if (!format.Suffix.starts_with(".")) continue;
    // Dropping the dot turns ".pdf" into "pdf", the form FindFormat compares with.
    formats.push_back({format.Suffix.substr(1), format.Caption, format.MimeType});
  }
  return formats;
}

const OfferedFormat* FindFormat(const std::vector<OfferedFormat>& formats,
                                const std::string& name) {
  const auto found =
      std::find_if(formats.begin(), formats.end(),
                   [&name](const OfferedFormat& format) { return format.Name == name; });
  // Points into the caller's vector, so it holds only while that vector lives unchanged.
  return found == formats.end() ? nullptr : &*found;
}

}  // namespace retidos::app
