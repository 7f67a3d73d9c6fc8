// Runs the built command retidos in a folder of its own and collects what it did.
#pragma once

#include <filesystem>
#include <set>
#include <string>

struct CommandResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// A fresh, empty folder under the system's temporary folder, removed at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Names of the files in the folder, apart from the command's captured output.
  std::set<std::string> Files() const;

 private:
  std::filesystem::path path_;
};

// Runs `retidos <arguments>` (a shell word list) in the folder, with standard input empty and
// SOURCE_DATE_EPOCH fixed so that the time of issue is always the same.
CommandResult RunRetidos(const TempFolder& folder, const std::string& arguments);

std::string ReadFile(const std::filesystem::path& path);
