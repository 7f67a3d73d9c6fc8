/*
 * Runs the report on a demo database through the same RunReport as any other request. Execute
 * creates the database with its data only when nothing exists at the path, so a later run reuses
 * the file as it stands, and returns the status of RunReport.
 */
#include "app/command_demo.h"

#include <filesystem>
#include <string>

#include "app/command_run.h"
#include "app/database.h"
#include "app/demo_data.h"

namespace retidos::app {

namespace {

class DemoCommand : public Command {
 public:
  explicit DemoCommand(CLI::App& app) {
    Subcommand = app.add_subcommand("demo", "Imprime o relatório sobre o banco de demonstração");
    Subcommand
        ->add_option("--db", database_,
                     "Banco de demonstração, criado quando não existe (padrão: retidos-demo.db)")
        ->type_name("ARQUIVO");
    Subcommand->add_option("--output", output_, "Relatório (padrão: relatorio-demo.pdf)")
        ->type_name("ARQUIVO");
  }

  int Execute() override {
    if (!std::filesystem::exists(database_)) InitializeDatabase(database_, true);
    RunRequest request;
    request.Database = database_;
    request.Edits = DemoPeriodEdits();
    // The "-" must pass unchanged: made absolute, it would name a file in the current folder
    // instead of standard output.
    request.Output = output_ == "-" ? output_ : std::filesystem::absolute(output_).string();
    return RunReport(request);
  }

 private:
  std::string database_ = "retidos-demo.db";
  std::string output_ = "relatorio-demo.pdf";
};

}  // namespace

std::unique_ptr<Command> AddDemoCommand(CLI::App& app) {
  return std::make_unique<DemoCommand>(app);
}

}  // namespace retidos::app
