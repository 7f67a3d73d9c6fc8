#include "host/render/pdf/deflater.h"

#include <new>
#include <stdexcept>

namespace retidos::host::pdf {

namespace {

// Page content is mostly numbers and glyph ids that repeat line after line: the fastest level
// already finds most of that, at a fraction of the default level's time.
constexpr int kLevel = Z_BEST_SPEED;

}  // namespace

Deflater::Deflater() {
  if (deflateInit(&stream_, kLevel) != Z_OK) throw std::bad_alloc();
}

Deflater::~Deflater() {
  deflateEnd(&stream_);
}

void Deflater::Compress(std::string_view data, std::string& out) {
  deflateReset(&stream_);
  out.resize(deflateBound(&stream_, static_cast<uLong>(data.size())));
  stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream_.avail_in = static_cast<uInt>(data.size());
  stream_.next_out = reinterpret_cast<Bytef*>(out.data());
  stream_.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) throw std::logic_error("deflate did not end");
  out.resize(stream_.total_out);
}

}  // namespace retidos::host::pdf
