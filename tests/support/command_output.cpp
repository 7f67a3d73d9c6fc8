/*
 * Reads the command's standard output through a pipe until it ends, and only then has pclose wait
 * for the command and give its status.
 */
#include "tests/support/command_output.h"

#include <array>
#include <cstdio>
#include <stdexcept>

CommandOutput RunCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  CommandOutput result;
  std::array<char, 65536> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    result.Out.append(buffer.data(), n);
  }
  result.Status = pclose(pipe);
  return result;
}
