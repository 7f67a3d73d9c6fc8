// A PDF file written front to back: numbered objects in any order, then the cross-reference
// table and the trailer.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/output_file.h"

namespace retidos::host::pdf {

class PdfFile {
 public:
  // Writes the header into out. REQUIRES: out outlives the file.
  explicit PdfFile(OutputFile& out);

  // Writes object number (>= 1) with the body given (a dictionary, an array...).
  void Object(uint32_t number, std::string_view body);
  // Writes a stream object whose data is zlib-compressed; entries go into its dictionary
  // beside /Length and /Filter.
  void CompressedStream(uint32_t number, std::string_view data, std::string_view entries = {});
  // Writes the cross-reference table and the trailer naming the catalog and the document
  // properties. The file's identifier is derived from the bytes written, so that the same
  // document always gives the same file. REQUIRES: every object below the highest written.
  void Finish(uint32_t catalog, uint32_t info);

 private:
  void Write(std::string_view data);
  void Begin(uint32_t number);

  OutputFile& out_;
  uint64_t offset_ = 0;
  std::vector<uint64_t> offsets_;  // by object number; 0 for the unused object 0
  uLong crc_ = 0;
  std::string scratch_;
};

}  // namespace retidos::host::pdf
