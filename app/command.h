// One command of retidos: it registers its options on a subcommand of the parser and, once the
// command line is parsed, runs.
#pragma once

#include <CLI/CLI.hpp>

namespace retidos::app {

class Command {
 public:
  virtual ~Command() = default;
  // Runs the command; returns the exit status (app/exit_status.h). An error it raises is one of
  // the kinds there, whose status the command exits with.
  virtual int Execute() = 0;
  // Called when the command line asked for help (or the version), before it is shown: what the
  // help alone needs (a report's parameters, read from its layout) is read only then.
  virtual void BeforeHelp() {}
  // The subcommand of the parser that selects this command.
  CLI::App* Subcommand = nullptr;
};

}  // namespace retidos::app
