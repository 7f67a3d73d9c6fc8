// Temporary files stand for their output until committed, go beside it, and leave nothing
// behind: with unnamed files and with hidden named ones alike.
#include "host/rtl/temporary_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "retidos/plugin/rtl.h"
#include "tests/support/ended_process.h"
#include "tests/support/read_file.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {

namespace {

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the caller reads or commits it. Opening by path with trunc replaces whatever stood there.
void WriteTo(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Runs each test twice, the parameter telling whether temporary files have a name in the folder.
// The environment member is declared before the folder, so the setting is in force before a test
// body makes a file and is undone last.
class TemporaryFileTest : public testing::TestWithParam<bool> {
 protected:
  // Named temporary files, or unnamed ones.
  ScopedEnvironment kind_{"RETIDOS_NAMED_TEMPORARY_FILES", GetParam() ? "1" : nullptr};
  TempFolder folder_;
};

TEST_P(TemporaryFileTest, AFileNotCommittedLeavesTheFolderAsItWas) {
  const std::string output = folder_.Write("r.txt", "older");
  {
    // The inner block matters: leaving it without a Commit destroys the file, and only then is the
    // folder looked at.
    TemporaryFile file(output);
    WriteTo(file.Path(), "newer");
    EXPECT_EQ(ReadFile(file.Path()), "newer");
  }
  EXPECT_EQ(folder_.Files(), std::set<std::string>{"r.txt"});
  EXPECT_EQ(ReadFile(output), "older");
}

TEST_P(TemporaryFileTest, CommitPutsTheFileInTheOutputsPlace) {
  const std::string output = folder_.Write("r.txt", "older");
  {
    TemporaryFile file(output);
    WriteTo(file.Path(), "newer");
    // Commit has to come after the text is written and closed. The older output is replaced as a
    // whole, and the destructor that follows must not take the new one away.
    file.Commit();
  }
  EXPECT_EQ(folder_.Files(), std::set<std::string>{"r.txt"});
  EXPECT_EQ(ReadFile(output), "newer");
}

TEST_P(TemporaryFileTest, MessagesNameTheOutputItStandsFor) {
  const std::string output = (folder_ / "r.pdf").string();
  TemporaryFile file(output);
  WriteTo(file.Path(), "pdf");
  EXPECT_EQ(ReadFile(file.Path()), "pdf");
  // The temporary path is of no use to a reader, so messages show the output's path instead. A
  // path that belongs to no temporary file comes back unchanged.
  EXPECT_EQ(ShownPath(file.Path()), output);
  EXPECT_EQ(ShownPath("other.pdf"), "other.pdf");
  // The file is still alive here: a named one shows up as the folder's single entry, an unnamed
  // one does not show at all.
  EXPECT_EQ(folder_.Files().size(), GetParam() ? 1u : 0u);
}

TEST_P(TemporaryFileTest, AFolderThatCannotTakeTheFileNamesTheOutput) {
  const std::string output = (folder_ / "nada" / "r.txt").string();
  try {
    // The constructor itself must fail, before anything is written, since the folder nada was
    // never made.
    TemporaryFile file(output);
    FAIL() << "file made";
  } catch (const Exception& error) {
    EXPECT_EQ(std::string(error.Message()),
              "Não foi possível gravar o arquivo de saída " + output + ": a pasta não existe.");
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TemporaryFileTest, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

TEST(StaleTemporaryFileTest, TheFirstFileInAFolderRemovesThoseOfProcessesGone) {
  const TempFolder folder;
  const std::string gone = std::to_string(EndedProcess());
  // The parent process outlives this test, so its number stands for a run still going.
  const std::string alive = std::to_string(getppid());
  folder.Write(".r.txt.retidos-" + gone + "-1.tmp", "left by a killed run");
  folder.Write(".r.txt.retidos-" + alive + "-1.tmp", "a run still going");
  // There is no process number in this name, so it must stay although it looks similar.
  folder.Write(".notas.retidos-x.tmp", "not ours");
  folder.Write("r.txt", "older");

  // Making the file is what triggers the cleaning. It is still open when the folder is listed, and
  // the expected set has no entry for it, so the test counts on an unnamed file.
  const TemporaryFile file((folder / "r.txt").string());

  EXPECT_EQ(folder.Files(), (std::set<std::string>{".r.txt.retidos-" + alive + "-1.tmp",
                                                   ".notas.retidos-x.tmp", "r.txt"}));
}

}  // namespace

}  // namespace retidos::host
