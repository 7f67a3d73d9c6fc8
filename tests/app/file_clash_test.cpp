// A run whose output or trace would overwrite one of its inputs or each other does not start:
// status 2, a message naming both files, and every file left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "command_runner.h"
#include "small_database.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

namespace fs = std::filesystem;

// Ends with a blank because the arguments of each case are appended directly.
constexpr const char* kRun =
    "run --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 --quiet ";
// No case names a layout or a plug-in, so these are the paths that the run takes by itself and
// that its messages must show.
const std::string kLayout = RETIDOS_BINARY_DIR "/layouts/relatorio_impostos_retidos.json";
const std::string kPlugin = RETIDOS_BINARY_DIR "/librelacaoimpostoretido.so";

// Message has no line end; the test adds it before comparing the whole of standard error.
struct ClashCase {
  const char* Name;
  std::string Arguments;  // after "retidos run <period>"
  std::string Message;
};

// Every file of the folder with a hash of its bytes (a link's of its target's).
std::map<std::string, size_t> Contents(const TempFolder& folder) {
  std::map<std::string, size_t> contents;
  for (const std::string& name : folder.Files()) {
    const bool file = fs::is_regular_file(folder / name);
    // An entry that is not a regular file, such as the folder sub, gets 0, so only its name is
    // compared.
    contents[name] = file ? std::hash<std::string>{}(ReadFile(folder / name)) : 0;
  }
  return contents;
}

class FileClashTest : public testing::TestWithParam<ClashCase> {};

TEST_P(FileClashTest, IsRefusedBeforeAnythingIsWritten) {
  // Sets up what the cases need: a database under a second name, a link whose relative target is
  // resolved from the link's own folder, and the folder sub, which must exist for sub/../r.txt to
  // lead anywhere.
  const TempFolder folder;
  MakeSmallDatabase(folder);
  fs::copy_file(folder / "small.db", folder / "mesmo.txt");
  fs::create_symlink("small.db", folder / "atalho.txt");
  fs::create_directory(folder / "sub");
  // Taken after the setup, so the later comparison fails on a changed, removed or added file.
  const auto before = Contents(folder);
  // The layout lies outside the folder, so Contents does not cover it.
  const std::string layoutBefore = ReadFile(kLayout);

  const CommandResult result = RunRetidos(folder, kRun + GetParam().Arguments);

  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Err, GetParam().Message + "\n");
  EXPECT_EQ(Contents(folder), before);
  // EXPECT_TRUE prints only the expression on failure, where EXPECT_EQ would print both whole
  // layouts.
  EXPECT_TRUE(ReadFile(kLayout) == layoutBefore);
}

// In the two TraceIsTheNewOutput cases r.txt does not exist yet, so the clash must show from the
// paths alone: sub/../r.txt and ./r.txt both lead to r.txt in the run's folder. The messages
// repeat each path as it was given, not in a normalised form.
INSTANTIATE_TEST_SUITE_P(
    Files, FileClashTest,
    testing::Values(
        ClashCase{"OutputIsTheDatabase", "--db mesmo.txt --output mesmo.txt",
                  "O arquivo de saída mesmo.txt e o banco de dados mesmo.txt são o mesmo arquivo."},
        ClashCase{"OutputIsALinkToTheDatabase", "--db small.db --output atalho.txt",
                  "O arquivo de saída atalho.txt e o banco de dados small.db são o mesmo arquivo."},
        ClashCase{"TraceIsTheNewOutput", "--db small.db --output r.txt --trace r.txt",
                  "O arquivo de saída r.txt e o rastro r.txt são o mesmo arquivo."},
        ClashCase{"TraceIsTheNewOutputByAnotherPath",
                  "--db small.db --output sub/../r.txt --trace ./r.txt",
                  "O arquivo de saída sub/../r.txt e o rastro ./r.txt são o mesmo arquivo."},
        ClashCase{"TraceIsTheDatabase", "--db small.db --trace small.db",
                  "O rastro small.db e o banco de dados small.db são o mesmo arquivo."},
        ClashCase{"TraceIsTheLayout", "--db small.db --trace " + kLayout,
                  "O rastro " + kLayout + " e o layout " + kLayout + " são o mesmo arquivo."},
        ClashCase{"TraceIsThePlugin", "--db small.db --trace " + kPlugin,
                  "O rastro " + kPlugin + " e o plug-in " + kPlugin + " são o mesmo arquivo."}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::app
