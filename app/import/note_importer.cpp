/*
 * Posts notes to the books and takes postings out again, working from tables read into memory when
 * the importer is built. Apply sends a note to ApplyNote and an event to ApplyEvent. ApplyNote
 * settles refusals first, then retires a substituted note, then writes one posting per company and
 * movement through WritePosting; ApplyEvent retires the cancelled note through the same Retire.
 * The maps of persons, posting numbers and imported notes are changed together with the database,
 * so a later document in the same run sees what an earlier one did, and the order of documents
 * matters.
 */
#include "app/import/note_importer.h"

#include <ctime>

#include "retidos/command/check_digits.h"
#include "retidos/command/code_points.h"
#include "retidos/command/iso_date.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/taxes.h"

namespace retidos::app {

namespace {

// These two numbers are stored in NFSEIMPORTADA.MOVIMENTO and compared with it on later runs, so
// changing them would detach the rows already recorded.
constexpr int64_t kEntry = 1;
constexpr int64_t kExit = 2;
constexpr int64_t kTipoCnpj = 1;
constexpr int64_t kTipoCpf = 2;
constexpr size_t kNameSize = 100;         // PESSOA.NOMEPESSOA
// Rates are in ten-thousandths of a percent point: 0,65% + 3% + 1% = 4,65%, which is 46500.
constexpr int64_t kCombinedRate = 46500;  // 4,65%: PIS, COFINS and CSLL under one code
constexpr const char* kImported = "importada";
constexpr const char* kSubstituted = "substituida";
constexpr const char* kCancelled = "cancelada";

// The events that cancel a note: cancellation, cancellation by substitution, cancellation by
// the tax authority, cancellation granted on analysis.
bool Cancels(const std::string& code) {
  // ApplyEvent skips an event with a code not listed here and leaves the note's postings alone.
  return code == "101101" || code == "105102" || code == "305101" || code == "105104";
}

// The state of an IBGE municipality code: its first two digits.
std::string StateOf(const std::string& municipality) {
  static const std::map<std::string, std::string> kStates = {
      {"11", "RO"}, {"12", "AC"}, {"13", "AM"}, {"14", "RR"}, {"15", "PA"}, {"16", "AP"},
      {"17", "TO"}, {"21", "MA"}, {"22", "PI"}, {"23", "CE"}, {"24", "RN"}, {"25", "PB"},
      {"26", "PE"}, {"27", "AL"}, {"28", "SE"}, {"29", "BA"}, {"31", "MG"}, {"32", "ES"},
      {"33", "RJ"}, {"35", "SP"}, {"41", "PR"}, {"42", "SC"}, {"43", "RS"}, {"50", "MS"},
      {"51", "MT"}, {"52", "GO"}, {"53", "DF"}};
  // A municipality that is empty or has an unlisted prefix gives an empty state, which PersonOf
  // writes as no value.
  const auto state = kStates.find(municipality.substr(0, 2));
  return state == kStates.end() ? std::string() : state->second;
}

// A date of the note, "yyyy-mm-dd" as its reader checked it.
TSQLDate IsoDate(const std::string& iso) {
  TDateTime date = 0;
  host::TryFromIso(iso, date);
  return TSQLDate{date};
}

// The moment of the import, in UTC, as a date-time.
TSQLDate Now() {
  return TSQLDate{host::DateTimeOfUnixTime(std::time(nullptr))};
}

// Amounts cross into the schema's NUMERIC columns here: the double nearest to a number of cents
// (or of ten-thousandths) is the one that reads back as that decimal.
host::TaxAmounts Columns(const NoteTax& tax) {
  // For example, Base 115815, Rate 110000 and Amount 12740 become 1158.15, 11.0 and 127.40.
  return host::TaxAmounts{static_cast<double>(tax.Base) / 100,
                          static_cast<double>(tax.Rate) / 10000,
                          static_cast<double>(tax.Amount) / 100};
}

// A tax that is not withheld stays without a value instead of becoming zero amounts.
std::optional<host::TaxAmounts> Columns(const std::optional<NoteTax>& tax) {
  if (!tax) return std::nullopt;
  return Columns(*tax);
}

// ReadNoteTaxes raises a plain Exception when the balance does not close or a rate is too large.
// Raising it again as NoteRefusal lets a caller tell a refused note from a database error, which
// is also an Exception.
NoteTaxes TaxesOf(const NfseNote& note) {
  try {
    return ReadNoteTaxes(note);
  } catch (const Exception& error) {
    throw NoteRefusal(error.Message());
  }
}

// The INSS service data a note gives: the service type its code maps to, and its construction
// work (serv/obra/cObra, the CNO). The note does not tell a total contract from a partial one:
// a work is written as empreitada total (INDOBRA 1), which the office corrects where partial;
// nor whether the provider pays CPRB (INDCPRB stays empty).
host::InssService ServiceOf(const NfseNote& note, const ReinfNature& nature) {
  host::InssService service;
  service.TipoServicoInss = nature.ServiceType;
  service.IndObra = note.WorkRegistration.empty() ? 0 : 1;
  if (!note.WorkRegistration.empty()) service.Cno = note.WorkRegistration;
  return service;
}

const char* MovementName(int64_t movement) {
  return movement == kEntry ? "entrada" : "saída";
}

}  // namespace

// The time is taken once, so the NFSEIMPORTADA rows written by one importer carry the same moment.
// The loads are done once too: rows that others change afterwards are not seen by the lookups in
// memory.
NoteImporter::NoteImporter(TzSQLConnection& connection, const std::string& companyCondition,
                           const ImportRules& rules, std::ostream& out, std::ostream& err,
                           bool listing)
    : connection_(connection),
      writer_(connection),
      rules_(rules),
      out_(out),
      err_(err),
      listing_(listing),
      now_(Now()) {
  LoadEstabs(companyCondition);
  LoadPersons();
  LoadTaxCodes();
  LoadImported();
}

// The condition is appended to an existing where clause, so it must be empty or start with " and
// ". An establishment left out here can never become a target of a note.
void NoteImporter::LoadEstabs(const std::string& companyCondition) {
  TzClientDataSet rows;
  connection_.Query(
      "select CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL from ESTAB where INSCRFEDERAL is not null" +
          companyCondition + " order by CODIGOEMPRESA, CODIGOESTAB",
      {}, rows);
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const std::string key = host::RegistrationKey(rows.FieldByName("INSCRFEDERAL").AsString());
    if (key.empty()) continue;
    estabs_.push_back({rows.FieldByName("CODIGOEMPRESA").AsLargeInt(),
                       rows.FieldByName("CODIGOESTAB").AsLargeInt(), key});
  }
}

// Besides finding persons by registration, this sets up the numbering of new ones.
void NoteImporter::LoadPersons() {
  TzClientDataSet rows;
  connection_.Query(
      "select CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL from PESSOA order by CODIGOPESSOA", {}, rows);
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const int64_t code = rows.FieldByName("CODIGOPESSOA").AsLargeInt();
    const std::string key = host::RegistrationKey(rows.FieldByName("INSCRFEDERAL").AsString());
    // This rests on the query's order by CODIGOPESSOA and on emplace leaving a key that is already
    // there untouched; an assignment would let the highest code win.
    if (!key.empty()) persons_.emplace(key, code);  // the lowest code of a number wins
    personNames_[code] = rows.FieldByName("NOMEPESSOA").AsString();
    // Persons without a registration key count here too, since their codes are also taken: with
    // codes 3 and 7 in the table, the next new person gets 8.
    nextPerson_ = std::max(nextPerson_, code + 1);
  }
}

// CodeOf uses these rows both to check that a mapped code exists and to search for the variation
// nearest a rate.
void NoteImporter::LoadTaxCodes() {
  TzClientDataSet rows;
  connection_.Query("select CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO from IMPOSTO", {}, rows);
  for (rows.First(); !rows.Eof(); rows.Next()) {
    taxCodes_.push_back({rows.FieldByName("CODIGOIMPOSTO").AsLargeInt(),
                         rows.FieldByName("VARIACAOIMPOSTO").AsLargeInt(),
                         rows.FieldByName("DESCRIMPOSTO").AsString()});
  }
}

// Whatever is not a note must be an event: std::get throws on any other alternative, so a new kind
// of document needs its own branch here.
void NoteImporter::Apply(const std::string& name, const NfseDocument& document,
                         const std::string& digest) {
  if (const auto* note = std::get_if<NfseNote>(&document)) {
    ApplyNote(name, *note, digest);
  } else {
    ApplyEvent(name, std::get<NfseEvent>(document), digest);
  }
}

void NoteImporter::Refuse(const std::string& name, const std::string& reason) {
  ++counts_.Refused;
  err_ << host::ForTerminal(name + ": recusado: " + reason + ".") << '\n';
}

// The caller passes the field of counts_ to raise, so one function serves the different reasons
// for skipping.
void NoteImporter::Skip(const std::string& name, const std::string& reason, int& count) {
  ++count;
  out_ << host::ForTerminal(name + ": ignorado: " + reason + ".") << '\n';
}

// One note can give several targets. If company 1 took the service and company 2 provided it, the
// result is an entry for company 1 and an exit for company 2; an establishment that is both
// parties gets one of each. A note without a taker can only give exits.
std::vector<NoteImporter::Target> NoteImporter::TargetsOf(const NfseNote& note) const {
  const std::string taker =
      note.Taker ? host::RegistrationKey(note.Taker->Document) : std::string();
  const std::string provider = host::RegistrationKey(note.Provider.Document);
  std::vector<Target> targets;
  for (const Estab& estab : estabs_) {
    if (!taker.empty() && estab.Key == taker) targets.push_back({estab, kEntry});
    if (!provider.empty() && estab.Key == provider) targets.push_back({estab, kExit});
  }
  return targets;
}

// The steps that can refuse the note, reading its taxes and checking the other party, come before
// Retire, the first step that writes. Moving a refusal below it would leave the substituted note
// retired by a note that was itself turned down.
void NoteImporter::ApplyNote(const std::string& name, const NfseNote& note,
                             const std::string& digest) {
  if (note.Environment == 2) {
    return Skip(name, "nota do ambiente de testes (tpAmb 2)", counts_.OtherSkipped);
  }
  const NoteTaxes taxes = TaxesOf(note);
  const std::vector<Target> targets = TargetsOf(note);
  for (const Target& target : targets) {
    // The conditional yields a temporary copy, and binding it to a const reference keeps it alive
    // through the loop body.
    const std::optional<NfseParty>& other =
        target.Movement == kEntry ? std::optional<NfseParty>(note.Provider) : note.Taker;
    // The other party is needed as the posting's person: the provider on an entry, the taker on an
    // exit. WritePosting dereferences note.Taker on the strength of this check. A note without
    // targets is not refused here but skipped below.
    if (!other || host::RegistrationKey(other->Document).empty()) {
      throw NoteRefusal(std::string(target.Movement == kEntry ? "o prestador" : "o tomador") +
                        " não tem CNPJ nem CPF");
    }
  }
  // This happens before the note's own skips on purpose of order: the substituted note loses its
  // postings even if the new one withholds nothing or has itself been cancelled.
  PostingKeys replaced;
  if (note.SubstitutedKey) replaced = Retire(name, *note.SubstitutedKey, kSubstituted, digest);
  // Counts postings, not notes: a substituted note that had an entry and an exit adds two.
  counts_.Replaced += static_cast<int>(replaced.size());
  // A copy taken before the loop below, in which Record appends to the same key's vector;
  // iterating over the stored vector directly would be invalidated by that.
  const std::vector<Imported> rows = ImportedRows(note.AccessKey);
  // One cancelled or substituted row stops the note for all companies. It may be a marker that
  // Retire recorded before the note itself was ever imported.
  for (const Imported& row : rows) {
    if (row.Status == kCancelled) return Skip(name, "nota cancelada", counts_.OtherSkipped);
    if (row.Status == kSubstituted) {
      return Skip(name, "nota substituída por outra", counts_.OtherSkipped);
    }
  }
  if (targets.empty()) {
    return Skip(name, "nenhuma empresa do banco é parte da nota", counts_.NoCompany);
  }
  if (!WithholdsAnything(taxes)) return Skip(name, "nota sem retenção", counts_.NoWithholding);
  for (const Target& target : targets) {
    const auto company = target.Establishment.Company;
    bool done = false;
    // The comparison is by company and movement, not by note alone, so a note already posted for
    // company 1 can still be posted for company 2 when a later run selects it.
    for (const Imported& row : rows) {
      done |= row.Company == company && row.Movement == target.Movement;
    }
    if (done) {
      Skip(name,
           std::string("já importada (") + MovementName(target.Movement) + " da empresa " +
               std::to_string(company) + ")",
           counts_.OtherSkipped);
      continue;
    }
    const host::Withholdings withheld = WithholdingsOf(name, note, taxes, target.Movement);
    if (!withheld.Any()) {
      // Only ISSQN withheld by an intermediary: nothing the tomador withheld.
      Skip(name, "nota sem retenção do tomador", counts_.NoWithholding);
      continue;
    }
    // The new note takes over the number of the posting it replaces: if the old note's entry in
    // company 3 was 57 and was removed, the new entry is 57 again. Where nothing was removed for
    // that company and movement, a fresh number is drawn.
    const auto reused = replaced.find({company, target.Movement});
    const int64_t posting =
        reused != replaced.end() ? reused->second : NextPosting(company, target.Movement);
    WritePosting(name, note, withheld, target, posting, digest);
  }
}

// Writes the posting first and its NFSEIMPORTADA row last, both under the same posting number,
// which is how Retire finds it again.
void NoteImporter::WritePosting(const std::string& name, const NfseNote& note,
                                const host::Withholdings& withheld, const Target& target,
                                int64_t posting, const std::string& digest) {
  const int64_t company = target.Establishment.Company;
  const bool entry = target.Movement == kEntry;
  // May write a new PESSOA row, so it runs before the posting that carries the person's code.
  const int64_t person = PersonOf(entry ? note.Provider : *note.Taker);
  const std::optional<std::string> series =
      note.Series.empty() ? std::nullopt : std::optional(note.Series);
  const TSQLDate competence = IsoDate(note.Competence);
  const double value = static_cast<double>(note.Service) / 100;
  const ReinfNature nature = rules_.Natures.Find(note.ServiceCode);
  const host::InssService service = ServiceOf(note, nature);
  if (entry) {
    // A note says nothing of payment: DATAPAGAMENTO stays empty.
    writer_.Write(host::EntradaRetidoRow{company, posting, target.Establishment.Code, person,
                                         note.Number, "NFSE", series, competence,
                                         IsoDate(note.IssueDate), value, withheld, std::nullopt,
                                         nature.Natureza, service});
    ++counts_.Entries;
  } else {
    // The exit takes two rows under one key: the document itself, then its withholdings.
    // RemovePosting deletes them in the opposite order.
    writer_.Write(host::SaidaRow{company, posting, target.Establishment.Code, person, note.Number,
                                 "NFSE", series, competence, value, IsoDate(note.IssueDate)});
    writer_.Write(host::SaidaRetidoRow{company, posting, target.Establishment.Code, competence,
                                       withheld, service});
    ++counts_.Exits;
  }
  // The note number and person are recorded as well, so that RemovePosting can later tell whether
  // the posting is still the one written here.
  Record(host::NfseImportadaRow{note.AccessKey, company, target.Movement, posting, kImported,
                                digest, now_, note.Number, person});
  Listed(name, "gravado",
         {company, target.Establishment.Code, target.Movement, posting, note.Number, person});
}

// A tax the note does not withhold keeps empty amounts. The result can be empty as a whole even
// though WithholdsAnything was true, which is why ApplyNote tests Any() afterwards.
host::Withholdings NoteImporter::WithholdingsOf(const std::string& name, const NfseNote& note,
                                                const NoteTaxes& taxes, int64_t movement) {
  host::Withholdings withheld;
  // The combined code applies only if the three are withheld together; with PIS and COFINS alone,
  // each is looked up under its own code.
  const bool allThree =
      taxes[WithheldTax::kPis] && taxes[WithheldTax::kCofins] && taxes[WithheldTax::kCsll];
  for (const WithheldTaxColumns& tax : kWithheldTaxes) {
    // ISSQN withheld by an intermediary is no withholding of the tomador's.
    if (tax.Tax == WithheldTax::kIssqn && movement != kExit && taxes.IssByIntermediary) continue;
    withheld[tax.Tax].Amounts = Columns(taxes[tax.Tax]);
    // Taxes whose columns include no code are done once their amounts are set, and never reach
    // CodeOf.
    if (tax.Code.empty()) continue;
    withheld[tax.Tax].Code =
        CodeOf(name, tax.Tax, note, taxes, tax.Tax != WithheldTax::kIrrf && allThree);
  }
  return withheld;
}

// A code from the rules is checked against IMPOSTO but gets no second chance: if it is missing
// there, the tax goes without a code instead of falling back to the built-in numbers, and the
// printed line names the code that was tried.
std::optional<host::TaxCode> NoteImporter::CodeOf(const std::string& name, WithheldTax tax,
                                                  const NfseNote& note, const NoteTaxes& taxes,
                                                  bool allThree) {
  if (!taxes[tax]) return std::nullopt;
  std::optional<DarfCode> code = rules_.Codes.Find(tax, note.ServiceCode, note.Provider.Document);
  std::string tried;
  if (code) {
    tried = std::to_string(code->Code) + "/" + std::to_string(code->Variation);
    bool known = false;
    for (const TaxCodeRow& row : taxCodes_) {
      known |= row.Code == code->Code && row.Variation == code->Variation;
    }
    if (!known) code.reset();
  } else {
    // at() throws for a tax that is not in this map, so CodeOf must be called only for taxes with
    // a code column, as WithholdingsOf does.
    static const std::map<WithheldTax, int64_t> kSeparate = {{WithheldTax::kIrrf, 1708},
                                                             {WithheldTax::kPis, 5979},
                                                             {WithheldTax::kCofins, 5960},
                                                             {WithheldTax::kCsll, 5987}};
    const bool combined = allThree && tax != WithheldTax::kIrrf;
    const int64_t number = combined ? kCsrfCode : kSeparate.at(tax);
    tried = std::to_string(number);
    // With all three withheld, the search uses 4,65% for each of them instead of the tax's own
    // rate. PIS alone at 0,65% is searched under 5979 with 6500.
    code = NearestRateVariation(taxCodes_, number, combined ? kCombinedRate : taxes[tax]->Rate);
  }
  if (!code) {
    // The posting is still written, with the code left empty; this line is printed whether or not
    // listing is on.
    out_ << host::ForTerminal(name + ": " + std::string(ColumnsOf(tax).Name) +
                              " gravado sem código DARF (" + tried + " não está em IMPOSTO).")
         << '\n';
    return std::nullopt;
  }
  return host::TaxCode{code->Code, code->Variation};
}

// A known person is returned as is: the name and municipality in the note do not update it. A new
// one is added to both maps at once, so the next note of the same party in this run finds it
// instead of creating a duplicate. The document must give a key that is not empty, which ApplyNote
// has checked.
int64_t NoteImporter::PersonOf(const NfseParty& party) {
  const std::string key = host::RegistrationKey(party.Document);
  if (const auto found = persons_.find(key); found != persons_.end()) return found->second;
  const int64_t code = nextPerson_++;
  // substr counts bytes, so the column size goes through PrefixBytes first.
  const std::string name = party.Name.substr(0, host::PrefixBytes(party.Name, kNameSize));
  const std::string state = StateOf(party.Municipality);
  writer_.Write(host::PessoaRow{code, name.empty() ? std::nullopt : std::optional(name),
                                state.empty() ? std::nullopt : std::optional(state),
                                party.IsCpf ? kTipoCpf : kTipoCnpj, key, std::nullopt});
  persons_.emplace(key, code);
  personNames_[code] = name;
  return code;
}

// The table is asked once per company and movement, and a counter in memory goes on from there.
// With a highest key of 41, the first call returns 42 and stores 43; the second returns 43 and
// stores 44. Numbering from 1 in a company without postings relies on a null max() reading as 0.
int64_t NoteImporter::NextPosting(int64_t company, int64_t movement) {
  const auto known = nextPostings_.find({company, movement});
  if (known != nextPostings_.end()) return known->second++;
  TzClientDataSet rows;
  // Exits are numbered from LCTOFISSAI, the table of the documents, and not from the withholdings
  // table, because an exit may have no withholding row yet still occupy a number.
  connection_.Query(movement == kEntry ? "select max(CHAVELCTOFISENTRETIDO) as CHAVE from "
                                         "LCTOFISENTRETIDO where CODIGOEMPRESA = :c"
                                       : "select max(CHAVELCTOFISSAI) as CHAVE from LCTOFISSAI "
                                         "where CODIGOEMPRESA = :c",
                    {company}, rows);
  const int64_t next = rows.FieldByName("CHAVE").AsLargeInt() + 1;
  nextPostings_[{company, movement}] = next + 1;
  return next;
}

// No company condition is applied here, unlike for the establishments: a cancellation or
// substitution also reaches postings in companies outside the selection.
void NoteImporter::LoadImported() {
  TzClientDataSet rows;
  connection_.Query(
      "select CHAVEACESSO, CODIGOEMPRESA, MOVIMENTO, CHAVELCTOFIS, SITUACAO, NUMERONF, "
      "CODIGOPESSOA from NFSEIMPORTADA order by CHAVEACESSO, CODIGOEMPRESA, MOVIMENTO",
      {}, rows);
  // Keeps null apart from 0: a null posting means there is nothing to remove, and a null number or
  // person means there is nothing to compare.
  const auto optional = [&rows](const char* column) {
    const TField& field = rows.FieldByName(column);
    return field.IsNull() ? std::nullopt : std::optional(field.AsLargeInt());
  };
  for (rows.First(); !rows.Eof(); rows.Next()) {
    imported_[rows.FieldByName("CHAVEACESSO").AsString()].push_back(
        {rows.FieldByName("CODIGOEMPRESA").AsLargeInt(), rows.FieldByName("MOVIMENTO").AsLargeInt(),
         optional("CHAVELCTOFIS"), rows.FieldByName("SITUACAO").AsString(), optional("NUMERONF"),
         optional("CODIGOPESSOA")});
  }
}

// Uses find, since operator[] would add an empty entry for each key asked about. The copy lets
// callers go on reading the earlier state after Retire or Record has changed the map.
std::vector<NoteImporter::Imported> NoteImporter::ImportedRows(const std::string& key) const {
  const auto rows = imported_.find(key);
  return rows == imported_.end() ? std::vector<Imported>() : rows->second;
}

// The database comes first: if the write raises, the map does not claim a row that was not stored.
void NoteImporter::Record(const host::NfseImportadaRow& row) {
  writer_.Write(row);
  imported_[row.ChaveAcesso].push_back({row.CodigoEmpresa, row.Movimento, row.ChaveLctoFis,
                                        row.Situacao, row.NumeroNf, row.CodigoPessoa});
}

NoteImporter::PostingKeys NoteImporter::Retire(const std::string& name, const std::string& key,
                                               const std::string& status,
                                               const std::string& digest) {
  PostingKeys removed;
  if (ImportedRows(key).empty()) {
    // Company 0 and movement 0 mark the key without belonging to a posting. If the note turns up
    // later, ApplyNote finds the status and skips it, so the order in which files arrive does not
    // bring a cancelled note into the books.
    Record(host::NfseImportadaRow{key, 0, 0, std::nullopt, status, digest, now_, std::nullopt,
                                  std::nullopt});
    return removed;
  }
  // Taken by reference, because the status and posting are changed in place below.
  for (Imported& row : imported_[key]) {
    // A row retired earlier keeps its first status and has no posting left to remove, so repeating
    // the operation changes nothing.
    if (row.Status != kImported) continue;
    // A posting that was kept or already gone is not returned, so a substituting note will not
    // reuse its number. The row is marked with the status all the same.
    if (row.Posting && RemovePosting(name, row)) {
      removed[{row.Company, row.Movement}] = *row.Posting;
    }
    // The posting key is cleared because its number can be given to another note, whose posting
    // must not be removed through this row.
    connection_.Execute(
        "update NFSEIMPORTADA set SITUACAO = :s, CHAVELCTOFIS = null where CHAVEACESSO = :k and "
        "CODIGOEMPRESA = :c and MOVIMENTO = :m",
        {status, key, row.Company, row.Movement});
    row.Status = status;
    row.Posting.reset();
  }
  return removed;
}

// The row must have a posting; Retire checks that before calling.
bool NoteImporter::RemovePosting(const std::string& name, const Imported& row) {
  const bool entry = row.Movement == kEntry;
  const int64_t company = row.Company;
  const int64_t posting = *row.Posting;
  TzClientDataSet rows;
  connection_.Query(entry ? "select NUMERONF, CODIGOPESSOA, CODIGOESTAB from LCTOFISENTRETIDO "
                            "where CODIGOEMPRESA = :c and CHAVELCTOFISENTRETIDO = :k"
                          : "select NUMERONF, CODIGOPESSOA, CODIGOESTAB from LCTOFISSAI where "
                            "CODIGOEMPRESA = :c and CHAVELCTOFISSAI = :k",
                    {company, posting}, rows);
  if (rows.IsEmpty()) return false;  // removed by hand meanwhile
  const int64_t number = rows.FieldByName("NUMERONF").AsLargeInt();
  const int64_t person = rows.FieldByName("CODIGOPESSOA").AsLargeInt();
  // Rows recorded before the number and person were kept can only be taken at their word.
  if ((row.Number && *row.Number != number) || (row.Person && *row.Person != person)) {
    out_ << host::ForTerminal(name + ": o lançamento " + std::to_string(posting) + " (" +
                              MovementName(row.Movement) + " da empresa " +
                              std::to_string(company) + ") não é mais o da nota (tem NF " +
                              std::to_string(number) + ", pessoa " + std::to_string(person) +
                              "): mantido como está.")
         << '\n';
    return false;
  }
  if (entry) {
    connection_.Execute(
        "delete from LCTOFISENTRETIDO where CODIGOEMPRESA = :c and CHAVELCTOFISENTRETIDO = :k",
        {company, posting});
  } else {
    // The withholdings go before the exit they belong to, the reverse of how WritePosting adds
    // them.
    connection_.Execute(
        "delete from LCTOFISSAIRETIDO where CODIGOEMPRESA = :c and CHAVELCTOFISSAI = :k",
        {company, posting});
    connection_.Execute("delete from LCTOFISSAI where CODIGOEMPRESA = :c and CHAVELCTOFISSAI = :k",
                        {company, posting});
  }
  Listed(name, "removido",
         {company, rows.FieldByName("CODIGOESTAB").AsLargeInt(), row.Movement, posting, number,
          person});
  return true;
}

// Cancelled is tested over all rows before substituted, so it decides the message if both occur.
// In either case the recorded status stays as it is.
void NoteImporter::ApplyEvent(const std::string& name, const NfseEvent& event,
                              const std::string& digest) {
  if (event.Environment == 2) {
    return Skip(name, "evento do ambiente de testes (tpAmb 2)", counts_.OtherSkipped);
  }
  if (!Cancels(event.Code)) {
    return Skip(name, "evento " + event.Code + ", que não cancela a nota", counts_.OtherSkipped);
  }
  // Read before Retire, which adds a marker for an unknown key; afterwards an empty result would
  // no longer show that the note had never been imported.
  const std::vector<Imported> rows = ImportedRows(event.AccessKey);
  for (const Imported& row : rows) {
    if (row.Status == kCancelled) return Skip(name, "nota já cancelada", counts_.OtherSkipped);
  }
  bool substituted = false;
  for (const Imported& row : rows) substituted |= row.Status == kSubstituted;
  if (substituted) return Skip(name, "nota já substituída por outra", counts_.OtherSkipped);
  const PostingKeys removed = Retire(name, event.AccessKey, kCancelled, digest);
  // The conditional picks the counter itself, and one event adds one to it however many postings
  // were removed, even none.
  ++(rows.empty() ? counts_.CancelledAhead : counts_.Cancelled);
  out_ << host::ForTerminal(name + ": cancelamento da nota " + event.AccessKey +
                            (rows.empty() ? ", que não foi importada: registrado."
                                          : ": " + std::to_string(removed.size()) +
                                                (removed.size() == 1 ? " lançamento removido."
                                                                     : " lançamentos removidos.")))
       << '\n';
}

// The name comes from personNames_, which PersonOf also fills for persons created in this run; a
// code not in the map is shown with an empty name.
void NoteImporter::Listed(const std::string& name, const char* action, const PostingShown& shown) {
  if (!listing_) return;
  out_ << host::ForTerminal(name + ": " + action + ": empresa " + std::to_string(shown.Company) +
                            ", estabelecimento " + std::to_string(shown.Estab) + ", " +
                            MovementName(shown.Movement) + ", lançamento " +
                            std::to_string(shown.Posting) + ", NF " + std::to_string(shown.Number) +
                            ", pessoa " + std::to_string(shown.Person) + " " +
                            personNames_[shown.Person])
       << '\n';
}

}  // namespace retidos::app
