// Helpers of the renderer tests: a scratch folder, files read back, small documents.
#pragma once

#include <filesystem>
#include <string>

#include "platform/render/page_model.h"

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::string& path);

// A document with the regular and the bold DejaVu Sans at 8 points and no pages.
Document SmallDocument();
