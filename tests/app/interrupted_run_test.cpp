// A run stopped while it writes its report, by any signal, leaves the output's folder as it was:
// no temporary file, and the older report there untouched. Where temporary files
// have names, those that a killed run could not remove go at the next run in the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/app/command_runner.h"
#include "tests/plugin/fixture_db.h"
#include "tests/support/read_file.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace retidos::app {

namespace {

namespace fs = std::filesystem;

// Enough postings that writing the report takes a while, few enough to keep the test quick.
const std::string& LargeDatabase() {
  static const std::string kPath = [] {
    fixture::Banco banco;
    banco.Estabs = {{1, 1, "Matriz", ""}};
    banco.Pessoas = {{10, "Fornecedor A", 0, "11222333000181", "123"}};
    for (int64_t key = 1; key <= 20000; ++key) {
      const fixture::Lancamento posting{
          1, key, 1, 10, key, static_cast<int>(1 + key % 28), 1000, {{"INSS", 1000, 11, 110}}};
      banco.Entradas.push_back(posting);
      banco.Saidas.push_back(posting);
    }
    return fixture::Gravar(banco, "interrupted-large");
  }();
  return kPath;
}

// The retidos process of a run writing to output, started in the background.
class BackgroundRun {
 public:
  BackgroundRun(const std::string& output, bool namedFiles) {
    std::vector<std::string> words{RETIDOS_BINARY_DIR "/retidos",
                                   "run",
                                   "--db",
                                   LargeDatabase(),
                                   "--param",
                                   "pDataInicial=01/01/2024",
                                   "--param",
                                   "pDataFinal=31/01/2024",
                                   "--quiet",
                                   "--output",
                                   output};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (!std::string(*variable).starts_with("RETIDOS_NAMED_TEMPORARY_FILES=")) {
        variables.emplace_back(*variable);
      }
    }
    if (namedFiles) variables.emplace_back("RETIDOS_NAMED_TEMPORARY_FILES=1");
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("posix_spawn failed");
  }
  ~BackgroundRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  // Waits until the process holds a file of the folder open, that is, writes its report's
  // temporary file there. False when the process ended first.
  bool WaitUntilWritingIn(const fs::path& folder) {
    const std::string prefix = folder.string() + "/";
    const fs::path descriptors = "/proc/" + std::to_string(pid_) + "/fd";
    while (waitpid(pid_, &status_, WNOHANG) == 0) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(descriptors, error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with(prefix)) return true;
      }
      usleep(200);
    }
    pid_ = -1;
    return false;
  }

  // Sends the signal and returns the signal that ended the process (0 if none did).
  int Stop(int signal) {
    kill(pid_, signal);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
    return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
};

struct Interruption {
  const char* Name;
  const char* Output;
  int Signal;
  bool NamedFiles;  // temporary files with names, as where the file system has no unnamed ones
};

class InterruptedRunTest : public testing::TestWithParam<Interruption> {};

TEST_P(InterruptedRunTest, LeavesTheFolderAsItWas) {
  const Interruption& interruption = GetParam();
  const TempFolder folder;
  const std::string output = folder.Write(interruption.Output, "older report");
  folder.Write("notas.txt", "another file");
  const std::set<std::string> before = folder.Files();

  BackgroundRun run(output, interruption.NamedFiles);
  ASSERT_TRUE(run.WaitUntilWritingIn(folder.Path())) << "the run ended before writing";
  EXPECT_EQ(run.Stop(interruption.Signal), interruption.Signal);

  EXPECT_EQ(ReadFile(output), "older report");
  if (interruption.NamedFiles && interruption.Signal == SIGKILL) {
    // Nothing can remove them at once; the next run in the folder removes them as stale.
    const CommandResult next =
        RunRetidos(folder, "run --db '" + LargeDatabase() +
                               "' --param pDataInicial=01/01/2024 --param pDataFinal=02/01/2024 "
                               "--quiet --output outro.txt");
    ASSERT_EQ(next.Status, 0) << next.Err;
    std::set<std::string> expected = before;
    expected.insert("outro.txt");
    EXPECT_EQ(folder.Files(), expected);
  } else {
    EXPECT_EQ(folder.Files(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedRunTest,
    testing::Values(Interruption{"PdfKill", "relatorio.pdf", SIGKILL, false},
                    Interruption{"PdfTerm", "relatorio.pdf", SIGTERM, false},
                    Interruption{"PdfInt", "relatorio.pdf", SIGINT, false},
                    Interruption{"TextKill", "relatorio.txt", SIGKILL, false},
                    Interruption{"TextTerm", "relatorio.txt", SIGTERM, false},
                    Interruption{"TextInt", "relatorio.txt", SIGINT, false},
                    Interruption{"NamedPdfKill", "relatorio.pdf", SIGKILL, true},
                    Interruption{"NamedPdfTerm", "relatorio.pdf", SIGTERM, true},
                    Interruption{"NamedPdfInt", "relatorio.pdf", SIGINT, true},
                    Interruption{"NamedTextKill", "relatorio.txt", SIGKILL, true},
                    Interruption{"NamedTextTerm", "relatorio.txt", SIGTERM, true},
                    Interruption{"NamedTextInt", "relatorio.txt", SIGINT, true},
                    Interruption{"WorkbookKill", "relatorio.xlsx", SIGKILL, false},
                    Interruption{"WorkbookTerm", "relatorio.xlsx", SIGTERM, false},
                    Interruption{"NamedWorkbookKill", "relatorio.xlsx", SIGKILL, true},
                    Interruption{"NamedCsvInt", "relatorio.csv", SIGINT, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::app
