/*
 * Registers the reinf subcommand and runs it for each selected company. Execute checks the
 * options, opens the certificate and the database, and hands them to Run, which gathers files,
 * counts and refusals from AddCompany in one RunTotals. Output is written after the last company,
 * and only when no refusal was gathered; otherwise the refusals are listed. With --recibos the
 * command imports receipts and builds no events.
 */
#include "app/reinf/command_reinf.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/company_selection.h"
#include "app/database.h"
#include "app/exit_status.h"
#include "app/program_paths.h"
#include "app/reinf/a1_certificate.h"
#include "app/reinf/certificate_password.h"
#include "app/reinf/company_events.h"
#include "app/reinf/event_signature.h"
#include "app/reinf/output_folder.h"
#include "app/reinf/reinf_receipts.h"
#include "app/reinf/schema_folder.h"
#include "app/reinf/sealed_events.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app::reinf {

namespace {

// CLI11 writes the parsed values straight into these fields; the initial values are what an option
// left out means.
struct ReinfOptions {
  std::string Database;
  std::string Companies;
  std::string Period;
  std::string Output;
  std::string Events;
  std::string Environment = "restrita";
  std::string Certificate;
  std::string PasswordFile;
  bool Unsigned = false;
  std::string Schemas;
  bool Rectify = false;
  bool PostingDateForPayment = false;
  std::string Receipts;
};

std::vector<int> CompanyCodes(TzSQLConnection& connection, const CompanySelection& selection) {
  TzClientDataSet rows;
  // The selection's condition is appended to a where clause that already has a test, so it must be
  // empty or carry that clause on.
  connection.Query("select CODIGOEMPRESA from EMPRESA where CODIGOEMPRESA is not null" +
                       selection.Condition() + " order by CODIGOEMPRESA",
                   {}, rows);
  std::vector<int> codes;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    codes.push_back(rows.FieldByName("CODIGOEMPRESA").AsInteger());
  }
  if (codes.empty()) throw host::UsageError("Nenhuma empresa do banco está na seleção.");
  return codes;
}

// --eventos: the names given, or every event (R-1000 only when asked for or never sent).
std::set<EventKind> ChosenKinds(const std::string& text) {
  std::set<EventKind> kinds;
  if (text.empty()) {
    kinds.insert(kEventKinds.begin(), kEventKinds.end());
    return kinds;
  }
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma find gives npos, and npos + 1 would wrap to 0 and start the list
    // again; min stops at the end instead. In "R-2010,R-2099" (13 characters) the commas are at 6
    // and then 13, start becomes 7 and then 14, and the loop ends. After a trailing comma an empty
    // name is still looked up.
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string name = Trim(text.substr(start, comma - start));
    const std::optional<EventKind> kind = EventKindNamed(name);
    if (!kind) {
      throw host::UsageError("Evento desconhecido em --eventos: " + host::Echoed(name) +
                             " (use R-1000, R-2010, R-2020, R-4010, R-4020, R-2099, R-4099).");
    }
    // A set, so an event named twice is kept once.
    kinds.insert(*kind);
    start = comma + 1;
  }
  return kinds;
}

// Gives the number that goes into EventChoice.Environment; the match is exact, so "Producao" is
// refused.
int EnvironmentCode(const std::string& text) {
  if (text == "producao") return 1;
  if (text == "restrita") return 2;
  throw host::UsageError("Ambiente inválido: " + host::Echoed(text) +
                         " (use producao ou restrita).");
}

class ReinfCommand : public Command {
 public:
  explicit ReinfCommand(CLI::App& app) {
    Subcommand = app.add_subcommand(
        "reinf", "Gera os eventos da EFD-Reinf de um mês, validados e assinados, em lotes");
    AddDatabaseOption(options_.Database);
    Subcommand->add_option("--empresas", options_.Companies, "Empresas (1,3-5)")
        ->type_name("TEXTO");
    Subcommand->add_option("--periodo", options_.Period, "Mês de apuração")->type_name("MM/AAAA");
    Subcommand->add_option("--saida", options_.Output, "Pasta dos eventos e lotes")
        ->type_name("PASTA");
    Subcommand->add_option("--eventos", options_.Events, "Eventos a gerar (R-1000,R-2010,…)")
        ->type_name("LISTA");
    Subcommand->add_option("--ambiente", options_.Environment, "producao ou restrita (padrão)")
        ->type_name("AMBIENTE");
    Subcommand->add_option("--certificado", options_.Certificate, "Certificado A1 (PKCS#12)")
        ->type_name("A1.pfx");
    Subcommand
        ->add_option("--senha-arquivo", options_.PasswordFile,
                     "Arquivo cuja primeira linha é a senha (sem ele: a entrada padrão)")
        ->type_name("ARQUIVO");
    Subcommand->add_flag("--sem-assinatura", options_.Unsigned,
                         "Grava os eventos sem assinatura, para um programa que assina");
    Subcommand->add_option("--esquemas", options_.Schemas, "Pasta dos esquemas XSD da Receita")
        ->type_name("PASTA");
    Subcommand->add_flag("--retificar", options_.Rectify,
                         "Eventos retificadores, com o recibo de REINFRECIBO");
    Subcommand->add_flag("--pagamento-pelo-lancamento", options_.PostingDateForPayment,
                         "Sem DATAPAGAMENTO, usa a data do lançamento como data do pagamento");
    Subcommand
        ->add_option("--recibos", options_.Receipts,
                     "Grava em REINFRECIBO os recibos de um arquivo CSV e sai")
        ->type_name("ARQUIVO.csv");
  }

  int Execute() override {
    RequireOption(options_.Database, "--db");
    // Importing receipts needs only the database, so it comes before the month and the output
    // folder are required.
    if (!options_.Receipts.empty()) return ImportReceipts();
    for (const auto& [value, name] :
         {std::pair{&options_.Period, "--periodo"}, std::pair{&options_.Output, "--saida"}}) {
      RequireOption(*value, name);
    }
    // The options are parsed before the certificate and the database are opened, so a mistyped one
    // fails before a password is asked for.
    const ReinfMonth month = ParseMonth(options_.Period);
    const CompanySelection selection(options_.Companies);
    const EventChoice choice{ChosenKinds(options_.Events), EnvironmentCode(options_.Environment),
                             options_.Rectify};
    const SchemaFolder schemas(options_.Schemas.empty() ? ReinfSchemaFolder() : options_.Schemas);
    // The certificate and the signer live in this function because Run receives plain pointers to
    // them; both are null in an unsigned run.
    const std::optional<A1Certificate> certificate = OpenCertificate();
    std::optional<EventSigner> signer;
    if (certificate) signer.emplace(*certificate);
    const auto connection = OpenExistingDatabase(options_.Database);
    RequireReinfFields(*connection);
    // Declared after the connection, so it is released before it, and held while Run reads every
    // company.
    const host::SnapshotGuard snapshot(connection.get());
    return Run(*connection, selection, month, choice, certificate ? &*certificate : nullptr,
               signer ? &*signer : nullptr, schemas);
  }

 private:
  int ImportReceipts() const {
    const size_t count = ImportReceiptFile(options_.Database, options_.Receipts);
    std::cout << "Recibos gravados em REINFRECIBO: " << count << '\n';
    return exit_status::kDone;
  }

  // Empty means an unsigned run, which has to be asked for: neither option, or both, is an error.
  // The password is read only once a certificate is named, so an unsigned run does not wait on
  // standard input.
  std::optional<A1Certificate> OpenCertificate() const {
    if (options_.Unsigned) {
      if (!options_.Certificate.empty()) {
        throw host::UsageError("Use --certificado ou --sem-assinatura, não os dois.");
      }
      return std::nullopt;
    }
    if (options_.Certificate.empty()) {
      throw host::UsageError(
          "Informe o certificado A1 (--certificado) ou grave sem assinatura (--sem-assinatura).");
    }
    const std::string password = options_.PasswordFile.empty()
                                     ? PasswordFromStream(std::cin)
                                     : PasswordFromFile(options_.PasswordFile);
    return std::optional<A1Certificate>(std::in_place, options_.Certificate, password);
  }

  // What the run's companies share.
  struct RunParts {
    // References to objects of Execute and Run, so a RunParts must not be kept beyond the call to
    // Run.
    const ReinfMonth& Month;
    const EventChoice& Choice;
    const A1Certificate* Certificate;  // null: unsigned
    // Null exactly when Certificate is, since Execute makes the signer from the certificate.
    const EventSigner* Signer;
    const SchemaFolder& Schemas;
    const ReinfReceipts& Receipts;
    // Read once, so each company's certificate check and event ids use the same moment.
    std::time_t Now;
  };

  // What the run wrote or would write.
  struct RunTotals {
    // Held in memory until all companies are done, so that a refusal in the last one can still
    // stop the first one's files.
    std::vector<OutputFile> Files;
    size_t Events = 0;
    size_t Batches = 0;
    int PostingDates = 0;
    std::vector<Refusal> Refusals;
  };

  // One refusal in any company keeps back the files of all of them, yet the loop goes on, so that
  // a single run lists everything to be corrected. An exception, such as a certificate of another
  // root, ends the run at once, before the write.
  int Run(TzSQLConnection& connection, const CompanySelection& selection, const ReinfMonth& month,
          const EventChoice& choice, const A1Certificate* certificate, const EventSigner* signer,
          const SchemaFolder& schemas) const {
    const ReinfReceipts receipts(connection);
    const RunParts parts{month, choice, certificate, signer, schemas, receipts, std::time(nullptr)};
    RunTotals totals;
    for (const int company : CompanyCodes(connection, selection)) {
      AddCompany(connection, company, parts, totals);
    }
    if (!totals.Refusals.empty()) return ListRefusals(totals.Refusals);
    WriteAllOrNothing(options_.Output, totals.Files);
    PrintSummary(totals, signer != nullptr);
    return exit_status::kDone;
  }

  void AddCompany(TzSQLConnection& connection, int company, const RunParts& parts,
                  RunTotals& totals) const {
    // The events built below point into books, so it has to stay alive until SealCompanyEvents has
    // made their documents.
    const CompanyMonth books = ReadCompanyMonth(connection, company, parts.Month,
                                                {options_.PostingDateForPayment}, totals.Refusals);
    // Checked for each company, since one certificate serves the whole selection: a company of
    // another root ends the run. A company without a CNPJ has no root to compare.
    if (parts.Certificate != nullptr && books.HasCnpj) {
      parts.Certificate->CheckFor(books.Root, parts.Now);
    }
    // A copy for this company: dropping R-1000 from the shared choice would drop it for the
    // companies after it too.
    EventChoice choice = parts.Choice;
    // R-1000 has no period or group, so its receipt is looked up with both empty. When --eventos
    // is given the list is taken as it stands, receipt or not.
    if (options_.Events.empty() && parts.Receipts.Find(company, EventKind::R1000, "", "")) {
      choice.Kinds.erase(EventKind::R1000);  // sent before: not again unless asked
    }
    EventIds ids(books.Root, parts.Now);
    // Fixes the company, so the event builder can ask by kind, period and group alone. It refers
    // to parts and is used only within this call.
    const ReceiptLookup lookup = [&parts, company](EventKind kind, const std::string& period,
                                                   const std::string& key) {
      return parts.Receipts.Find(company, kind, period, key);
    };
    std::vector<BuiltEvent> built = BuildCompanyEvents(books, choice, ids, lookup, totals.Refusals);
    SealedMonth sealed =
        SealCompanyEvents(built, books, parts.Schemas, parts.Signer, totals.Refusals);
    totals.Events += sealed.Events;
    totals.Batches += sealed.Batches;
    // Counted so that the summary can tell how many payments took the posting date in place of a
    // payment date.
    totals.PostingDates += books.PostingDatesUsed;
    for (OutputFile& file : sealed.Files) totals.Files.push_back(std::move(file));
  }

  void PrintSummary(const RunTotals& totals, bool signedEvents) const {
    std::cout << "Eventos gravados: " << totals.Events << " em " << host::Echoed(options_.Output)
              << "; lotes: " << totals.Batches << ".\n";
    if (!signedEvents) {
      std::cout << "Sem assinatura: os eventos devem ser assinados pelo programa que os "
                   "transmite.\n";
    }
    if (totals.PostingDates > 0) {
      std::cout << "Pagamentos datados pela data do lançamento: " << totals.PostingDates << ".\n";
    }
  }

  // Prints the count and one indented line for each refusal, and returns kFound where a written
  // run returns kDone.
  static int ListRefusals(const std::vector<Refusal>& refusals) {
    std::cout << "Não gravado: " << refusals.size()
              << (refusals.size() == 1 ? " pendência.\n" : " pendências.\n");
    for (const Refusal& refusal : refusals) {
      std::cout << "  " << host::ForTerminal(RefusalLine(refusal)) << '\n';
    }
    return exit_status::kFound;
  }

  // CLI11 holds references to these fields from the constructor on, so the command must stay where
  // it was built until parsing is over.
  ReinfOptions options_;
};

}  // namespace

}  // namespace retidos::app::reinf

namespace retidos::app {

// The caller must keep the returned command through parsing and Execute, as the options registered
// in app write into it.
std::unique_ptr<Command> AddReinfCommand(CLI::App& app) {
  return std::make_unique<reinf::ReinfCommand>(app);
}

}  // namespace retidos::app
