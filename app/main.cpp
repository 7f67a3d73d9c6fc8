// retidos: the withheld-tax report from the command line.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <memory>
#include <vector>

#include "app/command.h"
#include "app/command_check.h"
#include "app/command_demo.h"
#include "app/command_init_db.h"
#include "app/command_reports.h"
#include "app/command_run.h"
#include "app/command_screen.h"
#include "app/exit_status.h"
#include "app/help_text.h"
#include "app/import/command_import.h"
#include "app/payments/command_payments.h"
#include "app/reinf/command_reinf.h"
#include "app/serve/serve_command.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app {
namespace {

// The message alone on a line, with any control character that it echoes shown escaped.
int Fail(const char* message, int status) {
  std::cerr << host::ForTerminal(message) << '\n';
  return status;
}

// Runs the subcommand that the parse marked. Main accepts a command line with no subcommand, so
// leaving the loop is an ordinary case: the UsageError raised here reaches Main's handler, which
// turns it into a message and an exit status.
int Execute(const std::vector<std::unique_ptr<Command>>& commands) {
  for (const auto& command : commands) {
    if (command->Subcommand->parsed()) return command->Execute();
  }
  throw host::UsageError(
      "Informe um comando: demo, run, screen, init-db, check, serve, importar, pagamentos, reinf "
      "ou relatorios. Veja retidos --help.");
}

// The command line's parse, the chosen command's run and the exit status of what it raised.
int Main(int argc, char** argv) {
  CLI::App app("Relação de impostos retidos: imprime os impostos retidos nas entradas e saídas.",
               "retidos");
  app.set_version_flag("--version", "retidos " RETIDOS_VERSION, "Mostra a versão e sai");
  // The commands must live until Execute returns, because a command such as PaymentsCommand gives
  // CLI11 references to its own fields for the parse to fill. Held by pointer, they keep their
  // addresses while the vector grows.
  std::vector<std::unique_ptr<Command>> commands;
  commands.push_back(AddDemoCommand(app));
  commands.push_back(AddRunCommand(app));
  commands.push_back(AddScreenCommand(app));
  commands.push_back(AddInitDbCommand(app));
  commands.push_back(AddCheckCommand(app));
  commands.push_back(AddServeCommand(app));
  commands.push_back(AddImportCommand(app));
  commands.push_back(AddPaymentsCommand(app));
  commands.push_back(AddReinfCommand(app));
  commands.push_back(AddReportsCommand(app));
  app.require_subcommand(0, 1);
  UsePortugueseHelp(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {
    // CLI11 raises Success for --help and --version, and Success derives from ParseError, so its
    // handler must come first or a request for help would end as a usage error. With a plain
    // retidos --help no subcommand is parsed and the loop calls nothing.
    for (const auto& command : commands) {
      if (command->Subcommand->parsed()) command->BeforeHelp();
    }
    return app.exit(success);
  } catch (const CLI::ParseError& error) {
    return Fail(ParseErrorMessage(error).c_str(), ExitStatusFor(ErrorKind::Usage));
  }
  try {
    return Execute(commands);
  } catch (const std::exception& error) {
    return Fail(error.what(), ExitStatusFor(KindOfCurrentError()));
  } catch (...) {
    // Reached by a thrown object that does not derive from std::exception and so carries no
    // message to show.
    return Fail("Erro inesperado.", ExitStatusFor(ErrorKind::Internal));
  }
}

}  // namespace
}  // namespace retidos::app

int main(int argc, char** argv) {
  return retidos::app::Main(argc, argv);
}
