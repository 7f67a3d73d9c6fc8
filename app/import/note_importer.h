// Writes national NFS-e into the books: a note becomes a withheld entry of the company that took
// the service, an exit of the company that provided it, or both; a substituting note replaces
// the posting of the note it substitutes; a cancellation event removes the posting. Every note
// read is kept in NFSEIMPORTADA by access key, so that importing it again changes nothing.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/import/darf_codes.h"
#include "app/import/nfse_document.h"
#include "app/import/note_taxes.h"
#include "app/import/reinf_natures.h"
#include "retidos/command/connection.h"
#include "retidos/command/schema_writer.h"

namespace retidos::app {

// A note that cannot go into the books as it stands (its balance does not close, a party it
// needs has no CNPJ or CPF); the message says why.
class NoteRefusal : public Exception {
 public:
  using Exception::Exception;
};

struct ImportCounts {
  int Entries = 0;
  int Exits = 0;
  int Replaced = 0;        // postings removed because a note substitutes theirs
  int Cancelled = 0;       // notes in the books cancelled by an event
  int CancelledAhead = 0;  // cancellations of notes not in the books, recorded for later
  int NoCompany = 0;       // skipped: no company of the database is a party
  int NoWithholding = 0;
  int OtherSkipped = 0;  // already imported, test environment, cancelled or substituted, ...
  int Refused = 0;
};

// The mapping files the import follows.
struct ImportRules {
  DarfCodes Codes;
  ReinfNatures Natures;
};

class NoteImporter {
 public:
  // Reads the establishments of the companies that the condition selects (CompanySelection's),
  // the persons, the tax codes and the notes imported before. REQUIRES: a transaction open on the
  // connection, held until the importer is done; out and err outlive it. With listing, every
  // posting written or removed is printed on out.
  NoteImporter(TzSQLConnection& connection, const std::string& companyCondition,
               const ImportRules& rules, std::ostream& out, std::ostream& err, bool listing);

  // Applies one document read from the file (shown as name; digest its SHA-256 in hex). Raises
  // NoteRefusal when the note is refused, before it writes anything; a database error raises
  // Exception.
  void Apply(const std::string& name, const NfseDocument& document, const std::string& digest);
  // Counts a file that could not be read and prints why on err.
  void Refuse(const std::string& name, const std::string& reason);

  const ImportCounts& Counts() const { return counts_; }

 private:
  struct Estab {
    int64_t Company = 0;
    int64_t Code = 0;
    std::string Key;  // RegistrationKey of its CNPJ
  };
  // A posting to write: the company's establishment and the movement (1 entry, 2 exit).
  struct Target {
    Estab Establishment;
    int64_t Movement = 0;
  };
  struct Imported {
    int64_t Company = 0;
    int64_t Movement = 0;
    std::optional<int64_t> Posting;
    std::string Status;
    std::optional<int64_t> Number;  // the posting's document number and person, as written
    std::optional<int64_t> Person;
  };
  using PostingKeys = std::map<std::pair<int64_t, int64_t>, int64_t>;

  void LoadEstabs(const std::string& companyCondition);
  void LoadPersons();
  void LoadTaxCodes();
  void ApplyNote(const std::string& name, const NfseNote& note, const std::string& digest);
  void ApplyEvent(const std::string& name, const NfseEvent& event, const std::string& digest);
  std::vector<Target> TargetsOf(const NfseNote& note) const;
  void LoadImported();
  // What NFSEIMPORTADA holds of the key, as this import has left it.
  std::vector<Imported> ImportedRows(const std::string& key) const;
  // Writes the row and keeps it among the imported.
  void Record(const host::NfseImportadaRow& row);
  // Removes the postings of the key, marks it with the status (or records the key with it when
  // it has no row) and returns the removed postings' keys by company and movement. A posting
  // that no longer holds what the note wrote is kept, and said so.
  PostingKeys Retire(const std::string& name, const std::string& key, const std::string& status,
                     const std::string& digest);
  // Removes the posting the row recorded when it still holds the note's number and person;
  // whether it did.
  bool RemovePosting(const std::string& name, const Imported& row);
  void WritePosting(const std::string& name, const NfseNote& note,
                    const host::Withholdings& withheld, const Target& target, int64_t posting,
                    const std::string& digest);
  host::Withholdings WithholdingsOf(const std::string& name, const NfseNote& note,
                                    const NoteTaxes& taxes, int64_t movement);
  // The DARF code of the tax the note withholds (none when it does not), as the code rules give
  // it or else the tax's own code (the CSRF's for PIS, COFINS and CSLL all three withheld) at the
  // variation nearest its rate; none, and a line saying so, when IMPOSTO lacks it.
  std::optional<host::TaxCode> CodeOf(const std::string& name, WithheldTax tax,
                                      const NfseNote& note, const NoteTaxes& taxes, bool allThree);
  int64_t PersonOf(const NfseParty& party);
  int64_t NextPosting(int64_t company, int64_t movement);
  // What a listed line names of a posting.
  struct PostingShown {
    int64_t Company = 0;
    int64_t Estab = 0;
    int64_t Movement = 0;
    int64_t Posting = 0;
    int64_t Number = 0;
    int64_t Person = 0;
  };
  // With listing, prints the file's line: "name: gravado: empresa 1, estabelecimento 2, ...".
  void Listed(const std::string& name, const char* action, const PostingShown& shown);
  void Skip(const std::string& name, const std::string& reason, int& count);

  TzSQLConnection& connection_;
  host::SchemaWriter writer_;
  const ImportRules& rules_;
  std::ostream& out_;
  std::ostream& err_;
  bool listing_;
  TSQLDate now_;
  std::vector<Estab> estabs_;
  std::map<std::string, int64_t> persons_;  // by RegistrationKey
  std::map<int64_t, std::string> personNames_;
  int64_t nextPerson_ = 1;
  std::vector<TaxCodeRow> taxCodes_;
  PostingKeys nextPostings_;  // by company and movement
  // NFSEIMPORTADA, read once and kept up to date, by access key.
  std::map<std::string, std::vector<Imported>> imported_;
  ImportCounts counts_;
};

}  // namespace retidos::app
