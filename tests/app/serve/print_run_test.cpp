// How long a run's folder stays: a result is kept until it has been fetched and then for the
// keeping time, and within the results' disk budget; a run that ended without a result goes at
// once. The children are small shell commands standing for `retidos run`.
#include "app/serve/print_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/serve/result_budget.h"
#include "tests/support/temp_folder.h"

namespace retidos::app {

namespace {

using std::chrono::hours;
using std::chrono::minutes;

// Passed to Expired by the tests, which add a minute to it to land clearly past the limit.
constexpr auto kKeep = minutes(10);

// A run in its own folder under the test's, whose child runs the shell command.
std::unique_ptr<PrintRun> ShellRun(const TempFolder& folder, const std::string& command,
                                   const std::string& name = "run") {
  // The folder must exist before the child starts, because the commands write relatorio.pdf by a
  // relative path. Runs that share a test folder need different names, or they would share their
  // files too.
  const std::filesystem::path own = folder / name;
  std::filesystem::create_directory(own);
  return std::make_unique<PrintRun>(ChildSpec{"/bin/sh", {"-c", command}, {}, own, ""},
                                    "relatorio.pdf");
}

TEST(PrintRunExpiry, AResultStaysUntilFetchedThenForTheKeepingTime) {
  const TempFolder folder;
  const auto run = ShellRun(folder, "printf pdf > relatorio.pdf");
  run->Execute();
  ASSERT_EQ(run->State(), RunState::Done) << run->Status().dump();
  // A whole day is far beyond the ten minutes of kKeep, so only the missing fetch can be keeping
  // the result.
  EXPECT_FALSE(run->Expired(PrintRun::Clock::now() + hours(24), kKeep)) << "never fetched";

  const std::filesystem::path result = run->FetchResult();
  EXPECT_TRUE(std::filesystem::exists(result));
  // Read after FetchResult, so the fetch lies at or before this moment and the extra minute below
  // is surely past the keeping time. Nothing sleeps: the tests pass a later time to Expired
  // instead.
  const PrintRun::Clock::time_point fetched = PrintRun::Clock::now();
  EXPECT_FALSE(run->Expired(fetched, kKeep));
  EXPECT_TRUE(run->Expired(fetched + kKeep + minutes(1), kKeep));
}

TEST(PrintRunExpiry, AFailedRunLeavesNoFolderAndGoesAfterTheKeepingTime) {
  const TempFolder folder;
  const auto run = ShellRun(folder, "echo 'Data inicial inválida.' >&2; exit 1");
  run->Execute();
  EXPECT_EQ(run->State(), RunState::Failed);
  // The message is what the child wrote to standard error, without echo's line break.
  EXPECT_EQ(run->Status()["message"], "Data inicial inválida.");
  EXPECT_FALSE(std::filesystem::exists(folder / "run"));
  EXPECT_TRUE(run->FetchResult().empty());
  // With no result to fetch, the run does not wait for a fetch and expires by time alone, which
  // leaves the client a while to read the error.
  EXPECT_TRUE(run->Expired(PrintRun::Clock::now() + kKeep + minutes(1), kKeep));
}

TEST(PrintRunExpiry, TheRunsFolderGoesWithIt) {
  const TempFolder folder;
  auto run = ShellRun(folder, "printf pdf > relatorio.pdf");
  run->Execute();
  ASSERT_TRUE(std::filesystem::exists(run->FetchResult()));
  // Fetching left the file in place; destroying the run is what removes its folder, so a path from
  // FetchResult must not be used after this.
  run.reset();
  EXPECT_FALSE(std::filesystem::exists(folder / "run"));
}

// Runs, oldest first, whose results take that many bytes each.
std::vector<std::shared_ptr<PrintRun>> DoneRuns(const TempFolder& folder,
                                                const std::vector<int>& sizes) {
  std::vector<std::shared_ptr<PrintRun>> runs;
  for (const int size : sizes) {
    // The name comes from the number of runs so far, giving run0, run1 and so on, each with its
    // own folder.
    const std::string name = "run" + std::to_string(runs.size());
    runs.push_back(
        ShellRun(folder, "head -c " + std::to_string(size) + " /dev/zero > relatorio.pdf", name));
    // Each run finishes before the next is created, so position in the list and age agree.
    runs.back()->Execute();
  }
  return runs;
}

// Which of the runs still hold their result.
std::vector<bool> Holding(const std::vector<std::shared_ptr<PrintRun>>& runs) {
  std::vector<bool> holding;
  // Asks Kept rather than FetchResult, because a fetch would change which result the budget
  // discards first.
  for (const auto& run : runs) holding.push_back(run->Kept().has_value());
  return holding;
}

TEST(ResultBudget, TheOldestResultsNotFetchedGoFirstUntilTheRestFit) {
  struct Case {
    uintmax_t Budget;
    std::vector<bool> Holding;
  };
  // Three results of 1000 bytes take 3000. A budget of 3000 is an exact fit and keeps them all;
  // 2999 drops run0 and leaves 2000; 1000 leaves only the newest; 999 can't hold even that one, so
  // nothing stays.
  for (const Case& c : {Case{3000, {true, true, true}}, Case{2999, {false, true, true}},
                        Case{1000, {false, false, true}}, Case{999, {false, false, false}}}) {
    // A new folder for each case, since DoneRuns uses the same names again.
    const TempFolder folder;
    const auto runs = DoneRuns(folder, {1000, 1000, 1000});
    KeepResultsWithin(runs, c.Budget);
    EXPECT_EQ(Holding(runs), c.Holding) << "budget " << c.Budget;
  }
}

TEST(ResultBudget, AFetchedResultGoesBeforeAnyNotFetched) {
  const TempFolder folder;
  const auto runs = DoneRuns(folder, {1000, 1000, 1000});
  // Fetches the newest on purpose: by age alone run0 would go first, so losing run2 shows that
  // having been fetched outweighs age.
  ASSERT_FALSE(runs[2]->FetchResult().empty());
  // The total of 3000 is over by 1000, so one discard is enough, and the return value counts it.
  EXPECT_EQ(KeepResultsWithin(runs, 2000), 1U);
  EXPECT_EQ(Holding(runs), (std::vector<bool>{true, true, false}));
}

TEST(ResultBudget, ADiscardedRunSaysSoAndLeavesNoFile) {
  const TempFolder folder;
  const auto runs = DoneRuns(folder, {1000});
  // A budget of zero forces out even a single result that was never fetched.
  KeepResultsWithin(runs, 0);
  const nlohmann::json status = runs[0]->Status();
  // The state stays done because the run itself succeeded; the message and the absent file entry
  // tell the client that the result is gone.
  EXPECT_EQ(status["state"], "done");
  EXPECT_EQ(status["message"], kResultDiscardedMessage);
  EXPECT_FALSE(status.contains("file"));
  EXPECT_TRUE(runs[0]->FetchResult().empty());
  EXPECT_FALSE(std::filesystem::exists(folder / "run0"));
  // Never fetched, yet it expires: once the result is discarded there is no fetch left to wait
  // for, unlike the kept result in the first test.
  EXPECT_TRUE(runs[0]->Expired(PrintRun::Clock::now() + kKeep + minutes(1), kKeep));
}

}  // namespace

}  // namespace retidos::app
