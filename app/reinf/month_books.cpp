/*
 * Reads one company's month from the database and turns its postings into events ready for the XML
 * builders. MonthReader first settles the company's CNPJ root, which each event header copies,
 * then goes through the entries and the exits one row at a time and gathers them by establishment
 * and counterpart. One entry can feed both a service event and a payment event; an exit feeds
 * service events alone. A posting that lacks something its event needs is added to the caller's
 * list of refusals and skipped, so one bad posting does not stop the month.
 */
#include "app/reinf/month_books.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "retidos/command/check_digits.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/command/schema.h"
#include "retidos/plugin/rtl.h"
#include "retidos/plugin/taxes.h"

namespace retidos::app::reinf {

namespace {

// The values of TIPOINSCR, for the company as for the persons.
constexpr int kCnpj = 1;
constexpr int kCpf = 2;
constexpr size_t kRootDigits = 8;

// The taxes an R-4010/R-4020 pays, and those of them a DARF code may pay together (the CSRF).
constexpr WithheldTax kPaid[] = {WithheldTax::kIrrf, WithheldTax::kPis, WithheldTax::kCofins,
                                 WithheldTax::kCsll};
// These three have a code column that is read: AddContribution compares it to tell a joint payment
// from a separate one. IRRF is not among them and goes to its own fields.
constexpr WithheldTax kContributions[] = {WithheldTax::kPis, WithheldTax::kCofins,
                                          WithheldTax::kCsll};

// The posting's columns of INSS and of the paid taxes, as a select lists them: each one's base
// and amount, then the contributions' codes ("r.BASECALCULOINSS, r.VALORINSS, ...").
std::string TaxColumns(bool paid) {
  // The text ends with a comma and a space, so a select must put at least one more column after
  // it.
  std::string columns;
  const auto add = [&](std::string_view column) { (columns += "r.").append(column) += ", "; };
  const auto addAmounts = [&](WithheldTax tax) {
    add(ColumnsOf(tax).Base);
    add(ColumnsOf(tax).Amount);
  };
  addAmounts(WithheldTax::kInss);
  // The exits stop here: they yield no payment events, so their select needs the INSS pair alone.
  if (!paid) return columns;
  for (const WithheldTax tax : kPaid) addAmounts(tax);
  for (const WithheldTax tax : kContributions) add(ColumnsOf(tax).Code);
  return columns;
}

// The month's postings: those dated, issued or paid in it (each event then takes its own date).
const std::string& EntriesSql() {
  // Built once, on the first call. The range is half-open, so a time of day on the month's last
  // day still falls inside it. The three dates are joined by "or", which makes the select wider
  // than either event: AddService and PaymentDate test the month again on the date that counts for
  // them. The order by key keeps the events and refusals in the same order from one run to the
  // next.
  static const std::string kSql =
      "select r.CHAVELCTOFISENTRETIDO as CHAVE, e.INSCRFEDERAL as ESTABINSCR, r.CODIGOPESSOA, "
      "p.NOMEPESSOA, p.TIPOINSCR as PESSOATIPO, p.INSCRFEDERAL as PESSOAINSCR, r.NUMERONF, "
      "r.SERIENF, r.DATALCTOFIS, r.DATAEMISSAO, r.DATAPAGAMENTO, r.VALORCONTABIL, " +
      TaxColumns(true) +
      "r.NATUREZARENDIMENTO, r.TIPOSERVICOINSS, r.INDOBRA, r.CNO, r.INDCPRB "
      "from LCTOFISENTRETIDO r "
      "join ESTAB e on e.CODIGOEMPRESA = r.CODIGOEMPRESA and e.CODIGOESTAB = r.CODIGOESTAB "
      "join PESSOA p on p.CODIGOPESSOA = r.CODIGOPESSOA "
      "where r.CODIGOEMPRESA = :c and ((r.DATALCTOFIS >= :a and r.DATALCTOFIS < :b) or "
      "(r.DATAEMISSAO >= :a2 and r.DATAEMISSAO < :b2) or "
      "(r.DATAPAGAMENTO >= :a3 and r.DATAPAGAMENTO < :b3)) "
      "order by r.CHAVELCTOFISENTRETIDO";
  return kSql;
}

// The month's exits with INSS withheld.
const std::string& ExitsSql() {
  // The date of issue, the number and the value come from the note in LCTOFISSAI, the retention
  // from LCTOFISSAIRETIDO. There is no INDCPRB or DATAPAGAMENTO here, so code shared with the
  // entries must not read those columns for an exit.
  static const std::string kSql =
      "select r.CHAVELCTOFISSAI as CHAVE, e.INSCRFEDERAL as ESTABINSCR, s.CODIGOPESSOA, "
      "p.NOMEPESSOA, p.TIPOINSCR as PESSOATIPO, p.INSCRFEDERAL as PESSOAINSCR, s.NUMERONF, "
      "s.SERIENF, r.DATALCTOFIS, s.DATAEMISSAO, s.VALORCONTABIL, " +
      TaxColumns(false) +
      "r.TIPOSERVICOINSS, r.INDOBRA, r.CNO "
      "from LCTOFISSAIRETIDO r "
      "join LCTOFISSAI s on s.CODIGOEMPRESA = r.CODIGOEMPRESA and s.CHAVELCTOFISSAI = "
      "r.CHAVELCTOFISSAI "
      "join ESTAB e on e.CODIGOEMPRESA = r.CODIGOEMPRESA and e.CODIGOESTAB = r.CODIGOESTAB "
      "join PESSOA p on p.CODIGOPESSOA = s.CODIGOPESSOA "
      "where r.CODIGOEMPRESA = :c and r." +
      std::string(ColumnsOf(WithheldTax::kInss).Amount) +
      " > 0 and ((r.DATALCTOFIS >= :a and "
      "r.DATALCTOFIS < :b) or (s.DATAEMISSAO >= :a2 and s.DATAEMISSAO < :b2)) "
      "order by r.CHAVELCTOFISSAI";
  return kSql;
}

int64_t Cents(const TField& field) {
  // Rounds instead of truncating because a decimal value is seldom exact in floating point: 0.29 *
  // 100 comes out just under 29 and a plain cast would give 28.
  return std::llround(field.AsFloat() * 100);
}

// "AAAA-MM-DD" of a date cell; empty when NULL.
std::string IsoDate(const TField& field) {
  // The empty text is how callers learn that there is no date, and what sends them to the
  // posting's date instead.
  if (field.IsNull()) return "";
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(field.AsDateTime(), year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// What the event's builders need of one posting, and who to name when it lacks something.
class PostingRow {
 public:
  // Keeps a reference to the data set, not a copy of the row: it reads whatever row the set stands
  // on and is of use only while that row is being handled.
  PostingRow(TzClientDataSet& rows, int company, std::string movement)
      : rows_(rows), company_(company), movement_(std::move(movement)) {}

  TField& operator[](std::string_view name) const { return rows_.FieldByName(name); }
  std::string Key() const { return (*this)["CHAVE"].AsString(); }
  std::string Person() const {
    return (*this)["CODIGOPESSOA"].AsString() + " " + Trim((*this)["NOMEPESSOA"].AsString());
  }
  std::string Counterpart() const {
    return host::RegistrationKey((*this)["PESSOAINSCR"].AsString());
  }
  int CounterpartKind() const { return (*this)["PESSOATIPO"].AsInteger(); }
  // Only builds the refusal, with the posting's key and person filled in; the caller has to add it
  // to the list.
  Refusal Refuse(const std::string& field, const std::string& problem) const {
    return {company_, movement_, Key(), Person(), field, problem};
  }

 private:
  TzClientDataSet& rows_;
  int company_;
  std::string movement_;
};

// Kind, Number and IndObra change together: an IndObra of 0 goes with the establishment's CNPJ,
// any other value with a CNO.
struct Place {
  int Kind = 1;  // 1 CNPJ, 4 CNO
  std::string Number;
  int IndObra = 0;
};

// The establishment, or the work (CNO) of a construction service; empty when the CNO lacks.
std::optional<Place> PlaceOf(const PostingRow& row, std::vector<Refusal>& refusals) {
  const int indObra = row["INDOBRA"].AsInteger();
  if (indObra == 0) return Place{1, host::RegistrationKey(row["ESTABINSCR"].AsString()), 0};
  const std::string cno = host::RegistrationKey(row["CNO"].AsString());
  // Without the CNO there is no number to report the work under. The refusal is recorded here, so
  // the caller just drops the posting.
  if (cno.empty()) {
    refusals.push_back(row.Refuse("CNO", "serviço em obra (INDOBRA " + std::to_string(indObra) +
                                             ") sem a matrícula CNO da obra"));
    return std::nullopt;
  }
  return Place{4, cno, indObra};
}

bool InMonth(const std::string& isoDate, const ReinfMonth& month) {
  // Compares text: "2024-05-31" begins with "2024-05-". An empty date begins with no month and so
  // is in none.
  return isoDate.starts_with(month.Text() + "-");
}

// Gathers the events of one kind by their group (establishment or work, and counterpart).
template <typename Event>
class Groups {
 public:
  // Returns the event of the key, adding fresh if the key is new. Otherwise fresh is dropped, so
  // the fields outside the key stay as the first posting set them. The index holds positions
  // because the vector moves its events as it grows; for the same reason the reference returned is
  // good only until the next call.
  Event& Of(const std::string& key, Event fresh) {
    auto [item, added] = index_.try_emplace(key, events_.size());
    if (added) events_.push_back(std::move(fresh));
    return events_[item->second];
  }
  // Empties the vector but not the index, whose positions then point to nothing, so Of must not be
  // called afterwards.
  std::vector<Event> Take() { return std::move(events_); }

 private:
  std::map<std::string, size_t> index_;
  std::vector<Event> events_;
};

// Serves one company and one month, and a single Read: the groups fill up during it and are moved
// out at its end.
class MonthReader {
 public:
  MonthReader(TzSQLConnection& connection, int company, const ReinfMonth& month,
              const BooksOptions& options, std::vector<Refusal>& refusals)
      : connection_(connection),
        company_(company),
        month_(month),
        options_(options),
        refusals_(refusals) {}

  CompanyMonth Read() {
    CompanyMonth books;
    books.Company = company_;
    const std::optional<std::string> root = CompanyRoot();
    books.HasCnpj = root.has_value();
    // Without a CNPJ the root becomes eight zeros and the reading goes on, so the postings' own
    // refusals are still collected. HasCnpj tells the caller which case it is.
    books.Root = root.value_or(std::string(kRootDigits, '0'));
    books.Period = month_.Text();
    // Must be set before the postings are read, since Header copies it into each new event.
    root_ = books.Root;
    books.Profile = Profile();
    ReadEntries(books);
    ReadExits();
    books.Taken = taken_.Take();
    books.Provided = provided_.Take();
    books.ToPersons = persons_.Take();
    books.ToCompanies = companies_.Take();
    return books;
  }

 private:
  void RefuseCompany(const std::string& field, const std::string& problem) {
    // Movement, posting and person stay empty because the problem lies in the company itself;
    // RefusalLine then leaves those parts out.
    refusals_.push_back({company_, "", "", "", field, problem});
  }

  // Gives the parameters in the order the selects name them: the company, then first day and next
  // month's first day once per date column. Three pairs make seven values, for :c, :a, :b, :a2,
  // :b2, :a3 and :b3, so a date added to a select needs one more pair. December rolls over:
  // 12/2024 runs from 2024-12-01 up to, but not including, 2025-01-01.
  TSQLValues MonthValues(int pairs) const {
    const TDateTime first = EncodeDate(month_.Year, month_.Month, 1);
    const TDateTime next = month_.Month == 12 ? EncodeDate(month_.Year + 1, 1, 1)
                                              : EncodeDate(month_.Year, month_.Month + 1, 1);
    TSQLValues values{int64_t{company_}};
    for (int i = 0; i < pairs; ++i) {
      values.emplace_back(TSQLDate{first});
      values.emplace_back(TSQLDate{next});
    }
    return values;
  }

  // The id is left empty for a later step to fill. With no receipt, the kinds that have indRetif
  // get "1".
  EventHeader Header() const { return {"", month_.Text(), root_, 2, std::nullopt}; }

  // The root of the company's CNPJ; empty (refused) when it has none.
  std::optional<std::string> CompanyRoot() {
    TzClientDataSet rows;
    connection_.Query("select TIPOINSCR, INSCRFEDERAL from EMPRESA where CODIGOEMPRESA = :c",
                      {int64_t{company_}}, rows);
    rows.First();
    const std::string cnpj = host::RegistrationKey(rows.FieldByName("INSCRFEDERAL").AsString());
    // A missing row, another type of registration and a wrong length end in the same refusal,
    // since none of them yields a root.
    if (rows.Eof() || rows.FieldByName("TIPOINSCR").AsInteger() != kCnpj || cnpj.size() != 14) {
      RefuseCompany("INSCRFEDERAL", "a empresa não tem CNPJ de 14 caracteres");
      return std::nullopt;
    }
    // The first 8 of the 14 characters, which the establishments of one company share.
    return cnpj.substr(0, kRootDigits);
  }

  std::optional<TaxpayerProfile> Profile() {
    TzClientDataSet rows;
    connection_.Query(
        "select CLASSTRIB, INDESCRITURACAO, INDDESONERACAO, INDACORDOISENMULTA, INDSITPJ, "
        "NOMECONTATO, CPFCONTATO, FONECONTATO, EMAILCONTATO, INICIOVALIDADE from "
        "REINFCONTRIBUINTE where CODIGOEMPRESA = :c",
        {int64_t{company_}}, rows);
    rows.First();
    // A company without a row here is not refused: the books simply carry no profile.
    if (rows.Eof()) return std::nullopt;
    const auto text = [&rows](const char* name) { return Trim(rows.FieldByName(name).AsString()); };
    // Filled by position, so the values must follow the order in which TaxpayerProfile declares
    // its fields.
    TaxpayerProfile profile{text("INICIOVALIDADE"),
                            text("CLASSTRIB"),
                            rows.FieldByName("INDESCRITURACAO").AsInteger(),
                            rows.FieldByName("INDDESONERACAO").AsInteger(),
                            rows.FieldByName("INDACORDOISENMULTA").AsInteger(),
                            std::nullopt,
                            text("NOMECONTATO"),
                            host::RegistrationKey(text("CPFCONTATO")),
                            host::RegistrationKey(text("FONECONTATO")),
                            text("EMAILCONTATO")};
    // NULL is kept apart from 0, because TaxpayerEventXml leaves the element out only when there
    // is no value.
    if (!rows.FieldByName("INDSITPJ").IsNull()) {
      profile.IndSitPj = rows.FieldByName("INDSITPJ").AsInteger();
    }
    return profile;
  }

  // One posting becomes one note with a single service type. AddNotes writes the series in any
  // case, so a blank one becomes "0" here.
  ServiceNote NoteOf(const PostingRow& row, const std::string& issued) const {
    const std::string series = Trim(row["SERIENF"].AsString());
    return {series.empty() ? "0" : series,
            row["NUMERONF"].AsString(),
            issued,
            Cents(row["VALORCONTABIL"]),
            {{row["TIPOSERVICOINSS"].AsLargeInt(), Cents(row[ColumnsOf(WithheldTax::kInss).Base]),
              Cents(row[ColumnsOf(WithheldTax::kInss).Amount])}}};
  }

  // R-2010 or R-2020 of one posting with INSS, in the month of the note's issue.
  void AddService(const PostingRow& row, Groups<ServiceEvent>& groups, bool taken) {
    // A posting without INSS, or whose counterpart is not a CNPJ, is no service event. It is
    // passed over without a refusal.
    if (Cents(row[ColumnsOf(WithheldTax::kInss).Amount]) <= 0 || row.CounterpartKind() != kCnpj) {
      return;
    }
    std::string issued = IsoDate(row["DATAEMISSAO"]);
    if (issued.empty()) issued = IsoDate(row["DATALCTOFIS"]);
    // Tested before anything can be refused, so a posting that the select brought in by another
    // date is not reported here for a month that is not its own.
    if (!InMonth(issued, month_)) return;
    if (row["TIPOSERVICOINSS"].IsNull()) {
      refusals_.push_back(row.Refuse("TIPOSERVICOINSS", "INSS retido sem o tipo de serviço"));
      return;
    }
    const std::optional<Place> place = PlaceOf(row, refusals_);
    if (!place) return;
    const std::string counterpart = row.Counterpart();
    ServiceEvent fresh{Header(), place->Kind, place->Number, place->IndObra, counterpart, 0, {}};
    // Read for entries alone, as the exits' select has no such column. Anything but 1 counts as 0.
    if (taken) fresh.IndCprb = row["INDCPRB"].AsInteger() == 1 ? 1 : 0;
    if (!taken) {  // R-2020: the establishment provides, the taker is the person or the work
      fresh.EstablishmentKind = place->Kind;
      fresh.Establishment = host::RegistrationKey(row["ESTABINSCR"].AsString());
      // For a work the taker is identified by its CNO, so notes to the same person for two works
      // make two events.
      fresh.CounterpartCnpj = place->Kind == 4 ? place->Number : counterpart;
    }
    // Taken before fresh is moved away. Two notes of one provider to one establishment share the
    // key and end up in one event with two notes.
    const std::string key = fresh.Establishment + "-" + fresh.CounterpartCnpj;
    groups.Of(key, std::move(fresh)).Notes.push_back(NoteOf(row, issued));
  }

  // dtFG: the payment date, or the posting's with the option; empty when the posting is not
  // paid in the month (or cannot be dated: then refused).
  std::string PaymentDate(const PostingRow& row, int& postingDatesUsed) {
    std::string paid = IsoDate(row["DATAPAGAMENTO"]);
    if (paid.empty()) {
      const std::string posted = IsoDate(row["DATALCTOFIS"]);
      // A posting without a payment date counts in the month it was posted, so it is refused in
      // that month alone, even if its date of issue made the select bring it into another.
      if (!InMonth(posted, month_)) return "";
      if (!options_.PostingDateForPayment) {
        refusals_.push_back(row.Refuse("DATAPAGAMENTO", "retenção sem a data de pagamento"));
        return "";
      }
      // Counted so that the caller can tell how many payments carry a date that is not their own.
      // With the option, a posting of 2024-05-10 gets that day as dtFG; without it, the same
      // posting is refused.
      ++postingDatesUsed;
      return posted;
    }
    // A payment dated in another month is no problem of this one, so it gives an empty date and no
    // refusal.
    return InMonth(paid, month_) ? paid : "";
  }

  // Puts one contribution either in its own fields or in the joint ones. The base and amount
  // passed in are fields of the same payment, and they stay zero when nothing was withheld or the
  // code is the joint one.
  static void AddContribution(const PostingRow& row, WithheldTax tax, int64_t& base,
                              int64_t& amount, Payment& payment) {
    const WithheldTaxColumns& columns = ColumnsOf(tax);
    const int64_t withheld = Cents(row[columns.Amount]);
    if (withheld <= 0) return;
    const int64_t taxBase = Cents(row[columns.Base]);
    if (row[columns.Code].AsInteger() == kCsrfCode) {
      // The contributions under the joint code share one base, so the largest is kept while the
      // amounts are added. With a base of 100000 cents and 1000, 3000 and 650 withheld, the result
      // is a base of 100000 and an amount of 4650; adding the bases would give 300000.
      payment.AggregateBaseCents = std::max(payment.AggregateBaseCents, taxBase);
      payment.AggregateCents += withheld;
      return;
    }
    base = taxBase;
    amount = withheld;
  }

  Payment PaymentOf(const PostingRow& row, const std::string& date) const {
    Payment payment;
    payment.Nature = row["NATUREZARENDIMENTO"].AsInteger();
    payment.Date = date;
    payment.GrossCents = Cents(row["VALORCONTABIL"]);
    payment.IrBaseCents = Cents(row[ColumnsOf(WithheldTax::kIrrf).Base]);
    payment.IrCents = Cents(row[ColumnsOf(WithheldTax::kIrrf).Amount]);
    AddContribution(row, WithheldTax::kCsll, payment.CsllBaseCents, payment.CsllCents, payment);
    AddContribution(row, WithheldTax::kCofins, payment.CofinsBaseCents, payment.CofinsCents,
                    payment);
    AddContribution(row, WithheldTax::kPis, payment.PisBaseCents, payment.PisCents, payment);
    return payment;
  }

  // R-4010 or R-4020 of one posting with IRRF or the contributions, in the month it was paid.
  void AddPayment(const PostingRow& row, int& postingDatesUsed) {
    // One of the four taxes above zero is enough; a posting with none of them is no payment event
    // and is skipped without a refusal.
    if (std::none_of(std::begin(kPaid), std::end(kPaid),
                     [&](WithheldTax tax) { return Cents(row[ColumnsOf(tax).Amount]) > 0; })) {
      return;
    }
    const std::string date = PaymentDate(row, postingDatesUsed);
    if (date.empty()) return;
    // Checked after the date, so the missing natureza is reported only in the month the payment
    // belongs to.
    if (row["NATUREZARENDIMENTO"].IsNull()) {
      refusals_.push_back(
          row.Refuse("NATUREZARENDIMENTO", "retenção sem a natureza de rendimento"));
      return;
    }
    // Only a CPF leads to R-4010; any other type of registration is gathered with the companies.
    const bool person = row.CounterpartKind() == kCpf;
    const std::string establishment = host::RegistrationKey(row["ESTABINSCR"].AsString());
    const std::string beneficiary = row.Counterpart();
    Groups<PaymentEvent>& groups = person ? persons_ : companies_;
    // The natureza is not part of the key: a beneficiary has one event per establishment, and
    // PaymentEventXml splits its payments by natureza.
    groups.Of(establishment + "-" + beneficiary, {Header(), establishment, beneficiary, {}})
        .Payments.push_back(PaymentOf(row, date));
  }

  // The postings are handed one at a time: the month keeps what its events say of them, never
  // the rows.
  void ReadEntries(CompanyMonth& books) {
    // The three pairs match the three date ranges of EntriesSql.
    connection_.QueryRows(EntriesSql(), MonthValues(3), [&](TzClientDataSet& rows) {
      const PostingRow row(rows, company_, "entrada");
      // The two calls judge the row independently, each by its own date and taxes, so a note with
      // both INSS and IRRF gives a service and a payment, and a refusal in one does not hold back
      // the other.
      AddService(row, taken_, true);
      AddPayment(row, books.PostingDatesUsed);
    });
  }

  void ReadExits() {
    // Two pairs, as ExitsSql has no payment date to filter by.
    connection_.QueryRows(ExitsSql(), MonthValues(2), [&](TzClientDataSet& rows) {
      AddService(PostingRow(rows, company_, "saída"), provided_, false);
    });
  }

  // Borrowed, like refusals_ below: the reader lives only inside ReadCompanyMonth, whose caller
  // owns both.
  TzSQLConnection& connection_;
  int company_;
  ReinfMonth month_;
  BooksOptions options_;
  std::vector<Refusal>& refusals_;
  std::string root_;
  Groups<ServiceEvent> taken_;
  Groups<ServiceEvent> provided_;
  Groups<PaymentEvent> persons_;
  Groups<PaymentEvent> companies_;
};

}  // namespace

// Year first and zero-padded, as in "2024-05": this is both the period the events carry and the
// prefix InMonth looks for.
std::string ReinfMonth::Text() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", Year, Month);
  return text;
}

ReinfMonth ParseMonth(const std::string& text) {
  int month = 0;
  int year = 0;
  char rest = 0;
  // The length turns down "5/2024", and the extra character read at the end catches digits left
  // over: "5/20245" has seven characters but fills all three fields, so the count is not 2.
  if (text.size() != 7 || std::sscanf(text.c_str(), "%2d/%4d%c", &month, &year, &rest) != 2 ||
      month < 1 || month > 12 || year < 2000 || year > 2099) {
    throw host::UsageError("Período inválido: " + host::Echoed(text) + " (use MM/AAAA).");
  }
  return {year, month};
}

// Skips the empty parts, so a refusal of the company itself reads "Empresa 7: INSCRFEDERAL: ..."
// while one of a posting also names its movement, key and person.
std::string RefusalLine(const Refusal& refusal) {
  std::string line = "Empresa " + std::to_string(refusal.Company);
  if (!refusal.Movement.empty()) line += ", " + refusal.Movement;
  if (!refusal.Posting.empty()) line += ", lançamento " + refusal.Posting;
  if (!refusal.Person.empty()) line += ", pessoa " + refusal.Person;
  return line + ": " + refusal.Field + ": " + refusal.Problem + ".";
}

// Refusals are added to what the list already holds, so one list can serve several companies.
CompanyMonth ReadCompanyMonth(TzSQLConnection& connection, int company, const ReinfMonth& month,
                              const BooksOptions& options, std::vector<Refusal>& refusals) {
  return MonthReader(connection, company, month, options, refusals).Read();
}

}  // namespace retidos::app::reinf
