// A database that the user running the report can only read, in a folder they cannot write
// either: the command runs as an unprivileged user (uid 65534) on a file of root's. In WAL mode
// such a reader cannot make the shared-memory file that WAL readers use; the report prints all
// the same, and a commit waiting in the WAL file of a program that has the file open is seen.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "retidos/command/connection.h"
#include "tests/app/command_runner.h"
#include "tests/app/small_database.h"

namespace retidos::app {

namespace {

constexpr const char* kUnprivileged = "setpriv --reuid=65534 --regid=65534 --clear-groups";
constexpr const char* kRun =
    "run --db small.db --quiet --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 "
    "--output -";

struct ReadOnlyCase {
  const char* Name;
  const char* JournalMode;
  bool WriterOpen;  // another program has the file open, a commit of its in the WAL file
};

class ReadOnlyDatabaseTest : public testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyDatabaseTest, PrintsForAUserWhoCanOnlyRead) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the command as another user";
  const ReadOnlyCase& row = GetParam();
  TempFolder folder;
  MakeSmallDatabase(folder);
  const std::string file = (folder / "small.db").string();
  host::OpenConnection(file)->ExecuteScript(std::string("pragma journal_mode = ") +
                                            row.JournalMode);
  std::unique_ptr<TzSQLConnection> writer;
  if (row.WriterOpen) {
    writer = host::OpenConnection(file);
    writer->ExecuteScript(
        "pragma wal_autocheckpoint = 0; update EMPRESA set NOMEEMPRESA = 'Empresa Renomeada'");
  }
  const std::set<std::string> before = folder.Files();
  // Others may read the folder and the file, never write them.
  chmod(folder.Path().c_str(), 0755);
  for (const std::string& name : before) chmod((folder / name).c_str(), 0644);

  const CommandResult result = RunRetidosThrough(kUnprivileged, folder, kRun);

  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  EXPECT_NE(result.Out.find("Relação de Impostos Retidos"), std::string::npos) << result.Out;
  const std::string name = row.WriterOpen ? "Empresa Renomeada" : "Empresa Teste Ltda";
  EXPECT_NE(result.Out.find(name), std::string::npos) << result.Out;
  EXPECT_EQ(folder.Files(), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyDatabaseTest,
                         testing::Values(ReadOnlyCase{"WalNobodyHasOpen", "wal", false},
                                         ReadOnlyCase{"WalWithAWriter", "wal", true},
                                         ReadOnlyCase{"RollbackJournal", "delete", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::app
