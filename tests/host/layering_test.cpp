// The two sides meet only at include/retidos/: a plug-in includes the plug-in's view of the host
// and its own folder, the command the plug-in's and the command's views and its own folder. An
// include of the host's implementation from either side is a fault this test names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "built_reports.h"
#include "tests/support/read_file.h"

namespace retidos::host {
namespace {

struct Side {
  std::filesystem::path Folder;
  std::vector<std::string> Allowed;  // prefixes of the project's includes it may use
};

// The command, what the plug-ins share, and every report the build makes (a report's folder is
// plugins/<name>/ and includes its own headers as "plugins/<name>/...").
std::vector<Side> Sides() {
  const std::filesystem::path source(RETIDOS_SOURCE_DIR);
  std::vector<Side> sides = {
      {source / "plugins/common", {"retidos/plugin/", "plugins/common/"}},
      {source / "app", {"retidos/plugin/", "retidos/command/", "app/"}},
  };
  for (const BuiltReport& report : kBuiltReports) {
    const std::filesystem::path folder(report.Folder);
    sides.push_back(
        {folder,
         {"retidos/plugin/", "plugins/" + folder.filename().string() + "/", "plugins/common/"}});
  }
  return sides;
}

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
  for (const Side& side : Sides()) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(side.Folder)) {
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

// A folder of plugins/ the build does not make would be checked by nobody.
TEST(Layering, EveryFolderOfThePlugInsIsABuiltReport) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(RETIDOS_SOURCE_DIR) / "plugins")) {
    if (!entry.is_directory() || entry.path().filename() == "common") continue;
    const bool built =
        std::any_of(std::begin(kBuiltReports), std::end(kBuiltReports),
                    [&](const BuiltReport& report) { return entry.path() == report.Folder; });
    EXPECT_TRUE(built) << entry.path().string();
  }
}

}  // namespace
}  // namespace retidos::host
