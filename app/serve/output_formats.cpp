#include "app/serve/output_formats.h"

#include <algorithm>
#include <map>

#include "host_command/output_formats.h"

namespace {

// The media type a browser is told for a result; others are downloaded as bytes.
std::string MimeType(const std::string& name) {
  static const std::map<std::string, std::string> kTypes{
      {"pdf", "application/pdf"},
      {"txt", "text/plain; charset=utf-8"},
      {"csv", "text/csv; charset=utf-8"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
  };
  const auto found = kTypes.find(name);
  return found == kTypes.end() ? "application/octet-stream" : found->second;
}

}  // namespace

std::vector<OfferedFormat> OfferedFormats() {
  std::vector<OfferedFormat> formats;
  for (const OutputFormatInfo& format : ListOutputFormats()) {
    // Only files: standard output ("-") is not a result a page can fetch.
    if (!format.Suffix.starts_with(".")) continue;
    const std::string name = format.Suffix.substr(1);
    formats.push_back({name, format.Caption, MimeType(name)});
  }
  return formats;
}

const OfferedFormat* FindFormat(const std::vector<OfferedFormat>& formats,
                                const std::string& name) {
  const auto found =
      std::find_if(formats.begin(), formats.end(),
                   [&name](const OfferedFormat& format) { return format.Name == name; });
  return found == formats.end() ? nullptr : &*found;
}
