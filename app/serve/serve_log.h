// The server's log on standard error: a line per request and per run, with the time, the
// session's number (never its key), what was asked, the answer and how long it took. Cookies,
// tokens, request keys and passwords never reach it.
#pragma once

#include <chrono>
#include <mutex>
#include <ostream>
#include <string>

namespace retidos::app {

class ServeLog {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ServeLog(std::ostream& out) : out_(out) {}

  // session: the session's number; 0 for a request of no session. client: the address a sign-in
  // came from (empty for other requests), so that whoever guesses tokens can be told apart.
  void Request(int session, const std::string& route, int status, Clock::duration took,
               const std::string& client = "");
  void Run(int session, const std::string& format, const std::string& state, Clock::duration took);
  // A connection the server refused or cut before a request was all in: the client's address
  // and why; took: how long it was open.
  void Connection(const std::string& address, const std::string& why, Clock::duration took);

 private:
  void Write(int session, const std::string& what, Clock::duration took);

  std::mutex mutex_;
  std::ostream& out_;
};

}  // namespace retidos::app
