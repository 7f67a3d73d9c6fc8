#include "app/command_reports.h"

#include <iostream>

#include "app/report_registry.h"
#include "retidos/command/report_declarations.h"

namespace retidos::app {

namespace {

class ReportsCommand : public Command {
 public:
  explicit ReportsCommand(CLI::App& app) {
    Subcommand = app.add_subcommand("relatorios", "Lista os relatórios instalados e suas versões");
  }

  // A report whose layout cannot be read is listed with the layout's message instead of its
  // title, and the command fails after the list.
  int Execute() override {
    int status = 0;
    for (const InstalledReport& report : InstalledReports()) {
      try {
        const host::ReportDeclarations declared = host::ReadReportDeclarations(report.LayoutPath);
        std::cout << report.Id << "  " << declared.Version << "  " << declared.Title << '\n';
      } catch (const std::exception& error) {
        std::cout << report.Id << "  ?  " << error.what() << '\n';
        status = 1;
      }
    }
    return status;
  }
};

}  // namespace

std::unique_ptr<Command> AddReportsCommand(CLI::App& app) {
  return std::make_unique<ReportsCommand>(app);
}

}  // namespace retidos::app
