// One command of retidos: it registers its options on a subcommand of the parser and, once the
// command line is parsed, runs.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "retidos/command/errors.h"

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

 protected:
  // Registers --db, the database a command requires (RequireOption(database, "--db") checks it).
  CLI::Option* AddDatabaseOption(std::string& database) const {
    return Subcommand
        ->add_option("--db", database, "Arquivo SQLite ou URI postgresql:// (obrigatória)")
        ->type_name("BANCO");
  }

  // Raises the usage error of a required option left without a value.
  static void RequireOption(const std::string& value, const std::string& name) {
    if (value.empty()) throw host::UsageError("Opção obrigatória não informada: " + name + ".");
  }
};

}  // namespace retidos::app
