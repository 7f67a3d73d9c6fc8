// The file a renderer writes, with a large buffer of its own.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace retidos::host {

// Writes the output file at path, or standard output for "-". Every failure raises OutputError
// with a message naming the path (the output a temporary file stands for, or "a saída padrão")
// and the cause (missing folder, permission, disk full).
class OutputFile {
 public:
  // Creates (or truncates) the file.
  explicit OutputFile(const std::string& path);
  // Closes without reporting errors; call Close to have them raised.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view data) {
    if (buffer_.size() + data.size() > kBufferSize) Flush();
    if (data.size() >= kBufferSize) {
      WriteThrough(data);
    } else {
      buffer_.append(data);
    }
  }
  // The buffer itself, for writers that build their output in place; call Write or Flush after.
  std::string& Buffer() { return buffer_; }
  // Writes the buffer out once it holds more than a full block.
  void FlushIfFull() {
    if (buffer_.size() >= kBufferSize) Flush();
  }
  void Flush();
  // Flushes and closes; raises when any byte did not reach the file.
  void Close();

 private:
  static constexpr size_t kBufferSize = size_t{1} << 20;

  void WriteThrough(std::string_view data);
  [[noreturn]] void Fail(const char* what, int error) const;

  std::string path_;
  std::FILE* file_ = nullptr;
  bool owned_ = false;  // false for standard output, which stays open
  std::string buffer_;
};

}  // namespace retidos::host
