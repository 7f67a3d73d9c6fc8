/*
 * Collects output in a buffer and passes it to a stdio stream in large pieces, raising on failure
 * with the cause. A successful run must end with Close, as the destructor neither writes the
 * buffer out nor reports errors.
 */
#include "host/render/output_file.h"

#include <cerrno>

#include "host/rtl/file_error.h"
#include "host/rtl/temporary_file.h"
#include "retidos/command/errors.h"

namespace retidos::host {

OutputFile::OutputFile(const std::string& path) : path_(path) {
  buffer_.reserve(kBufferSize);
  if (path == "-") {
    // What others printed before goes first.
    file_ = stdout;
    std::fflush(file_);
    return;
  }
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) Fail("criar", errno);
  owned_ = true;
  // The object's own buffer replaces stdio's.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

OutputFile::~OutputFile() {
  if (owned_) std::fclose(file_);
}

void OutputFile::Flush() {
  WriteThrough(buffer_);
  buffer_.clear();
}

void OutputFile::WriteThrough(std::string_view data) {
  if (data.empty()) return;
  // A short fwrite may leave errno unset; zeroing it keeps an older error from being reported, and
  // EIO stands in.
  errno = 0;
  if (std::fwrite(data.data(), 1, data.size(), file_) != data.size()) {
    Fail("gravar", errno != 0 ? errno : EIO);
  }
}

void OutputFile::Close() {
  Flush();
  if (!owned_) {
    if (std::fflush(file_) != 0) Fail("gravar", errno);
    return;
  }
  // Cleared first: fclose ends the stream even when it fails, so the destructor must not close it
  // again.
  owned_ = false;
  if (std::fclose(file_) != 0) Fail("gravar", errno);
}

void OutputFile::Fail(const char* what, int error) const {
  const std::string target =
      path_ == "-" ? " na saída padrão" : " o arquivo de saída " + ShownPath(path_);
  throw OutputError("Não foi possível " + std::string(what) + target + ": " +
                    FileErrorCause(error) + ".");
}

}  // namespace retidos::host
