// How long a run's folder stays: a result is kept until it has been fetched and then for the
// keeping time; a run that ended without a result goes at once. The children are small shell
// commands standing for `retidos run`.
#include "app/serve/print_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "tests/support/temp_folder.h"

namespace retidos::app {

namespace {

using std::chrono::hours;
using std::chrono::minutes;

constexpr auto kKeep = minutes(10);

// A run in its own folder under the test's, whose child runs the shell command.
std::unique_ptr<PrintRun> ShellRun(const TempFolder& folder, const std::string& command) {
  const std::filesystem::path own = folder / "run";
  std::filesystem::create_directory(own);
  return std::make_unique<PrintRun>(ChildSpec{"/bin/sh", {"-c", command}, {}, own, ""},
                                    "relatorio.pdf");
}

TEST(PrintRunExpiry, AResultStaysUntilFetchedThenForTheKeepingTime) {
  const TempFolder folder;
  const auto run = ShellRun(folder, "printf pdf > relatorio.pdf");
  run->Execute();
  ASSERT_EQ(run->State(), RunState::Done) << run->Status().dump();
  EXPECT_FALSE(run->Expired(PrintRun::Clock::now() + hours(24), kKeep)) << "never fetched";

  const std::filesystem::path result = run->FetchResult();
  EXPECT_TRUE(std::filesystem::exists(result));
  const PrintRun::Clock::time_point fetched = PrintRun::Clock::now();
  EXPECT_FALSE(run->Expired(fetched, kKeep));
  EXPECT_TRUE(run->Expired(fetched + kKeep + minutes(1), kKeep));
}

TEST(PrintRunExpiry, AFailedRunLeavesNoFolderAndGoesAfterTheKeepingTime) {
  const TempFolder folder;
  const auto run = ShellRun(folder, "echo 'Data inicial inválida.' >&2; exit 1");
  run->Execute();
  EXPECT_EQ(run->State(), RunState::Failed);
  EXPECT_EQ(run->Status()["message"], "Data inicial inválida.");
  EXPECT_FALSE(std::filesystem::exists(folder / "run"));
  EXPECT_TRUE(run->FetchResult().empty());
  EXPECT_TRUE(run->Expired(PrintRun::Clock::now() + kKeep + minutes(1), kKeep));
}

TEST(PrintRunExpiry, TheRunsFolderGoesWithIt) {
  const TempFolder folder;
  auto run = ShellRun(folder, "printf pdf > relatorio.pdf");
  run->Execute();
  ASSERT_TRUE(std::filesystem::exists(run->FetchResult()));
  run.reset();
  EXPECT_FALSE(std::filesystem::exists(folder / "run"));
}

}  // namespace

}  // namespace retidos::app
