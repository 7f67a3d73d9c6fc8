/*
 * Adds a subcommand whose options CLI11 parses straight into the command object's own fields, so
 * they are already filled when Execute runs. Execute finds the report, opens a session on it and
 * applies the edits before reading any state, so the printed lines show their result.
 */
#include "app/command_screen.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/report_registry.h"
#include "app/report_session.h"

namespace retidos::app {

namespace {

std::string StateLine(const host::ParamState& state) {
  nlohmann::ordered_json line;
  line["name"] = state.Name;
  line["value"] = state.Value;
  line["enabled"] = state.Enabled;
  line["required"] = state.Required;
  // Indent -1 keeps the object on one line, and the replace handler turns invalid UTF-8 into
  // U+FFFD where dump would otherwise throw.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

class ScreenCommand : public Command {
 public:
  explicit ScreenCommand(CLI::App& app) {
    Subcommand = app.add_subcommand("screen", "Mostra a tela de parâmetros após as edições");
    Subcommand
        ->add_option("--db", database_,
                     "Arquivo SQLite ou URI postgresql:// (sem ele, os códigos de imposto não "
                     "são conferidos)")
        ->type_name("BANCO");
    // One value per flag, with repeats kept in order: --param A=1 --param B=2 gives {"A=1",
    // "B=2"}.
    Subcommand->add_option("--param", edits_, "Valor de um parâmetro da tela, em ordem")
        ->type_name("NOME=VALOR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    Subcommand
        ->add_option("--relatorio", report_,
                     "Relatório instalado (padrão: " + std::string(kDefaultReport) + ")")
        ->type_name("ID");
  }

  int Execute() override {
    const InstalledReport report = FindReport(report_);
    ReportSession session(SessionFor(report, database_, TLocale::ptBR));
    session.ApplyEdits(edits_);
    for (const host::ParamState& state : session.Screen().States()) {
      std::cout << StateLine(state) << '\n';
    }
    return 0;
  }

 private:
  std::string database_;
  // Stays at the default when --relatorio is absent.
  std::string report_{kDefaultReport};
  std::vector<std::string> edits_;
};

}  // namespace

std::unique_ptr<Command> AddScreenCommand(CLI::App& app) {
  return std::make_unique<ScreenCommand>(app);
}

}  // namespace retidos::app
