// A file that a section output writes while the run goes, removed unless the output was
// completed and moved to its final name.
#pragma once

#include <string>

class ScratchFile {
 public:
  explicit ScratchFile(std::string path) : path_(std::move(path)) {}
  // Removes the file when it was not moved.
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  const std::string& Path() const { return path_; }
  // Gives the file the name target (in the same folder). Raises Exception naming target when
  // it cannot; the file is then still removed at the end.
  void MoveTo(const std::string& target);

 private:
  std::string path_;
  bool moved_ = false;
};
