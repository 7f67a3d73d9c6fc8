// Files that take the place of their output only when the run that writes them ends well, and
// that leave nothing behind however else it ends.
//
// Where the file system allows it the file has no name at all (O_TMPFILE) until Commit, so that
// even a process killed outright leaves nothing; Commit links it to a hidden name in the folder
// and renames that over the output (a link never replaces an existing file). Elsewhere, or with
// RETIDOS_NAMED_TEMPORARY_FILES=1 in the environment, the file has a hidden name from the start,
// ".<output name>.retidos-<process>-<n>.tmp": SIGINT and SIGTERM remove these names before the
// process ends, and the first temporary file that a process makes in a folder removes those
// whose process is gone (a process killed outright leaves them).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "host/rtl/signal_cleanup.h"

namespace retidos::host {

class TemporaryFile {
 public:
  // Creates the empty file in the folder of target, standing for it. Raises Exception naming the
  // output when the folder cannot take the file.
  explicit TemporaryFile(const std::string& target);
  // Removes the file unless it was committed.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // A path that opens the file (to write or to read it) while this object lives.
  const std::string& Path() const { return path_; }
  // Puts the file in the output's place, replacing an older file there in one step. Raises
  // Exception naming the output.
  // REQUIRES: not committed yet.
  void Commit();

 private:
  std::string output_;  // the path this file stands for, as the user named it
  std::string folder_;  // where it lies
  std::string path_;
  int descriptor_ = -1;  // keeps an unnamed file alive; -1 once closed
  // A named file's registration for removal on SIGINT and SIGTERM; none for an unnamed file.
  std::optional<signal_cleanup::RemovedOnSignal> signalled_;
  bool committed_ = false;
};

// The path to name in a message about a file that a writer was given: the output that a live
// temporary file stands for, else path itself.
std::string ShownPath(const std::string& path);

// Whether the process of that id has ended, so that what it left behind may go (a live process
// of another user counts as running; this process never is gone).
bool ProcessGone(pid_t pid);

}  // namespace retidos::host
