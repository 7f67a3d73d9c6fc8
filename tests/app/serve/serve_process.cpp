/*
 * Spawns the server as a child with its standard output on a pipe and blocks until the first line
 * arrives, from which the port and URL are parsed, since port 0 leaves the choice to the kernel.
 * Standard error goes to a file instead, which the log methods reread on each call while the
 * server runs. The process id ties construction to stopping: it is set by the spawn and cleared
 * once the child is reaped.
 */
#include "tests/app/serve/serve_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/support/read_file.h"

extern char** environ;

namespace retidos::app {

namespace {

// Blocks until a newline, end of file or a read error, and returns whatever came before it, so a
// child that dies silently gives an empty line.
std::string FirstLine(int fd) {
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

ServeProcess::ServeProcess(const TempFolder& folder, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment,
                           const std::vector<std::string>& launcher)
    : temporary_(folder / "tmp"), log_(folder / "serve-log.txt") {
  std::filesystem::create_directory(temporary_);
  std::vector<std::string> argv = launcher;
  argv.insert(argv.end(), {RETIDOS_BINARY_DIR "/retidos", "serve", "--listen", "127.0.0.1:0"});
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // glibc's getenv returns the first match, so these two win over the caller's values, and those
  // over the inherited ones appended last.
  std::vector<std::string> env{"SOURCE_DATE_EPOCH=1790000000", "TMPDIR=" + temporary_.string()};
  env.insert(env.end(), environment.begin(), environment.end());
  for (char** variable = environ; *variable != nullptr; ++variable) env.emplace_back(*variable);
  std::vector<char*> argvPointers;
  // The pointers refer into the strings' own buffers, so argv must not grow or change from here
  // until the spawn.
  for (std::string& text : argv) argvPointers.push_back(text.data());
  argvPointers.push_back(nullptr);
  std::vector<char*> envPointers;
  for (std::string& text : env) envPointers.push_back(text.data());
  envPointers.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // File actions run in order: the log is opened before the change of folder, while relative
  // arguments such as small.db resolve in the test's folder.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
  const bool failed = posix_spawnp(&pid_, argv.front().c_str(), &actions, nullptr,
                                   argvPointers.data(), envPointers.data()) != 0;
  posix_spawn_file_actions_destroy(&actions);
  // With this copy of the write end still open, the read below would never see end of file if the
  // child exited without printing.
  close(out[1]);
  const std::string line = FirstLine(out[0]);
  close(out[0]);
  const std::string host = "://127.0.0.1:";
  const auto at = line.find(host);
  if (failed || !line.starts_with("Servindo em ") || at == std::string::npos) {
    // The destructor does not run when a constructor throws, so the child is ended here.
    Stop();
    throw std::runtime_error("serve did not start: " + line);
  }
  port_ = std::stoi(line.substr(at + host.size()));
  url_ = line.substr(std::string("Servindo em ").size(), at + host.size() - 12) +
         std::to_string(port_);
}

ServeProcess::~ServeProcess() {
  Stop();
}

int ServeProcess::Stop(int signal) {
  // kill with -1 would signal every process it may reach; this guard also makes a second Stop, as
  // from the destructor, do nothing.
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child ended by a signal gives -1, so 0 means it exited by itself.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ServeProcess::Log() const {
  return ReadFile(log_);
}

bool ServeProcess::Logged(const std::string& text, std::chrono::seconds wait) const {
  const auto until = std::chrono::steady_clock::now() + wait;
  // The log is searched before the clock is checked, so even a zero wait looks once.
  while (Log().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::vector<std::string> FilesUnder(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  // Folders are listed as well as files, so an empty result means not even an empty subfolder
  // remains.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    files.push_back(std::filesystem::relative(entry.path(), folder).string());
  }
  return files;
}

}  // namespace retidos::app
