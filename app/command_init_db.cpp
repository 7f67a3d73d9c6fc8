#include "app/command_init_db.h"

#include <iostream>
#include <string>

#include "app/database.h"
#include "app/usage_error.h"

namespace {

class InitDbCommand : public Command {
 public:
  explicit InitDbCommand(CLI::App& app) {
    Subcommand = app.add_subcommand("init-db", "Cria as tabelas num banco de dados vazio");
    Subcommand->add_option("--db", database_, "Arquivo SQLite ou URI postgresql:// (obrigatória)")
        ->type_name("BANCO");
    Subcommand->add_flag("--demo", demo_, "Inclui os dados de demonstração");
  }

  int Execute() override {
    if (database_.empty()) throw UsageError("Opção obrigatória não informada: --db.");
    const std::string shown = InitializeDatabase(database_, demo_);
    std::cout << "Banco de dados criado: " << shown
              << (demo_ ? " (com dados de demonstração).\n" : ".\n");
    return 0;
  }

 private:
  std::string database_;
  bool demo_ = false;
};

}  // namespace

std::unique_ptr<Command> AddInitDbCommand(CLI::App& app) {
  return std::make_unique<InitDbCommand>(app);
}
