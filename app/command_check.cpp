#include "app/command_check.h"

#include <iostream>
#include <string>

#include "app/database.h"
#include "app/unshown_postings.h"
#include "app/usage_error.h"

namespace {

// The status of a check that found postings the report cannot show (1 and 2 keep their meaning).
constexpr int kFoundStatus = 3;

std::string KeyColumn(const std::string& table) {
  return table == "LCTOFISENTRETIDO" ? "CHAVELCTOFISENTRETIDO" : "CHAVELCTOFISSAI";
}

// "  LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=5 CODIGOESTAB=vazio"
void PrintPosting(const UnshownKind& kind, const UnshownPosting& posting) {
  std::cout << "  " << posting.Table << " CODIGOEMPRESA=" << posting.Company << ' '
            << KeyColumn(posting.Table) << '=' << posting.Key;
  if (kind.Column != "CODIGOEMPRESA" && kind.Column != KeyColumn(posting.Table)) {
    std::cout << ' ' << kind.Column << '='
              << (posting.Value ? std::to_string(*posting.Value) : std::string("vazio"));
  }
  std::cout << '\n';
}

// Prints the kinds that have postings, each with its count and its postings; returns the total.
size_t PrintGroups(const std::vector<UnshownGroup>& groups) {
  size_t total = 0;
  for (const UnshownGroup& group : groups) {
    if (group.Postings.empty()) continue;
    total += group.Postings.size();
    std::cout << group.Kind.Title << ": " << group.Postings.size()
              << (group.Postings.size() == 1 ? " lançamento.\n" : " lançamentos.\n");
    for (const UnshownPosting& posting : group.Postings) PrintPosting(group.Kind, posting);
  }
  return total;
}

class CheckCommand : public Command {
 public:
  explicit CheckCommand(CLI::App& app) {
    Subcommand = app.add_subcommand(
        "check", "Lista os lançamentos que o relatório não pode mostrar (status 3 se houver)");
    Subcommand->add_option("--db", database_, "Arquivo SQLite ou URI postgresql:// (obrigatória)")
        ->type_name("BANCO");
  }

  int Execute() override {
    if (database_.empty()) throw UsageError("Opção obrigatória não informada: --db.");
    const auto connection = OpenExistingDatabase(database_);
    if (PrintGroups(FindUnshownPostings(*connection)) == 0) {
      std::cout << "Nenhum lançamento que o relatório não possa mostrar.\n";
      return 0;
    }
    return kFoundStatus;
  }

 private:
  std::string database_;
};

}  // namespace

std::unique_ptr<Command> AddCheckCommand(CLI::App& app) {
  return std::make_unique<CheckCommand>(app);
}
