// The trace of a run: one JSON object a line, UTF-8, to a file and/or kept in memory.
#pragma once

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace retidos::host {

class Trace {
 public:
  using Event = nlohmann::ordered_json;

  // Opens the file (truncating it) when path is not empty; raises when it cannot be written.
  Trace(const std::string& path, bool inMemory);

  // Appends the event as one line. Text that is not valid UTF-8 is written with replacement
  // characters rather than failing the run.
  void Write(const Event& event);
  // Hands what was written so far to the file.
  void Flush();
  // Flushes the file; raises when what was written did not reach it.
  void Close();

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::string path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool inMemory_;
  std::vector<std::string> lines_;
};

}  // namespace retidos::host
