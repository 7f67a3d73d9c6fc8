#include "app/command_reports.h"

#include <iostream>

#include "app/report_registry.h"

namespace retidos::app {

namespace {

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
      const std::string problem = ListedProblem(report);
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
