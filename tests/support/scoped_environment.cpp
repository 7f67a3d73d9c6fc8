/*
 * Saves the variable's old value, changes it, and restores it at the end.
 */
#include "tests/support/scoped_environment.h"

#include <cstdlib>
#include <utility>

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
  // Copied, because setenv may invalidate getenv's pointer. An empty optional means the variable
  // was unset, which differs from set to "".
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  if (value == nullptr) {
    unsetenv(name_.c_str());
  } else {
    setenv(name_.c_str(), value, 1);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  if (previous_) {
    setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}
