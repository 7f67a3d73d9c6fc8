// Slows down guessing the sign-in token: an address that has failed a few times in a row waits
// before its next attempt is looked at, the wait doubling with each further failure.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace retidos::app {

class SignInThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // Failures in a row that cost nothing (a mistyped token or two).
  static constexpr int kFreeFailures = 5;
  // The wait after the first failure beyond them, and the longest wait.
  static constexpr Clock::duration kFirstWait = std::chrono::seconds(30);
  static constexpr Clock::duration kLongestWait = std::chrono::minutes(15);

  // Whether an attempt from the address may be checked at that moment.
  bool Allows(const std::string& address, Clock::time_point now);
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
