/*
 * Starts a program with fork and execve and follows it to its end. The constructor prepares pipes,
 * output files and argument arrays before the fork, then writes the input; Follow reads the lines
 * pipe until it closes, waits for the child and returns its status with the contents of both
 * files. mutex_ guards reaped_, which tells Terminate and the destructor whether pid_ still names
 * this child. Follow is for one call, since it collects the child.
 */
#include "app/serve/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "retidos/command/file_contents.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

constexpr int kLinesFd = 3;
// Descriptors the child receives are moved above the ones it is given, so that placing one
// never overwrites another.
constexpr int kFirstFreeFd = 10;
constexpr size_t kReadChunk = 4096;

// A descriptor closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// Takes over fd: it is closed whether or not the copy succeeds. The copy closes itself on exec,
// while the ones dup2 makes in the child do not, so those stay open in the program.
Fd High(int fd, const char* what) {
  if (fd < 0) throw Exception(std::string("Não foi possível preparar a impressão: ") + what + ".");
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, kFirstFreeFd);
  close(fd);
  if (high < 0)
    throw Exception(std::string("Não foi possível preparar a impressão: ") + what + ".");
  return Fd(high);
}

std::pair<Fd, Fd> Pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
  Fd read = High(ends[0], "pipe");
  Fd write = High(ends[1], "pipe");
  return {std::move(read), std::move(write)};
}

Fd CreateFile(const std::filesystem::path& path) {
  return High(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), "arquivo");
}

// The pointers lead into texts, which must outlive them unchanged; execve needs the closing null.
// The arrays are built before the fork, since the child may not allocate.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void Exec(char* const* argv, char* const* envp, const char* folder, int in, int out,
                       int err, int lines) {
  // Linux ties this to the thread that forked: the child gets SIGTERM when that thread ends, so
  // the thread must live as long as the child is wanted.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A group of its own keeps a Ctrl+C at the server's terminal from reaching the child.
  setpgid(0, 0);
  // A mask of blocked signals and ignored signals survive execve, so both are put back to the
  // defaults for the program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
      dup2(lines, kLinesFd) < 0 || chdir(folder) != 0) {
    // _exit skips the exit handlers and stream buffers copied from the server, which sees status
    // 127.
    _exit(127);
  }
  execve(argv[0], argv, envp);
  _exit(127);
}

std::string ReadAll(const std::filesystem::path& path) {
  return host::ReadWholeFile(path).value_or(std::string());
}

}  // namespace

ChildProcess::ChildProcess(const ChildSpec& spec) : folder_(spec.Folder) {
  auto [inRead, inWrite] = Pipe();
  auto [linesRead, linesWrite] = Pipe();
  const Fd out = CreateFile(folder_ / "saida.txt");
  const Fd err = CreateFile(folder_ / "erros.txt");
  std::vector<std::string> argvTexts{spec.Program};
  argvTexts.insert(argvTexts.end(), spec.Arguments.begin(), spec.Arguments.end());
  std::vector<std::string> envTexts = spec.Environment;
  const std::vector<char*> argv = Pointers(argvTexts);
  const std::vector<char*> envp = Pointers(envTexts);
  const std::string folder = folder_.string();
  pid_ = fork();
  if (pid_ < 0) throw Exception("Não foi possível iniciar a impressão.");
  if (pid_ == 0) {
    Exec(argv.data(), envp.data(), folder.c_str(), inRead.Get(), out.Get(), err.Get(),
         linesWrite.Get());
  }
  inRead.Reset();
  // While the server held this end open, Follow's read would never meet the end of the pipe.
  linesWrite.Reset();
  // The input is a line or two: it fits the pipe's buffer, so writing does not wait for the child.
  size_t written = 0;
  while (written < spec.Input.size()) {
    const ssize_t n =
        write(inWrite.Get(), spec.Input.data() + written, spec.Input.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // Closed by the destructor from here on. inWrite closes as the constructor returns, which ends
  // the child's input.
  lines_ = linesRead.Release();
}

ChildProcess::~ChildProcess() {
  if (lines_ >= 0) close(lines_);
  const std::lock_guard lock(mutex_);
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void ChildProcess::Terminate() {
  const std::lock_guard lock(mutex_);
  if (!reaped_) kill(pid_, SIGTERM);
}

// A line split over two reads waits in pending: "a\nbc" and then "d\n" give "a" and "bcd". Text
// after the last line break is not handed on.
ChildEnd ChildProcess::Follow(const std::function<void(const std::string&)>& onLine) {
  std::string pending;
  char chunk[kReadChunk];
  for (;;) {
    const ssize_t n = read(lines_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(chunk, static_cast<size_t>(n));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      onLine(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  }
  // Wait without reaping, so that Terminate never signals a process id given to another.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  int status = 0;
  {
    const std::lock_guard lock(mutex_);
    // Reaping and setting reaped_ under one lock means Terminate finds either a process id still
    // held by this child or reaped_ true.
    waitpid(pid_, &status, 0);
    reaped_ = true;
  }
  ChildEnd end;
  end.Exited = WIFEXITED(status);
  end.Status = end.Exited ? WEXITSTATUS(status) : WTERMSIG(status);
  end.Out = ReadAll(folder_ / "saida.txt");
  end.Err = ReadAll(folder_ / "erros.txt");
  std::error_code ignored;
  std::filesystem::remove(folder_ / "saida.txt", ignored);
  std::filesystem::remove(folder_ / "erros.txt", ignored);
  return end;
}

}  // namespace retidos::app
