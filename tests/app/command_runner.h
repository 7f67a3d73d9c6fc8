// Runs the built command retidos in a folder of its own and collects what it did.
#pragma once

#include <string>

#include "tests/support/temp_folder.h"

namespace retidos::app {

struct CommandResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs `retidos <arguments>` (a shell word list) in the folder, with standard input empty and
// SOURCE_DATE_EPOCH fixed so that the time of issue is always the same. The command's output is
// captured outside the folder, which thus holds only what the command wrote there.
CommandResult RunRetidos(const TempFolder& folder, const std::string& arguments);

// The same, the command started through the launcher (a shell word list such as "setpriv
// --reuid=65534 ..." that runs it as another user); its output is still captured as root's.
CommandResult RunRetidosThrough(const std::string& launcher, const TempFolder& folder,
                                const std::string& arguments);

}  // namespace retidos::app
