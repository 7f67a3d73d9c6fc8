/*
 * Matches the lines of a payments file with entry postings and writes the resulting dates.
 * PlanPayments validates the lines to collect their document numbers, loads the persons and the
 * entries with those numbers into maps, and lets Planner settle the lines in file order without
 * further queries. Each line ends as an update, as unchanged or as a refusal, and the order
 * matters because a line is also compared with the earlier ones. ApplyPayments then writes the
 * updates inside the caller's transaction.
 */
#include "app/payments/payment_dates.h"

#include <map>
#include <optional>
#include <set>

#include "retidos/command/check_digits.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

// Numbers bound in one statement.
constexpr size_t kNumbersPerQuery = 500;

// A posting as read from the database, identified by Company and Posting together. Paid is empty
// when the column is null, which Settle must tell apart from a date.
struct Entry {
  int64_t Company = 0;
  int64_t Posting = 0;
  int64_t Person = 0;
  std::string Series;
  std::optional<TDateTime> Paid;
};

// A line's fields read: the registration key, the number, the date; or why they cannot be.
struct ReadLine {
  std::string Key;
  int64_t Number = 0;
  TDateTime Date = 0;
  std::string Fault;
};

// Stops at the first fault, so the fields after it keep their defaults; callers must look at Fault
// before using Key, Number or Date.
ReadLine Read(const PaymentLine& line) {
  ReadLine read;
  read.Key = host::RegistrationKey(line.Registration);
  if (read.Key.size() != 11 && read.Key.size() != 14) {
    read.Fault = "CNPJ/CPF de 14 ou 11 caracteres esperado";
    return read;
  }
  // Digits alone, and at most 15 of them, keep std::stoll from throwing: the largest value,
  // 999999999999999, fits in 64 bits. Leading zeros disappear, so "000501" is looked up as 501.
  if (line.Note.empty() || line.Note.size() > 15 ||
      line.Note.find_first_not_of("0123456789") != std::string::npos) {
    read.Fault = "NF deve ser um número";
    return read;
  }
  read.Number = std::stoll(line.Note);
  // The year must have four digits: in "05/07/2026" the last slash is at 5 and the size is 10,
  // which leaves 5 characters, the slash and the year. "05/07/26" leaves 3 and is refused before
  // TryStrToDate sees it.
  const size_t year = line.Date.rfind('/');
  if (year == std::string::npos || line.Date.size() - year != 5 ||
      !TryStrToDate(line.Date, read.Date)) {
    read.Fault = "data do pagamento deve ser uma data dd/mm/aaaa";
  }
  return read;
}

// "pagamentos.csv, linha 3 (CNPJ/CPF 12.345.678/0001-95, NF 501, série 1, data 05/07/2026): why"
std::string Refusal(const std::string& shownName, const PaymentLine& line, const std::string& why) {
  const auto shown = [](const std::string& text) { return host::ForTerminal(host::Echoed(text)); };
  std::string holds = "CNPJ/CPF " + shown(line.Registration) + ", NF " + shown(line.Note);
  if (line.Series) holds += ", série " + shown(*line.Series);
  holds += ", data " + shown(line.Date);
  return shown(shownName) + ", linha " + std::to_string(line.Number) + " (" + holds + "): " + why +
         ".";
}

// Reads the whole table, because the key is computed here from INSCRFEDERAL and not by the
// database. Several persons may share a key, hence the multimap; rows whose key comes out empty
// are left out.
std::multimap<std::string, int64_t> PersonsByKey(TzSQLConnection& connection) {
  TzClientDataSet rows;
  connection.Query("select CODIGOPESSOA, INSCRFEDERAL from PESSOA", {}, rows);
  std::multimap<std::string, int64_t> persons;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const std::string key = host::RegistrationKey(rows.FieldByName("INSCRFEDERAL").AsString());
    if (!key.empty()) persons.emplace(key, rows.FieldByName("CODIGOPESSOA").AsLargeInt());
  }
  return persons;
}

// The entries of the chosen companies whose document has one of the numbers, by number.
std::multimap<int64_t, Entry> EntriesNumbered(TzSQLConnection& connection,
                                              const std::set<int64_t>& numbers,
                                              const std::string& companyCondition) {
  std::multimap<int64_t, Entry> entries;
  // Each pass binds up to kNumbersPerQuery numbers, named :N0, :N1 and so on from zero again: 1200
  // numbers take three statements, of 500, 500 and 200. The numbers are distinct, so no entry is
  // read by two statements. With no numbers there is no pass, and no statement with an empty list.
  for (auto next = numbers.begin(); next != numbers.end();) {
    std::string list;
    TSQLValues values;
    for (; next != numbers.end() && values.size() < kNumbersPerQuery; ++next) {
      list += (list.empty() ? ":N" : ", :N") + std::to_string(values.size());
      values.emplace_back(*next);
    }
    TzClientDataSet rows;
    connection.Query(
        "select CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOPESSOA, NUMERONF, SERIENF, "
        "DATAPAGAMENTO from LCTOFISENTRETIDO where NUMERONF in (" +
            list + ")" + companyCondition,
        values, rows);
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const TField& paid = rows.FieldByName("DATAPAGAMENTO");
      // The series is trimmed because Matching compares it for equality with the file's field,
      // which was trimmed when read.
      entries.emplace(rows.FieldByName("NUMERONF").AsLargeInt(),
                      Entry{rows.FieldByName("CODIGOEMPRESA").AsLargeInt(),
                            rows.FieldByName("CHAVELCTOFISENTRETIDO").AsLargeInt(),
                            rows.FieldByName("CODIGOPESSOA").AsLargeInt(),
                            Trim(rows.FieldByName("SERIENF").AsString()),
                            paid.IsNull() ? std::nullopt : std::optional(paid.AsDateTime())});
    }
  }
  return entries;
}

std::string PostingText(const Entry& entry) {
  return "empresa " + std::to_string(entry.Company) + ", lançamento " +
         std::to_string(entry.Posting);
}

// Resolves the lines one by one against the entries read.
class Planner {
 public:
  Planner(std::multimap<std::string, int64_t> persons, std::multimap<int64_t, Entry> entries,
          const std::string& shownName, bool replace)
      : persons_(std::move(persons)),
        entries_(std::move(entries)),
        shownName_(shownName),
        replace_(replace) {}

  // Exactly one posting must match. None or several is a refusal, never a guess.
  void Plan(const PaymentLine& line) {
    const ReadLine read = Read(line);
    if (!read.Fault.empty()) return Refuse(line, read.Fault);
    // The pointers lead into entries_, which is not changed after construction, so they hold while
    // the line is settled.
    std::vector<const Entry*> found = Matching(line, read);
    if (found.empty()) {
      return Refuse(line, std::string("nenhum lançamento de entrada com esse CNPJ/CPF") +
                              (line.Series ? ", NF e série" : " e NF"));
    }
    if (found.size() > 1) return Refuse(line, Several(line, found));
    Settle(line, *found.front(), read.Date);
  }

  PaymentPlan Result;

 private:
  // An entry matches when its person is any of those registered under the key, since one CNPJ/CPF
  // may belong to several rows of PESSOA. A line without a series accepts every series, so two
  // documents with number 501 from the same person, of series 1 and 2, both come back and the line
  // is refused.
  std::vector<const Entry*> Matching(const PaymentLine& line, const ReadLine& read) const {
    std::set<int64_t> people;
    const auto [first, last] = persons_.equal_range(read.Key);
    for (auto person = first; person != last; ++person) people.insert(person->second);
    std::vector<const Entry*> found;
    const auto [from, to] = entries_.equal_range(read.Number);
    for (auto entry = from; entry != to; ++entry) {
      if (!people.contains(entry->second.Person)) continue;
      if (line.Series && entry->second.Series != *line.Series) continue;
      found.push_back(&entry->second);
    }
    return found;
  }

  // Lists the candidates, and suggests giving the series just when the line had none.
  static std::string Several(const PaymentLine& line, const std::vector<const Entry*>& found) {
    std::string postings;
    for (const Entry* entry : found)
      postings += (postings.empty() ? "" : "; ") + PostingText(*entry);
    return std::to_string(found.size()) + " lançamentos de entrada com esse CNPJ/CPF e NF (" +
           postings + ")" + (line.Series ? std::string() : "; informe a série");
  }

  // The one posting of the line: unchanged, set, replaced, or refused.
  void Settle(const PaymentLine& line, const Entry& entry, TDateTime date) {
    const auto key = std::make_pair(entry.Company, entry.Posting);
    if (const auto earlier = planned_.find(key); earlier != planned_.end()) {
      if (earlier->second.second == date) {
        ++Result.Unchanged;
        return;
      }
      return Refuse(line, "a linha " + std::to_string(earlier->second.first) +
                              " dá outra data ao mesmo lançamento (" + PostingText(entry) + ")");
    }
    // Recorded before the stored date is looked at, so later lines are compared with this one even
    // if it turns out unchanged or refused.
    planned_.emplace(key, std::make_pair(line.Number, date));
    if (entry.Paid && *entry.Paid == date) {
      ++Result.Unchanged;
      return;
    }
    if (entry.Paid && !replace_) {
      return Refuse(line, "o lançamento (" + PostingText(entry) + ") já tem a data de pagamento " +
                              DateToStr(*entry.Paid) + "; use --substituir para trocá-la");
    }
    // A stored date at this point differs from the line's and --substituir was given, so having
    // one means that it is replaced.
    Result.Updates.push_back({entry.Company, entry.Posting, date, entry.Paid.has_value()});
  }

  void Refuse(const PaymentLine& line, const std::string& why) {
    Result.Refusals.push_back(Refusal(shownName_, line, why));
  }

  std::multimap<std::string, int64_t> persons_;
  std::multimap<int64_t, Entry> entries_;
  std::string shownName_;
  bool replace_;
  // The postings planned so far: the line and date each got.
  std::map<std::pair<int64_t, int64_t>, std::pair<int, TDateTime>> planned_;
};

}  // namespace

PaymentPlan PlanPayments(TzSQLConnection& connection, const std::vector<PaymentLine>& lines,
                         const std::string& shownName, const PaymentDatesOptions& options) {
  // Faulty lines add no number here; Plan reads them again and records their refusals.
  std::set<int64_t> numbers;
  for (const PaymentLine& line : lines) {
    if (const ReadLine read = Read(line); read.Fault.empty()) numbers.insert(read.Number);
  }
  Planner planner(PersonsByKey(connection),
                  EntriesNumbered(connection, numbers, options.CompanyCondition), shownName,
                  options.Replace);
  for (const PaymentLine& line : lines) planner.Plan(line);
  // Result is a member, not a local variable, so without the move the plan would be copied.
  return std::move(planner.Result);
}

void ApplyPayments(TzSQLConnection& connection, const PaymentPlan& plan) {
  for (const PaymentUpdate& update : plan.Updates) {
    // Company and posting together select the row, as in the plan's key.
    connection.Execute(
        "update LCTOFISENTRETIDO set DATAPAGAMENTO = :Data where CODIGOEMPRESA = :Empresa and "
        "CHAVELCTOFISENTRETIDO = :Chave",
        {TSQLDate{update.Date}, update.Company, update.Posting});
  }
}

}  // namespace retidos::app
