#include "tests/hardening/run_quietly.h"

#include <gtest/gtest.h>

namespace retidos::app {

void RunQuietly(const RunRequest& request) {
  testing::internal::CaptureStdout();
  try {
    RunReport(request);
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace retidos::app
