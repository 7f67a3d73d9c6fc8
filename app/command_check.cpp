/*
 * Runs the check subcommand: it opens an existing database, gathers findings about it and prints
 * those that hold lines. Check collects them in order, first missing tables and columns, then
 * unshown postings, key faults and cell faults. PrintFindings writes them to standard output and
 * returns the number of lines, which decides the exit status: 0 when there are none,
 * exit_status::kFound otherwise.
 */
#include "app/command_check.h"

#include <iostream>
#include <string>

#include "app/cell_findings.h"
#include "app/database.h"
#include "app/exit_status.h"
#include "app/findings.h"
#include "app/key_findings.h"
#include "app/unshown_postings.h"
#include "retidos/command/errors.h"

namespace retidos::app {

namespace {

std::string KeyColumn(const std::string& table) {
  return table == "LCTOFISENTRETIDO" ? "CHAVELCTOFISENTRETIDO" : "CHAVELCTOFISSAI";
}

// An absent value prints as vazio, while a present but empty text leaves nothing after the equals
// sign.
std::string Shown(const std::optional<std::string>& text) {
  return text ? *text : std::string("vazio");
}

// "LCTOFISENTRETIDO CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=5 CODIGOESTAB=vazio"
std::string PostingLine(const UnshownKind& kind, const UnshownPosting& posting) {
  std::string line = posting.Table + " CODIGOEMPRESA=" + Shown(posting.Company) + ' ' +
                     KeyColumn(posting.Table) + '=' + Shown(posting.Key);
  // The company and the key already stand in the line, so a kind about either adds nothing: an
  // absent company gives LCTOFISENTRETIDO CODIGOEMPRESA=vazio CHAVELCTOFISENTRETIDO=5, with no
  // second CODIGOEMPRESA.
  if (kind.Column != "CODIGOEMPRESA" && kind.Column != KeyColumn(posting.Table)) {
    line += ' ' + kind.Column + '=' + Shown(posting.Value);
  }
  return line;
}

void AddPostings(const std::vector<UnshownGroup>& groups, std::vector<Finding>& findings) {
  for (const UnshownGroup& group : groups) {
    // The reference stays valid because findings does not grow again until the next group. A group
    // without postings leaves a finding without lines, which PrintFindings skips.
    Finding& finding =
        findings.emplace_back(Finding{group.Kind.Title, "lançamento", "lançamentos", {}});
    for (const UnshownPosting& posting : group.Postings) {
      finding.Lines.push_back(PostingLine(group.Kind, posting));
    }
  }
}

void Append(std::vector<Finding>& findings, std::vector<Finding> more) {
  for (Finding& finding : more) findings.push_back(std::move(finding));
}

// Prints the findings that have lines, each with its count and its lines; returns the lines.
size_t PrintFindings(const std::vector<Finding>& findings) {
  size_t total = 0;
  for (const Finding& finding : findings) {
    if (finding.Lines.empty()) continue;
    total += finding.Lines.size();
    std::cout << finding.Title << ": " << finding.Lines.size() << ' '
              << (finding.Lines.size() == 1 ? finding.One : finding.Many) << ".\n";
    for (const std::string& line : finding.Lines) std::cout << "  " << line << '\n';
  }
  return total;
}

// Everything the check looks for, in one snapshot; a database without some table or column is
// reported with that alone, since the other statements read them.
std::vector<Finding> Check(TzSQLConnection& connection, bool server) {
  // Declared first and held until the function returns, so all the queries below run while the
  // guard lives.
  const host::SnapshotGuard snapshot(&connection);
  std::vector<Finding> findings = FindMissingParts(connection, server);
  for (const Finding& finding : findings) {
    if (!finding.Lines.empty()) return findings;
  }
  AddPostings(FindUnshownPostings(connection), findings);
  Append(findings, FindKeyFaults(connection));
  Append(findings, FindCellFaults(connection, server));
  return findings;
}

class CheckCommand : public Command {
 public:
  explicit CheckCommand(CLI::App& app) {
    Subcommand = app.add_subcommand(
        "check", "Lista o que o relatório não pode mostrar (status 3 se houver)");
    // The option keeps a reference to database_ and fills it at parsing, so this object must stay
    // at its address until then.
    AddDatabaseOption(database_);
  }

  int Execute() override {
    RequireOption(database_, "--db");
    const auto connection = OpenExistingDatabase(database_);
    if (PrintFindings(Check(*connection, host::IsServerUri(database_))) == 0) {
      std::cout << "Nenhum lançamento que o relatório não possa mostrar.\n";
      return 0;
    }
    return exit_status::kFound;
  }

 private:
  std::string database_;
};

}  // namespace

std::unique_ptr<Command> AddCheckCommand(CLI::App& app) {
  return std::make_unique<CheckCommand>(app);
}

}  // namespace retidos::app
