// The output formats a run started from the page can write.
#pragma once

#include <string>
#include <vector>

struct OutputFormat {
  std::string Name;  // the file's extension: "pdf"
  std::string Caption;
  std::string MimeType;
};

// The formats the command writes, in the order the page offers them; the first is the default.
std::vector<OutputFormat> OfferedFormats();
// The offered format of that name; nullptr when none.
const OutputFormat* FindFormat(const std::vector<OutputFormat>& formats, const std::string& name);
