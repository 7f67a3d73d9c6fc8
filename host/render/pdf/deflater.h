// zlib compression of PDF streams, one compressor per thread.
#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

namespace retidos::host::pdf {

class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Replaces out with the zlib stream of data (what /FlateDecode reads).
  void Compress(std::string_view data, std::string& out);

 private:
  z_stream stream_{};
};

}  // namespace retidos::host::pdf
