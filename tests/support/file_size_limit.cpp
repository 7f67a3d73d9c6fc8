/*
 * Lowers the limit with SIGXFSZ ignored, and puts both back at the end.
 */
#include "tests/support/file_size_limit.h"

#include <csignal>

FileSizeLimit::FileSizeLimit(size_t bytes) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  previous_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved_;
  // The hard limit stays, so the soft one can be raised again.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, previous_);
}
