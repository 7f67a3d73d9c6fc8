// The command run: one report on a database, written to a PDF or text file or to standard output.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/command.h"
#include "app/report_registry.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

struct RunRequest {
  std::string Database;
  std::string Companies;
  std::vector<std::string> Edits;  // "NOME=VALOR", applied in order
  std::string Output = "relatorio.pdf";
  std::string Trace;
  std::string Locale = "pt_BR";
  std::string Report{kDefaultReport};  // the installed report's id (report_registry.h)
  std::string PluginPath;              // empty: the report's own plug-in
  bool Quiet = false;
  // The database is the first line of standard input instead of --db, so that a password in a
  // URI never shows on a command line (a parent such as serve writes it into a pipe).
  bool DatabaseFromInput = false;
  // After it (or first, without --db-stdin) standard input holds a JSON array of further edits,
  // "NOME=VALOR" each, applied after those of --param: a parent such as serve passes a screen's
  // edits this way, whatever their size, where a command line has a length limit.
  bool EditsFromInput = false;
  // An open descriptor that receives one line `{"ev":"progress","i":1,"n":3}` per progress step;
  // -1: none.
  int ProgressFd = -1;
};

// Runs the report: checks the output, opens the session, fills the companies, applies the edits,
// checks the required parameters, prints and renders. Prints the summary line (unless the report
// goes to standard output) or, when nothing was printed, says so and writes no file. Returns 0.
int RunReport(const RunRequest& request);

// The locale named by --locale; raises UsageError for any name but pt_BR and en_US.
TLocale ParseLocale(const std::string& name);

std::unique_ptr<Command> AddRunCommand(CLI::App& app);

}  // namespace retidos::app
