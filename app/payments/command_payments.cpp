/*
 * Registers the subcommand pagamentos and runs it as one transaction that takes all of the file or
 * none of it. CLI11 fills the command's fields during the parse; Execute then reads the file, has
 * PlanPayments match its lines with the postings, and passes the plan to ApplyPayments when no
 * line was refused. A single refusal leaves the database as it was. Refusals go to standard error
 * and the summary to standard output.
 */
#include "app/payments/command_payments.h"

#include <iostream>
#include <string>

#include "app/company_selection.h"
#include "app/database.h"
#include "app/exit_status.h"
#include "app/payments/payment_dates.h"
#include "app/payments/payment_file.h"
#include "retidos/command/errors.h"

namespace retidos::app {

namespace {

// The counts describe the plan, even when nothing is written. Updates holds new and replaced dates
// together, so 10 updates of which 3 replace a date print as 7 gravadas and 3 trocadas.
void PrintSummary(size_t lines, const PaymentPlan& plan, bool simulated) {
  size_t replaced = 0;
  for (const PaymentUpdate& update : plan.Updates) replaced += update.Replaces ? 1 : 0;
  std::cout << "Linhas lidas: " << lines << '\n'
            << "Datas gravadas: " << plan.Updates.size() - replaced << '\n'
            << "Datas trocadas: " << replaced << '\n'
            << "Sem mudança: " << plan.Unchanged << '\n'
            << "Recusadas: " << plan.Refusals.size() << '\n';
  if (!plan.Refusals.empty()) {
    std::cout << "Nada foi gravado: corrija as linhas recusadas.\n";
  } else if (simulated) {
    std::cout << "Simulação: nada foi gravado.\n";
  }
}

class PaymentsCommand : public Command {
 public:
  explicit PaymentsCommand(CLI::App& app) {
    Subcommand = app.add_subcommand(
        "pagamentos", "Grava as datas de pagamento das entradas a partir de um arquivo CSV");
    AddDatabaseOption(database_);
    Subcommand
        ->add_option("--empresas", companies_, "Empresas cujas entradas são procuradas (1,3-5)")
        ->type_name("TEXTO");
    Subcommand->add_flag("--substituir", replace_,
                         "Troca a data de pagamento que um lançamento já tem");
    Subcommand->add_flag("--simular", simulate_, "Mostra o que seria feito e não grava nada");
    Subcommand
        ->add_option("arquivo", file_,
                     "Arquivo CSV (;) com CNPJ/CPF, NF, Série e Data do pagamento")
        ->type_name("ARQUIVO.csv");
  }

  int Execute() override {
    RequireOption(database_, "--db");
    if (file_.empty()) throw host::UsageError("Informe o arquivo de pagamentos.");
    const CompanySelection selection(companies_);
    const std::vector<PaymentLine> lines = ReadPaymentFile(file_);
    const auto connection = OpenExistingDatabase(database_);
    RequireReinfFields(*connection);
    // The transaction opens before the planning, so the reads that the plan rests on and the
    // updates made from it belong to the same one.
    connection->Begin();
    try {
      const PaymentPlan plan =
          PlanPayments(*connection, lines, file_, {selection.Condition(), replace_});
      for (const std::string& refusal : plan.Refusals) std::cerr << refusal << '\n';
      // A simulation also runs the updates and then rolls them back, so an update that the
      // database rejects fails under --simular too.
      if (plan.Refusals.empty()) ApplyPayments(*connection, plan);
      if (plan.Refusals.empty() && !simulate_) {
        connection->Commit();
      } else {
        connection->Rollback();
      }
      PrintSummary(lines.size(), plan, simulate_);
      return plan.Refusals.empty() ? exit_status::kDone : exit_status::kFound;
    } catch (...) {
      // Ends the transaction before the exception goes on to Main, which chooses the message and
      // the status.
      connection->Rollback();
      throw;
    }
  }

 private:
  std::string database_;
  std::string companies_;
  std::string file_;
  bool replace_ = false;
  bool simulate_ = false;
};

}  // namespace

std::unique_ptr<Command> AddPaymentsCommand(CLI::App& app) {
  return std::make_unique<PaymentsCommand>(app);
}

}  // namespace retidos::app
