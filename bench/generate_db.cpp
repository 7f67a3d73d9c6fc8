// Generates a large database of the report's schema for benchmarks: a chosen number of companies,
// establishments per company, persons and withheld postings (half entries, half exits, dealt to
// the companies in turn, dated over the first months of 2026), with the taxes in realistic
// proportions. Deterministic for a given seed.
//
//   retidos-bench-gen --db FILE|postgresql://... --rows N [--estabs E] [--persons P] [--seed S]
//                     [--companies C] [--months M] [--federal F]
// --federal is the percentage of postings that carry IRRF, PIS, COFINS and CSLL together (35:
// about 2.4 taxes a posting; 42: about 2.6).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/deterministic_random.h"
#include "retidos/command/connection.h"
#include "retidos/command/schema.h"
#include "retidos/command/schema_writer.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/rtl.h"

namespace {

// The command line's settings with their defaults. Database has none: Parse rejects an empty one.
struct Options {
  std::string Database;
  long Rows = 1000000;
  int Estabs = 200;
  int Persons = 20000;
  uint64_t Seed = 42;
  int Companies = 1;
  int Months = 12;
  // A percentage of postings; Draw uses it as the upper end of its first band, so Parse limits it
  // to 0 to 55.
  int Federal = 35;
};

using Random = retidos::app::DeterministicRandom;

// One tax group of a posting, or none when the tax is absent.
std::optional<retidos::host::TaxAmounts> Tax(bool present, double base, double rate) {
  if (!present) return std::nullopt;
  // The rate is a percentage: a base of 1000 at 1.5 gives 15 before Cents is applied.
  return retidos::host::TaxAmounts{base, rate, Random::Cents(base * rate / 100)};
}

std::optional<retidos::host::TaxCode> Code(bool present, int64_t code) {
  if (!present) return std::nullopt;
  return retidos::host::TaxCode{code, 1};
}

// Which taxes a posting carries, drawn in proportions an accountant meets.
struct Withholding {
  bool Inss = false, Irpj = false, Irrf = false, Issqn = false, Pis = false, Cofins = false,
       Csll = false;
  // Read as a code only when Irrf is set, but Taxes also looks at it to choose the rate, so it
  // needs a value in either case.
  int64_t IrrfCode = 1708;
};

// Picks one band from a single number below 100. With federal at 35: 0-34 IRRF, PIS, COFINS and
// CSLL; 35-54 INSS; 55-69 ISSQN; 70-79 IRRF alone under 8045; 80-89 INSS and ISSQN; 90-99 PIS,
// COFINS and CSLL. That averages 4 x 0.35 + 0.20 + 0.15 + 0.10 + 2 x 0.10 + 3 x 0.10 = 2.35 taxes,
// before the extra ones of exits.
Withholding Draw(Random& random, bool exit, int federal) {
  Withholding w;
  const int kind = random.Below(100);
  if (kind < federal) {
    w.Irrf = w.Pis = w.Cofins = w.Csll = true;
  } else if (kind < 55) {
    w.Inss = true;
  } else if (kind < 70) {
    w.Issqn = true;
  } else if (kind < 80) {
    w.Irrf = true;
    w.IrrfCode = 8045;
  } else if (kind < 90) {
    w.Inss = w.Issqn = true;
  } else {
    w.Pis = w.Cofins = w.Csll = true;
  }
  // Added on top of the band, so INSS, ISSQN or IRRF already chosen stay. Chance is not called for
  // entries, which therefore use one draw fewer.
  if (exit && random.Chance(5)) w.Irpj = w.Pis = w.Cofins = w.Csll = true;
  return w;
}

// Writes the rows that postings refer to. Companies, establishments and persons are numbered from
// 1 without gaps, which lets InsertPostings pick a valid one by number alone. No random draw is
// made here, so the seed affects only the postings.
void InsertReferenceData(retidos::host::SchemaWriter& db, const Options& options) {
  for (int c = 1; c <= options.Companies; ++c) {
    const std::string name =
        c == 1 ? "Grande Cliente S.A." : "Cliente " + std::to_string(c) + " Ltda.";
    db.Write(retidos::host::EmpresaRow{c, name, 1, "11222333000181"});
    // Establishment numbers restart at 1 in each company, so the total is Companies times Estabs.
    for (int e = 1; e <= options.Estabs; ++e) {
      db.Write(retidos::host::EstabRow{c, e, name + " filial " + std::to_string(e),
                                       "Loja " + std::to_string(e), 1, "11222333000181"});
    }
  }
  static const char* const kStates[] = {"SP", "RJ", "MG", "PR", "RS", "SC", "BA", "GO"};
  for (int p = 1; p <= options.Persons; ++p) {
    // Every fifth person is an individual, the others are companies.
    const bool company = p % 5 != 0;
    char number[24];
    // Gives 14 digits for a company and 11 for an individual: person 7 becomes 00000007000107 and
    // person 10 becomes 00000001010.
    std::snprintf(number, sizeof number, company ? "%08d0001%02d" : "%09d%02d", p, p % 97);
    db.Write(retidos::host::PessoaRow{
        p, (company ? "Fornecedor Servicos " : "Prestador Autonomo ") + std::to_string(p),
        kStates[p % 8], company ? 1 : 2, number, std::to_string(100000000 + p)});
  }
}

// The withheld taxes of a posting drawn by Draw, with their rates drawn in the order of the
// columns.
retidos::host::Withholdings Taxes(const Withholding& w, bool isExit, double value, Random& random) {
  using enum retidos::WithheldTax;
  retidos::host::Withholdings taxes;
  // The rate is drawn even when the tax is absent, since arguments are evaluated before Tax is
  // called. Moving the draw behind the test would change every later value obtained from the same
  // seed.
  taxes[kInss].Amounts = Tax(w.Inss, value, random.Chance(80) ? 11 : 3.5);
  if (isExit) taxes[kIrpj].Amounts = Tax(w.Irpj, value, 4.8);
  // The 8045 rate is fixed and makes no draw; any other posting draws between 1.5 and 1, even one
  // without IRRF.
  taxes[kIrrf] = {Tax(w.Irrf, value, w.IrrfCode == 8045 ? 1.5 : (random.Chance(50) ? 1.5 : 1)),
                  Code(w.Irrf, w.IrrfCode)};
  // A whole rate from 2 to 5 percent.
  taxes[kIssqn].Amounts = Tax(w.Issqn, value, 2 + random.Below(4));
  taxes[kPis] = {Tax(w.Pis, value, 0.65), Code(w.Pis, retidos::kCsrfCode)};
  taxes[kCofins] = {Tax(w.Cofins, value, 3), Code(w.Cofins, retidos::kCsrfCode)};
  taxes[kCsll] = {Tax(w.Csll, value, 1), Code(w.Csll, retidos::kCsrfCode)};
  return taxes;
}

// Writes Rows postings, alternating entry and exit. Each random value is drawn in a statement of
// its own, which fixes the order of the draws; reordering these lines changes the database a seed
// produces.
void InsertPostings(retidos::host::SchemaWriter& db, const Options& options, Random& random) {
  const TDateTime first = EncodeDate(2026, 1, 1);
  // The days from 1 January 2026 to the first day after the last month: 3 months end at 1 April,
  // giving 90 days, and 12 carry over to 1 January 2027, giving 365.
  const int days =
      static_cast<int>(EncodeDate(2026 + options.Months / 12, 1 + options.Months % 12, 1) - first);
  for (long i = 0; i < options.Rows; ++i) {
    const bool isExit = i % 2 == 1;
    // An entry and the exit after it share a key and a company. With 3 companies, i = 0 and 1 give
    // key 1 in company 1, i = 2 and 3 key 2 in company 2, and i = 6 and 7 key 4 in company 1
    // again.
    const int64_t key = i / 2 + 1;
    const int64_t company = 1 + (i / 2) % options.Companies;
    const int64_t estab = 1 + random.Below(options.Estabs);
    const int64_t person = 1 + random.Below(options.Persons);
    const TSQLDate date{first + random.Below(days)};
    const double value = random.Amount(50, 90000);
    const Withholding w = Draw(random, isExit, options.Federal);
    const int64_t number = 1000 + random.Below(900000);
    if (!isExit) {
      db.Write(retidos::host::EntradaRetidoRow{company,
                                               key,
                                               estab,
                                               person,
                                               number,
                                               "NFS",
                                               "1",
                                               date,
                                               date,
                                               value,
                                               Taxes(w, false, value, random),
                                               {},
                                               {},
                                               {}});
      continue;
    }
    // An exit takes two rows under the same company, key and establishment: the posting itself
    // first, then its withheld taxes, which carry neither person nor number.
    db.Write(
        retidos::host::SaidaRow{company, key, estab, person, number, "NFE", "2", date, value, {}});
    db.Write(retidos::host::SaidaRetidoRow{
        company, key, estab, date, Taxes(w, true, value, random), {}});
  }
}

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--db")
      options.Database = value;
    else if (name == "--rows")
      options.Rows = std::stol(value);
    else if (name == "--estabs")
      options.Estabs = std::stoi(value);
    else if (name == "--persons")
      options.Persons = std::stoi(value);
    else if (name == "--seed")
      options.Seed = std::stoull(value);
    else if (name == "--companies")
      options.Companies = std::stoi(value);
    else if (name == "--months")
      options.Months = std::stoi(value);
    else if (name == "--federal")
      options.Federal = std::stoi(value);
    else
      throw Exception("Opção desconhecida: " + name);
  }
  // Zero rows is allowed and leaves only the reference data. The counts must be at least 1 because
  // they are used as ranges for draws and, for companies, as a divisor.
  if (options.Database.empty() || options.Rows < 0 || options.Estabs < 1 || options.Persons < 1 ||
      options.Companies < 1 || options.Months < 1 || options.Months > 12 || options.Federal < 0 ||
      options.Federal > 55)
    throw Exception(
        "Uso: retidos-bench-gen --db BANCO --rows N [--estabs E] [--persons P] [--seed S] "
        "[--companies C] [--months 1-12] [--federal 0-55]");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = Parse(argc, argv);
    auto db = retidos::host::OpenConnection(options.Database, true);
    retidos::host::CreateSchema(*db);
    Random random(options.Seed);
    retidos::host::SchemaWriter writer(*db);
    // The reference data and postings go into one transaction, so an exception on the way skips
    // the Commit.
    db->Begin();
    InsertReferenceData(writer, options);
    InsertPostings(writer, options, random);
    db->Commit();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
