// The two sides meet only at include/retidos/: a plug-in includes the plug-in's view of the host
// and its own folder, the command the plug-in's and the command's views and its own folder. An
// include of the host's implementation from either side is a fault this test names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/read_file.h"

namespace retidos::host {
namespace {

struct Side {
  const char* Folder;
  std::vector<std::string> Allowed;  // prefixes of the project's includes it may use
};

const Side kSides[] = {
    {"plugins/impostos_retidos",
     {"retidos/plugin/", "plugins/impostos_retidos/", "plugins/common/"}},
    {"plugins/conferencia", {"retidos/plugin/", "plugins/conferencia/", "plugins/common/"}},
    {"plugins/common", {"retidos/plugin/", "plugins/common/"}},
    {"app", {"retidos/plugin/", "retidos/command/", "app/"}},
};

// The quoted includes of a source file: the project's own headers.
std::vector<std::string> ProjectIncludes(const std::filesystem::path& file) {
  const std::string directive = "#include \"";
  std::vector<std::string> includes;
  for (const std::string& line : Lines(ReadFile(file))) {
    if (line.rfind(directive, 0) != 0) continue;
    const size_t end = line.find('"', directive.size());
    includes.push_back(line.substr(directive.size(), end - directive.size()));
  }
  return includes;
}

bool StartsWithAny(const std::string& text, const std::vector<std::string>& prefixes) {
  for (const std::string& prefix : prefixes) {
    if (text.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(Layering, EachSideIncludesOnlyItsViewsOfTheHost) {
  for (const Side& side : kSides) {
    int files = 0;
    const std::filesystem::path folder = std::filesystem::path(RETIDOS_SOURCE_DIR) / side.Folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      ++files;
      for (const std::string& include : ProjectIncludes(entry.path())) {
        // Generated and sibling headers name no folder.
        if (include.find('/') == std::string::npos) continue;
        EXPECT_TRUE(StartsWithAny(include, side.Allowed))
            << entry.path().string() << ": " << include;
      }
    }
    EXPECT_GT(files, 0) << side.Folder;
  }
}

}  // namespace
}  // namespace retidos::host
