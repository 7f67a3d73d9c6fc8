// A folder of the run's own for scratch files that a library makes by name: under the system's
// temporary folder, "retidos-<process>-XXXXXX", readable by this user only, removed with
// whatever it holds when the object goes, and on SIGINT and SIGTERM (the libraries that use it
// unlink their files as they open them, so it is empty then). What a process killed outright
// leaves there, the next run's first scratch folder removes.
#pragma once

#include <optional>
#include <string>

#include "host/rtl/signal_cleanup.h"

namespace retidos::host {

// $TMPDIR, else /var/tmp: where a run keeps what it writes for itself alone.
std::string SystemTemporaryFolder();

class ScratchFolder {
 public:
  // Raises Exception when the folder cannot be made.
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::optional<signal_cleanup::RemovedOnSignal> signalled_;
};

}  // namespace retidos::host
