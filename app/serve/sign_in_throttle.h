// Slows down guessing the sign-in token: a client that has given a few wrong tokens in a row
// has its wrong tokens refused at once for a while, the wait doubling with each further wrong
// token. A right token is never held back (a stranger cannot lock the office out), and the
// token's strength, checked at start, is what keeps it from being guessed.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace retidos::app {

class SignInThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // Wrong tokens in a row after which the client waits (fewer cost nothing: a mistyped token).
  static constexpr int kFailuresBeforeWait = 5;
  // The wait after that many, and the longest wait.
  static constexpr Clock::duration kFirstWait = std::chrono::seconds(30);
  static constexpr Clock::duration kLongestWait = std::chrono::minutes(15);

  // Whether a wrong token from the client may be answered as wrong at that moment rather than
  // refused for waiting.
  bool Allows(const std::string& address, Clock::time_point now);
  // A wrong token: counted, and the wait grows, whether or not the client was waiting.
  void Failed(const std::string& address, Clock::time_point now);
  void Succeeded(const std::string& address);

 private:
  struct Record {
    int Failures = 0;
    Clock::time_point Next;  // no attempt is checked before then
  };
  // Drops the addresses that are not waiting, so that the table stays small.
  void Prune(Clock::time_point now);

  std::mutex mutex_;
  std::unordered_map<std::string, Record> records_;
};

}  // namespace retidos::app
