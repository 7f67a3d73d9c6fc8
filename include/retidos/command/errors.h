// The kinds of error the host raises, each an Exception with its user-facing message, so that
// the command chooses its exit status by what went wrong and not by where it was caught. An
// Exception of no narrower kind (the plug-in's own) is the run refusing what it was given.
#pragma once

#include "retidos/plugin/export.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

// The command was used wrongly: an unknown option or parameter, a missing database file, a
// selection that is not an interval, a refused edit.
class HOST_API UsageError : public Exception {
 public:
  using Exception::Exception;
  ~UsageError() override;
};

// The run cannot use the data it read: a cell that does not read as its column's type, a key
// held by several rows.
class HOST_API InputDataError : public Exception {
 public:
  using Exception::Exception;
  ~InputDataError() override;
};

// The output or the trace cannot be written: its folder missing or not writable, the output a
// folder, the disk full.
class HOST_API OutputError : public Exception {
 public:
  using Exception::Exception;
  ~OutputError() override;
};

// The database failed: it cannot be opened, read or written, the server went away or did not
// answer.
class HOST_API DatabaseError : public Exception {
 public:
  using Exception::Exception;
  ~DatabaseError() override;
};

}  // namespace retidos::host
