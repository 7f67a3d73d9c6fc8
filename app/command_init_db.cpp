/*
 * Runs the init-db subcommand, which either creates a database or, with --atualizar, upgrades one.
 * The constructor binds the options to the members, parsing fills them, and Execute then takes one
 * of the two paths and prints its result.
 */
#include "app/command_init_db.h"

#include <iostream>
#include <string>

#include "app/database.h"
#include "retidos/command/errors.h"

namespace retidos::app {

namespace {

class InitDbCommand : public Command {
 public:
  explicit InitDbCommand(CLI::App& app) {
    Subcommand = app.add_subcommand("init-db", "Cria as tabelas num banco de dados vazio");
    AddDatabaseOption(database_);
    Subcommand->add_flag("--demo", demo_, "Inclui os dados de demonstração");
    Subcommand->add_flag(
        "--atualizar", upgrade_,
        "Atualiza um banco de dados de versão anterior (NUMERONF de 64 bits, "
        "SERIENF de 5 caracteres, tabela das notas importadas), mantendo os dados");
  }

  int Execute() override {
    RequireOption(database_, "--db");
    // Checked before either path touches the database, so the refused combination changes nothing.
    if (upgrade_ && demo_) throw host::UsageError("Use --demo ou --atualizar, não os dois.");
    if (upgrade_) {
      // The returned text is printed as it is, with no line end added here.
      std::cout << UpgradeDatabase(database_);
      return 0;
    }
    const std::string shown = InitializeDatabase(database_, demo_);
    std::cout << "Banco de dados criado: " << shown
              << (demo_ ? " (com dados de demonstração).\n" : ".\n");
    return 0;
  }

 private:
  std::string database_;
  bool demo_ = false;
  bool upgrade_ = false;
};

}  // namespace

std::unique_ptr<Command> AddInitDbCommand(CLI::App& app) {
  return std::make_unique<InitDbCommand>(app);
}

}  // namespace retidos::app
