// The output formats a run started from the page can write: the host's file formats.
#pragma once

#include <string>
#include <vector>

namespace retidos::app {

struct OfferedFormat {
  std::string Name;  // the file's extension: "pdf"
  std::string Caption;
  std::string MimeType;
};

// The host's file formats, in the order it registers them; the first is the default.
std::vector<OfferedFormat> OfferedFormats();
// The offered format of that name; nullptr when none.
const OfferedFormat* FindFormat(const std::vector<OfferedFormat>& formats, const std::string& name);

}  // namespace retidos::app
