// An outside tool run through the shell, its standard output read back whole.
#pragma once

#include <string>

struct CommandOutput {
  std::string Out;
  int Status = 0;  // as pclose gives it: 0 when the command exited with 0
};

// Throws std::runtime_error when the shell cannot be started.
CommandOutput RunCommand(const std::string& command);
