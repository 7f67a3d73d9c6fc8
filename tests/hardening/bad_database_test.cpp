// Databases the command cannot use: damaged or incomplete files, a file another program holds
// locked, PostgreSQL servers that refuse or go away. Each run fails with a message naming the
// problem (never the password) and leaves no report behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "retidos/command/connection.h"
#include "tests/app/command_runner.h"
#include "tests/app/small_database.h"
#include "tests/hardening/sweep_database.h"
#include "tests/plugin/plugin_harness.h"
#include "tests/support/scoped_environment.h"

namespace retidos::app {

namespace {

namespace fs = std::filesystem;

const std::string kRun =
    "run --db small.db --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 "
    "--output r.pdf";

void ExecuteOn(const fs::path& file, const std::string& script) {
  host::OpenConnection(file.string())->ExecuteScript(script);
}

struct SpoiltFileCase {
  const char* Name;
  std::function<void(const fs::path&)> Spoil;
  std::string Message;
};

class SpoiltFileTest : public testing::TestWithParam<SpoiltFileCase> {};

TEST_P(SpoiltFileTest, RunFailsWithTheDatabaseErrorAndWritesNothing) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  GetParam().Spoil(folder / "small.db");

  const CommandResult result = RunRetidos(folder, kRun);

  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, GetParam().Message + "\n");
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(folder.Files(), std::set<std::string>{"small.db"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpoiltFileTest,
    testing::Values(
        SpoiltFileCase{"ColumnMissing",
                       [](const fs::path& db) {
                         ExecuteOn(db, "alter table LCTOFISENTRETIDO drop column ALIQIRRF");
                       },
                       "Não foi possível ler o banco de dados small.db: no such column: "
                       "LER.ALIQIRRF."},
        SpoiltFileCase{"MovementTableMissing",
                       [](const fs::path& db) { ExecuteOn(db, "drop table LCTOFISSAIRETIDO"); },
                       "Não foi possível ler o banco de dados small.db: no such table: "
                       "LCTOFISSAIRETIDO."},
        SpoiltFileCase{"FileCutShort", [](const fs::path& db) { fs::resize_file(db, 2048); },
                       "Não foi possível abrir o banco de dados small.db: database disk image is "
                       "malformed."},
        SpoiltFileCase{"FolderInsteadOfFile",
                       [](const fs::path& db) {
                         fs::remove(db);
                         fs::create_directory(db);
                       },
                       "Não foi possível abrir o banco de dados small.db: unable to open database "
                       "file."}),
    [](const auto& info) { return std::string(info.param.Name); });

// The screen looks an edited tax code up in IMPOSTO: the database failing then is a database
// error (status 1), not a refused edit (2).
TEST(BadDatabase, FailureWhileAnEditIsCheckedIsADatabaseError) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  ExecuteOn(folder / "small.db", "drop table IMPOSTO");

  const CommandResult result = RunRetidos(folder, kRun + " --param pCodigoImposto=1708");

  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err,
            "Não foi possível ler o banco de dados small.db: no such table: IMPOSTO.\n");
  EXPECT_EQ(folder.Files(), std::set<std::string>{"small.db"});
}

// A child process holding the file in an exclusive write transaction until it is destroyed.
class ExclusiveWriter {
 public:
  explicit ExclusiveWriter(const fs::path& file) {
    int ready[2];
    int release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe");
    }
    pid_ = fork();
    if (pid_ == 0) {
      // Only the parent keeps the write end of release: its close is the child's signal.
      close(ready[0]);
      close(release[1]);
      HoldLock(file, ready[1], release[0]);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char byte = 0;
    locked_ = read(ready[0], &byte, 1) == 1 && byte == 'L';
    close(ready[0]);
  }
  ~ExclusiveWriter() {
    close(release_);
    waitpid(pid_, nullptr, 0);
  }
  ExclusiveWriter(const ExclusiveWriter&) = delete;
  ExclusiveWriter& operator=(const ExclusiveWriter&) = delete;

  bool Locked() const { return locked_; }

 private:
  [[noreturn]] static void HoldLock(const fs::path& file, int ready, int release) {
    char byte = 'F';
    try {
      const auto connection = host::OpenConnection(file.string());
      connection->ExecuteScript("begin exclusive");
      byte = 'L';
      (void)!write(ready, &byte, 1);
      (void)!read(release, &byte, 1);
    } catch (...) {
      (void)!write(ready, &byte, 1);
    }
    _exit(0);
  }

  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

TEST(BadDatabase, FileLockedByWriterFailsAfterBoundedWait) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  // A file with a rollback journal, as other programs make them: there a writer's lock keeps
  // readers out (init-db's files are in WAL mode, where it does not).
  ExecuteOn(folder / "small.db", "pragma journal_mode = delete");
  const ScopedEnvironment wait("RETIDOS_BUSY_TIMEOUT_MS", "200");
  const ExclusiveWriter writer(folder / "small.db");
  ASSERT_TRUE(writer.Locked());

  const CommandResult result = RunRetidos(folder, kRun);

  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, "Não foi possível abrir o banco de dados small.db: database is locked.\n");
  EXPECT_EQ(folder.Files(), std::set<std::string>{"small.db"});
}

// --- PostgreSQL ---

constexpr const char* kSecret = "senha-que-nao-aparece";

std::string ServerUri() {
  const char* uri = std::getenv("RETIDOS_PG_URI");
  return uri == nullptr ? std::string() : uri;
}

// The URI with another password: "postgresql://user:password@host...".
std::string WithPassword(const std::string& uri, const std::string& password) {
  const size_t colon = uri.find(':', uri.find("://") + 3);
  return uri.substr(0, colon + 1) + password + uri.substr(uri.find('@'));
}

// The URI as the command shows it: without the password.
std::string Shown(const std::string& uri) {
  const size_t colon = uri.find(':', uri.find("://") + 3);
  return uri.substr(0, colon) + uri.substr(uri.find('@'));
}

void ExpectCleanFailure(const std::string& uri, const std::string& problem) {
  TempFolder folder;
  const CommandResult result =
      RunRetidos(folder, "run --db '" + uri +
                             "' --param pDataInicial=01/07/2026 "
                             "--param pDataFinal=31/07/2026 --output r.pdf");
  EXPECT_EQ(result.Status, 1);
  EXPECT_TRUE(result.Err.starts_with("Não foi possível conectar ao banco de dados " + Shown(uri) +
                                     ": connection to server at \"127.0.0.1\", port "))
      << result.Err;
  EXPECT_NE(result.Err.find(problem), std::string::npos) << result.Err;
  EXPECT_EQ(result.Err.find(kSecret), std::string::npos);
  EXPECT_EQ(result.Out, "");
  EXPECT_TRUE(folder.Files().empty());
}

TEST(BadPostgres, RefusedConnectionNamesServerNotPassword) {
  ExpectCleanFailure(std::string("postgresql://retidos:") + kSecret + "@127.0.0.1:1/retidos",
                     "failed: Connection refused");
}

TEST(BadPostgres, WrongPasswordIsNamedButNotShown) {
  if (ServerUri().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  ExpectCleanFailure(WithPassword(ServerUri(), kSecret), "password authentication failed");
}

// Passwords that are parts of the server's own words, numbers and names: the server's text
// reaches the user unchanged, and the URI is shown without its password.
struct PasswordCase {
  const char* Name;
  std::string User;
  std::string Password;
};

class PasswordTest : public testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordTest, ServerTextIsShownUnchangedAndThePasswordNever) {
  if (ServerUri().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const PasswordCase& row = GetParam();
  const auto admin = host::OpenConnection(ServerUri());
  // The role's own password is another one, so the server refuses the one in the URI.
  admin->ExecuteScript("drop role if exists " + row.User + "; create role " + row.User +
                       " login password 'outra-senha'");
  const std::string address = ServerUri().substr(ServerUri().find('@') + 1);  // host:port/db
  const std::string port =
      address.substr(address.find(':') + 1, address.find('/') - address.find(':') - 1);
  TempFolder folder;
  const CommandResult result = RunRetidos(
      folder, "run --db 'postgresql://" + row.User + ":" + row.Password + "@" + address +
                  "' --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 --output r.pdf");
  admin->ExecuteScript("drop role " + row.User);

  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, "Não foi possível conectar ao banco de dados postgresql://" + row.User +
                            "@" + address + ": connection to server at \"127.0.0.1\", port " +
                            port + " failed: FATAL: password authentication failed for user \"" +
                            row.User + "\".\n");
  EXPECT_EQ(result.Err.find(":" + row.Password + "@"), std::string::npos);
  EXPECT_TRUE(folder.Files().empty());
}

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordTest,
                         testing::Values(PasswordCase{"OneLetter", "retidos_letra", "p"},
                                         PasswordCase{"PartOfTheAddress", "retidos_numero", "127"},
                                         PasswordCase{"PartOfAWord", "retidos_palavra", "on"},
                                         PasswordCase{"SameAsTheUser", "segredo", "segredo"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The run's server connection is ended from a second connection when the second company starts.
TEST(BadPostgres, ServerGoneInTheMiddleOfARun) {
  if (ServerUri().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  // A database of its own, made outside a transaction as the server requires.
  ASSERT_EQ(std::system(("psql -q '" + ServerUri() +
                         "' -c 'drop database if exists retidos_hardening with (force)' -c "
                         "'create database retidos_hardening'")
                            .c_str()),
            0);
  const auto admin = host::OpenConnection(ServerUri());
  const std::string uri = ServerUri().substr(0, ServerUri().rfind('/') + 1) + "retidos_hardening";
  TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --demo --db '" + uri + "'").Status, 0);

  const auto terminate = [&](int position, int) {
    if (position != 2) return;
    admin->ExecuteScript(
        "select pg_terminate_backend(pid) from pg_stat_activity where datname = "
        "'retidos_hardening'");
  };
  const auto run = harness::Executar(uri, {1, 2, 3}, {}, 0, terminate);

  EXPECT_EQ(run.Erro, "Conexão com o banco de dados " + Shown(uri) +
                          " perdida: terminating connection due to administrator command.");
  EXPECT_EQ(run.Erro.find(kSecret), std::string::npos);
  EXPECT_EQ(run.Eventos.back()["ev"], "error");
  EXPECT_FALSE(run.HandlerRestante);
}

}  // namespace

}  // namespace retidos::app
