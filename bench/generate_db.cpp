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
#include <string>
#include <vector>

#include "app/deterministic_random.h"
#include "app/insert_statement.h"
#include "host/data_services.h"
#include "host/rtl.h"
#include "platform/sql/connection.h"
#include "platform/sql/schema.h"

namespace {

struct Options {
  std::string Database;
  long Rows = 1000000;
  int Estabs = 200;
  int Persons = 20000;
  uint64_t Seed = 42;
  int Companies = 1;
  int Months = 12;
  int Federal = 35;
};

using Random = DeterministicRandom;

// One tax group of a posting: base, rate and amount, or three NULLs when the tax is absent.
void AddTax(TSQLValues& row, bool present, double base, double rate) {
  if (!present) {
    row.insert(row.end(), {std::monostate{}, std::monostate{}, std::monostate{}});
    return;
  }
  row.insert(row.end(), {base, rate, Random::Cents(base * rate / 100)});
}

void AddCode(TSQLValues& row, bool present, int64_t code, int64_t variation) {
  if (!present) {
    row.insert(row.end(), {std::monostate{}, std::monostate{}});
    return;
  }
  row.insert(row.end(), {code, variation});
}

// Which taxes a posting carries, drawn in proportions an accountant meets.
struct Withholding {
  bool Inss = false, Irpj = false, Irrf = false, Issqn = false, Pis = false, Cofins = false,
       Csll = false;
  int64_t IrrfCode = 1708;
};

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
  if (exit && random.Chance(5)) w.Irpj = w.Pis = w.Cofins = w.Csll = true;
  return w;
}

void InsertReferenceData(TzSQLConnection& db, const Options& options) {
  for (int c = 1; c <= options.Companies; ++c) {
    const std::string name =
        c == 1 ? "Grande Cliente S.A." : "Cliente " + std::to_string(c) + " Ltda.";
    db.Execute(
        "insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA, TIPOINSCR, INSCRFEDERAL) values "
        "(:c, :nome, 1, '11222333000181')",
        {int64_t{c}, name});
    for (int e = 1; e <= options.Estabs; ++e) {
      db.Execute(
          "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB, TIPOINSCR, "
          "INSCRFEDERAL) values (:c, :e, :nome, :apelido, 1, '11222333000181')",
          {int64_t{c}, int64_t{e}, name + " filial " + std::to_string(e),
           "Loja " + std::to_string(e)});
    }
  }
  static const char* const kStates[] = {"SP", "RJ", "MG", "PR", "RS", "SC", "BA", "GO"};
  for (int p = 1; p <= options.Persons; ++p) {
    const bool company = p % 5 != 0;
    char number[24];
    std::snprintf(number, sizeof number, company ? "%08d0001%02d" : "%09d%02d", p, p % 97);
    db.Execute(
        "insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, SIGLAESTADO, TIPOINSCR, INSCRFEDERAL, "
        "INSCRESTAD) values (:c, :n, :uf, :t, :i, :ie)",
        {int64_t{p}, (company ? "Fornecedor Servicos " : "Prestador Autonomo ") + std::to_string(p),
         std::string(kStates[p % 8]), int64_t{company ? 1 : 2}, std::string(number),
         std::to_string(100000000 + p)});
  }
}

// The insert statement of a posting table: its own columns, then the tax columns of the stems.
std::string PostingInsert(const std::string& table, std::vector<std::string> columns,
                          const std::vector<std::string_view>& taxStems) {
  if (!taxStems.empty()) AddTaxColumns(columns, taxStems);
  return InsertStatement(table, columns);
}

void InsertPostings(TzSQLConnection& db, const Options& options, Random& random) {
  const TDateTime first = EncodeDate(2026, 1, 1);
  const int days =
      static_cast<int>(EncodeDate(2026 + options.Months / 12, 1 + options.Months % 12, 1) - first);
  const std::string entry = PostingInsert(
      "LCTOFISENTRETIDO",
      {"CODIGOEMPRESA", "CHAVELCTOFISENTRETIDO", "CODIGOESTAB", "CODIGOPESSOA", "NUMERONF",
       "ESPECIENF", "SERIENF", "DATALCTOFIS", "DATAEMISSAO", "VALORCONTABIL"},
      {"INSS", "IRRF", "ISSQN", "PIS", "COFINS", "CSLL"});
  const std::string exit =
      PostingInsert("LCTOFISSAI",
                    {"CODIGOEMPRESA", "CHAVELCTOFISSAI", "CODIGOESTAB", "CODIGOPESSOA", "NUMERONF",
                     "ESPECIENF", "SERIENF", "DATALCTOFIS", "VALORCONTABIL"},
                    {});
  const std::string exitWithheld = PostingInsert(
      "LCTOFISSAIRETIDO", {"CODIGOEMPRESA", "CHAVELCTOFISSAI", "CODIGOESTAB", "DATALCTOFIS"},
      {"INSS", "IRPJ", "IRRF", "ISSQN", "PIS", "COFINS", "CSLL"});
  TSQLValues row;
  for (long i = 0; i < options.Rows; ++i) {
    const bool isExit = i % 2 == 1;
    const int64_t key = i / 2 + 1;
    const int64_t company = 1 + (i / 2) % options.Companies;
    const int64_t estab = 1 + random.Below(options.Estabs);
    const int64_t person = 1 + random.Below(options.Persons);
    const TSQLDate date{first + random.Below(days)};
    const double value = random.Amount(50, 90000);
    const Withholding w = Draw(random, isExit, options.Federal);
    row.clear();
    if (!isExit) {
      row = {company,
             key,
             estab,
             person,
             int64_t{1000 + random.Below(900000)},
             std::string("NFS"),
             std::string("1"),
             date,
             date,
             value};
    } else {
      db.Execute(exit, {company, key, estab, person, int64_t{1000 + random.Below(900000)},
                        std::string("NFE"), std::string("2"), date, value});
      row = {company, key, estab, date};
    }
    AddTax(row, w.Inss, value, random.Chance(80) ? 11 : 3.5);
    if (isExit) AddTax(row, w.Irpj, value, 4.8);
    AddTax(row, w.Irrf, value, w.IrrfCode == 8045 ? 1.5 : (random.Chance(50) ? 1.5 : 1));
    AddTax(row, w.Issqn, value, 2 + random.Below(4));
    AddTax(row, w.Pis, value, 0.65);
    AddTax(row, w.Cofins, value, 3);
    AddTax(row, w.Csll, value, 1);
    AddCode(row, w.Irrf, w.IrrfCode, 1);
    AddCode(row, w.Csll, 5952, 1);
    AddCode(row, w.Pis, 5952, 1);
    AddCode(row, w.Cofins, 5952, 1);
    db.Execute(isExit ? exitWithheld : entry, row);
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
    auto db = OpenConnection(options.Database, true);
    CreateSchema(*db);
    Random random(options.Seed);
    db->Begin();
    InsertReferenceData(*db, options);
    InsertPostings(*db, options, random);
    db->Commit();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
