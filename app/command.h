// One command of retidos: it registers its options on a subcommand of the parser and, once the
// command line is parsed, runs.
#pragma once

#include <CLI/CLI.hpp>

class Command {
 public:
  virtual ~Command() = default;
  // Runs the command; returns the exit status. Raises Exception (status 1), UsageError or
  // ScreenRefusal (status 2).
  virtual int Execute() = 0;
  // The subcommand of the parser that selects this command.
  CLI::App* Subcommand = nullptr;
};
