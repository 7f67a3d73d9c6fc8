// A report written to a disk that is full: the command runs in a mount namespace of its own with
// a tiny tmpfs as its output folder. Every format says so in our words, naming the output, with
// nothing of a library's own lines, exits as for any output that cannot be written (2) and leaves
// the folder empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/command_runner.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

// Mounts a tmpfs of one page on the folder "cheia", runs the command given after it, then lists
// on standard error what the command left there (the mount goes with the namespace).
constexpr const char* kOnFullDisk =
    "unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs cheia || exit 9; \"$0\" \"$@\"; "
    "status=$?; ls -A cheia >&2; exit $status'";

class FullDiskTest : public testing::TestWithParam<const char*> {};

TEST_P(FullDiskTest, SaysDiscoCheioAndLeavesNothing) {
  if (std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "no mount namespace here";
  }
  TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --demo --db demo.db").Status, 0);
  std::filesystem::create_directory(folder / "cheia");
  const std::string output = std::string("cheia/r.") + GetParam();

  const CommandResult result = RunRetidosThrough(
      kOnFullDisk, folder,
      "run --db demo.db --quiet --param pDataInicial=01/01/2026 --param pDataFinal=31/12/2026 "
      "--output " +
          output);

  EXPECT_EQ(result.Status, 2);  // output that cannot be written
  EXPECT_EQ(result.Err,
            "Não foi possível gravar o arquivo de saída " + output + ": disco cheio.\n");
}

// A workbook's library keeps its rows and its parts in scratch files of the temporary folder:
// when that folder is full, the workbook is not written whole, whichever report it holds, and
// the run fails as for a full output disk, leaving the older file as it was.
constexpr const char* kWithFullTemporaryFolder =
    "unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs tmp || exit 9; "
    "TMPDIR=\"$PWD/tmp\" \"$0\" \"$@\"'";

class FullTemporaryFolderTest : public testing::TestWithParam<const char*> {};

TEST_P(FullTemporaryFolderTest, WorkbookFailsAndTheOlderFileStays) {
  if (std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "no mount namespace here";
  }
  TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --demo --db demo.db").Status, 0);
  std::filesystem::create_directory(folder / "tmp");
  folder.Write("r.xlsx", "antigo");

  const CommandResult result = RunRetidosThrough(
      kWithFullTemporaryFolder, folder,
      std::string("run --db demo.db --quiet --relatorio ") + GetParam() +
          " --param pDataInicial=01/01/2026 --param pDataFinal=31/12/2026 --output r.xlsx");

  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Err,
            "Não foi possível gravar o arquivo de saída r.xlsx: disco cheio na pasta "
            "temporária " +
                (folder / "tmp").string() + ".\n");
  EXPECT_EQ(ReadFile(folder / "r.xlsx"), "antigo");
}

INSTANTIATE_TEST_SUITE_P(Reports, FullTemporaryFolderTest,
                         testing::Values("impostos-retidos", "conferencia"), [](const auto& info) {
                           return std::string(info.param[0] == 'c' ? "Conferencia" : "Impostos");
                         });

// Text on a standard output that takes no byte (/dev/full) is output that cannot be written too.
TEST(FullDisk, StandardOutputSaysDiscoCheio) {
  TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --demo --db demo.db").Status, 0);

  const CommandResult result = RunRetidosThrough(
      "sh -c '\"$0\" \"$@\" >/dev/full'", folder,
      "run --db demo.db --quiet --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 "
      "--output -");

  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Err, "Não foi possível gravar na saída padrão: disco cheio.\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDiskTest, testing::Values("pdf", "txt", "xlsx", "csv"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

}  // namespace retidos::app
