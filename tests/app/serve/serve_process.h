// The built command `retidos serve` running in a folder of its own, on a free loopback port,
// with the time of issue fixed and its temporary folder inside the test's folder.
#pragma once

#include <sys/types.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace retidos::app {

class ServeProcess {
 public:
  // Starts `retidos serve --listen 127.0.0.1:0 <arguments>` with these "NAME=VALUE" added to
  // the environment, and waits for the address it prints. A launcher (words such as strace's
  // that run a program given after them, found on PATH) starts it when given; it must leave the
  // command as the process it starts (strace -D).
  ServeProcess(const TempFolder& folder, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {},
               const std::vector<std::string>& launcher = {});
  // Stops it if it still runs.
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  // "http://127.0.0.1:PORT" or "https://..." (no final slash).
  const std::string& Url() const { return url_; }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  // What the server wrote on standard error so far: its log.
  std::string Log() const;
  // Whether the log has that text, or comes to have it within the wait.
  bool Logged(const std::string& text, std::chrono::seconds wait = std::chrono::seconds(5)) const;
  // The folder the server takes as its temporary folder.
  const std::filesystem::path& Temporary() const { return temporary_; }
  // Sends the signal and returns the exit status.
  int Stop(int signal = SIGTERM);

 private:
  std::filesystem::path temporary_;
  std::filesystem::path log_;
  pid_t pid_ = -1;
  std::string url_;
  int port_ = 0;
};

// Everything under the folder, as paths relative to it.
std::vector<std::string> FilesUnder(const std::filesystem::path& folder);

}  // namespace retidos::app
