// The command was used wrongly (an unknown option, a missing database file, a selection that is
// not an interval...): the command shows the message and exits with status 2.
#pragma once

#include "host/rtl.h"

class UsageError : public Exception {
 public:
  using Exception::Exception;
};
