// A fresh folder of the test's own under the system's temporary folder, removed with everything
// in it at the end.
#pragma once

#include <filesystem>
#include <set>
#include <string>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of a file (or folder) inside this one.
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Writes the file (name inside the folder) and returns its path.
  std::string Write(const std::string& name, const std::string& text) const;
  // Names of everything in the folder.
  std::set<std::string> Files() const;

 private:
  std::filesystem::path path_;
};
