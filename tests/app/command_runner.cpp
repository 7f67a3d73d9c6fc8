#include "command_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kOutFile = ".retidos-out";
constexpr const char* kErrFile = ".retidos-err";

std::filesystem::path UniqueFolder() {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("retidos-app-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
}

}  // namespace

TempFolder::TempFolder() : path_(UniqueFolder()) {
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> TempFolder::Files() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    if (name != kOutFile && name != kErrFile) names.insert(name);
  }
  return names;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

CommandResult RunRetidos(const TempFolder& folder, const std::string& arguments) {
  const std::string command = "cd '" + folder.Path().string() +
                              "' && SOURCE_DATE_EPOCH=1790000000 '" RETIDOS_BINARY_DIR
                              "/retidos' " +
                              arguments + " >" + kOutFile + " 2>" + kErrFile + " </dev/null";
  const int status = std::system(command.c_str());
  CommandResult result;
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Out = ReadFile(folder / kOutFile);
  result.Err = ReadFile(folder / kErrFile);
  return result;
}
