#include "app/serve/output_formats.h"

#include <algorithm>

std::vector<OutputFormat> OfferedFormats() {
  return {{"pdf", "PDF", "application/pdf"}, {"txt", "Texto", "text/plain; charset=utf-8"}};
}

const OutputFormat* FindFormat(const std::vector<OutputFormat>& formats, const std::string& name) {
  const auto found =
      std::find_if(formats.begin(), formats.end(),
                   [&name](const OutputFormat& format) { return format.Name == name; });
  return found == formats.end() ? nullptr : &*found;
}
