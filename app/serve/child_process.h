// A child process of the server: a program with its arguments and environment, started in a
// folder, given a text on its standard input, its standard output and error written to files,
// and a pipe on descriptor 3 that the server reads line by line.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace retidos::app {

struct ChildSpec {
  std::string Program;
  std::vector<std::string> Arguments;    // without the program's name
  std::vector<std::string> Environment;  // "NAME=VALUE"
  std::filesystem::path Folder;          // working folder; receives "saida.txt" and "erros.txt"
  std::string Input;                     // written to standard input, which is then closed
};

struct ChildEnd {
  bool Exited = false;  // false: ended by a signal
  int Status = 0;       // the exit status, or the signal
  std::string Out;
  std::string Err;
};

class ChildProcess {
 public:
  // Starts it; raises Exception when it cannot.
  explicit ChildProcess(const ChildSpec& spec);
  // Ends a child still running (SIGKILL) and waits for it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Calls onLine for every line written on descriptor 3 until the child closes it, then waits
  // for the child's end.
  ChildEnd Follow(const std::function<void(const std::string&)>& onLine);
  // Sends SIGTERM while the child has not been waited for; safe from another thread.
  void Terminate();

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int lines_ = -1;
  std::mutex mutex_;
  bool reaped_ = false;
};

}  // namespace retidos::app
