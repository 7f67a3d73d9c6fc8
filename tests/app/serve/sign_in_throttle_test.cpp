// The sign-in throttle on a clock the test sets: free failures, a wait after the fifth wrong
// token in a row that doubles up to the longest, per address.
#include "app/serve/sign_in_throttle.h"

#include <gtest/gtest.h>

namespace retidos::app {

namespace {

using Clock = SignInThrottle::Clock;
using std::chrono::minutes;
using std::chrono::seconds;

const Clock::time_point kStart{};

// Fails the address that many times at the moment given.
void Fail(SignInThrottle& throttle, const std::string& address, int times, Clock::time_point at) {
  for (int i = 0; i < times; ++i) throttle.Failed(address, at);
}

struct WaitCase {
  const char* Name;
  int Failures;
  Clock::duration Wait;  // before the next attempt is looked at
};

class SignInThrottleWaitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(SignInThrottleWaitTest, WaitsAfterTheFreeFailures) {
  SignInThrottle throttle;
  Fail(throttle, "10.0.0.7", GetParam().Failures, kStart);
  const Clock::duration wait = GetParam().Wait;
  if (wait > Clock::duration::zero()) {
    EXPECT_FALSE(throttle.Allows("10.0.0.7", kStart + wait - seconds(1)));
  }
  EXPECT_TRUE(throttle.Allows("10.0.0.7", kStart + wait));
  EXPECT_TRUE(throttle.Allows("10.0.0.8", kStart)) << "another address";
}

INSTANTIATE_TEST_SUITE_P(Failures, SignInThrottleWaitTest,
                         testing::Values(WaitCase{"Free", 4, Clock::duration::zero()},
                                         WaitCase{"Fifth", 5, seconds(30)},
                                         WaitCase{"Doubles", 7, minutes(2)},
                                         WaitCase{"Longest", 45, minutes(15)}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SignInThrottle, SuccessStartsTheCountAfresh) {
  SignInThrottle throttle;
  Fail(throttle, "10.0.0.7", SignInThrottle::kFailuresBeforeWait - 1, kStart);
  throttle.Succeeded("10.0.0.7");
  Fail(throttle, "10.0.0.7", SignInThrottle::kFailuresBeforeWait - 1, kStart);
  EXPECT_TRUE(throttle.Allows("10.0.0.7", kStart));
  throttle.Failed("10.0.0.7", kStart);
  EXPECT_FALSE(throttle.Allows("10.0.0.7", kStart));
}

}  // namespace

}  // namespace retidos::app
