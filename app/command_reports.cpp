#include "app/command_reports.h"

#include <iostream>

#include "app/report_registry.h"
#include "retidos/command/report_declarations.h"

namespace retidos::app {

namespace {

// What is wrong with the rest of a report's layout, which finding it did not read; empty: nothing.
std::string LayoutProblem(const InstalledReport& report) {
  try {
    report.Layout->Declarations();
  } catch (const std::exception& error) {
    return error.what();
  }
  return std::string();
}

class ReportsCommand : public Command {
 public:
  explicit ReportsCommand(CLI::App& app) {
    Subcommand = app.add_subcommand("relatorios", "Lista os relatórios instalados e suas versões");
  }

  // A report whose layout cannot be read is listed by the layout's file name with the layout's
  // message instead of its title, and the command fails after the list.
  int Execute() override {
    int status = 0;
    for (const InstalledReport& report : InstalledReports()) {
      const std::string problem = report.Problem.empty() ? LayoutProblem(report) : report.Problem;
      if (!problem.empty()) {
        std::cout << report.Id << "  ?  " << problem << '\n';
        status = 1;
        continue;
      }
      std::cout << report.Id << "  " << report.Version << "  " << report.Title << '\n';
    }
    return status;
  }
};

}  // namespace

std::unique_ptr<Command> AddReportsCommand(CLI::App& app) {
  return std::make_unique<ReportsCommand>(app);
}

}  // namespace retidos::app
