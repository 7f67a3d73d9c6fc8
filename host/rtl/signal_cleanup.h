// Names of files that SIGINT and SIGTERM remove before the process ends: the named temporary
// files of a run, which would otherwise stay behind when the user stops it, and its scratch
// folder (removed when empty).
#pragma once

#include <string>

namespace retidos::host {

namespace signal_cleanup {

// Registers the path for removal on SIGINT or SIGTERM (installing the handlers on first use)
// and returns its slot. Raises Exception when too many files are registered at once.
int Register(const std::string& path);
// The path of that slot is no longer removed on a signal.
void Unregister(int slot);

// Keeps a path registered for removal on SIGINT and SIGTERM while it lives.
class RemovedOnSignal {
 public:
  explicit RemovedOnSignal(const std::string& path) : slot_(Register(path)) {}
  ~RemovedOnSignal() { Unregister(slot_); }
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

 private:
  int slot_;
};

}  // namespace signal_cleanup

}  // namespace retidos::host
