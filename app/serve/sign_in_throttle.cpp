/*
 * Makes an address wait longer after each further failed sign-in, up to a limit, and forgets it on
 * success. Callers ask Allows first, then report the outcome; one mutex guards the records.
 */
#include "app/serve/sign_in_throttle.h"

#include <algorithm>

namespace retidos::app {

namespace {

// Addresses remembered at most before those whose wait is over are dropped.
constexpr size_t kRecordsBeforePruning = 4096;

}  // namespace

bool SignInThrottle::Allows(const std::string& address, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  const auto record = records_.find(address);
  return record == records_.end() || now >= record->second.Next;
}

void SignInThrottle::Failed(const std::string& address, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  if (records_.size() >= kRecordsBeforePruning) Prune(now);
  Record& record = records_[address];
  ++record.Failures;
  const int beyond = record.Failures - kFailuresBeforeWait;
  if (beyond < 0) return;
  Clock::duration wait = kFirstWait;
  // The failure that reaches kFailuresBeforeWait waits kFirstWait, the next twice that, then four
  // times. Doubling stops at kLongestWait, so many failures cannot overflow the duration; min
  // trims the last step.
  for (int i = 0; i < beyond && wait < kLongestWait; ++i) wait *= 2;
  record.Next = now + std::min(wait, kLongestWait);
}

void SignInThrottle::Succeeded(const std::string& address) {
  const std::lock_guard lock(mutex_);
  records_.erase(address);
}

// Called with mutex_ already held, so it must not lock.
void SignInThrottle::Prune(Clock::time_point now) {
  std::erase_if(records_, [now](const auto& entry) { return now >= entry.second.Next; });
}

}  // namespace retidos::app
