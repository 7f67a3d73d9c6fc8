/*
 * Builds the database the command's tests read, in two steps: the command's own init-db creates
 * the tables, then a direct connection fills them through one SchemaWriter. Rows that others refer
 * to go in first: company, establishments, persons and tax codes, then the entries and exits with
 * their withholdings. TestDatabase creates no tables; it works out the name for the command and
 * the path for a connection, and on PostgreSQL holds the schema both point to.
 */
#include "small_database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "retidos/command/connection.h"
#include "retidos/command/schema_writer.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

TSQLDate Date(int day) {
  return TSQLDate{EncodeDate(2026, 7, day)};
}

// Base, rate and amount of one tax, or none when the rate is 0.
std::optional<host::TaxAmounts> Tax(double base, double rate) {
  if (rate == 0) return std::nullopt;
  // The rate is a percentage, so base times rate is already the amount in cents: 3000 at 0.65
  // gives 1950, rounded to a whole cent and divided to 19.50.
  return host::TaxAmounts{base, rate, std::round(base * rate) / 100};
}

void Fill(TzSQLConnection& connection) {
  host::SchemaWriter db(connection);
  db.Write(host::EmpresaRow{7, "Empresa Teste Ltda", 1, "11222333000181"});
  db.Write(host::EstabRow{7, 1, "Empresa Teste Ltda", "Matriz", 1, "11222333000181"});
  db.Write(host::EstabRow{7, 2, "Empresa Teste Ltda", "", 1, "11222333000262"});
  db.Write(host::PessoaRow{10, "Limpeza Modelo Ltda", "SP", 1, "00000000000191", "123456789"});
  db.Write(host::PessoaRow{11, "José da Silva", "MG", 2, "11144477735", ""});
  db.Write(host::PessoaRow{12, "Cliente Público", "DF", 1, "11222333000262", ""});
  // The office's own tax table, in place of the standard codes init-db writes.
  connection.Execute("delete from IMPOSTO");
  for (const host::ImpostoRow& tax :
       {host::ImpostoRow{1708, 1, "IRRF serviços profissionais", "1.02"},
        host::ImpostoRow{1708, 2, "IRRF limpeza", "1.02"},
        host::ImpostoRow{5952, 1, "PIS/COFINS/CSLL", "1.11"},
        host::ImpostoRow{6190, 1, "Órgão público", "1.12"},
        host::ImpostoRow{2089, 1, "IRPJ", "2.01"}}) {
    db.Write(tax);
  }

  struct Entry {
    int64_t Key, Estab, Person, Number;
    int Day;
    double Value, Inss, Irrf, Issqn;
    bool Contributions;
  };
  // The numbers after the value are the INSS, IRRF and ISSQN rates. A zero leaves that tax without
  // amounts, so the second entry has INSS and ISSQN only.
  for (const Entry& e : {Entry{1, 1, 10, 101, 5, 10000.0, 11, 1, 0, true},
                         Entry{2, 1, 11, 102, 12, 2000.0, 11, 0, 5, false},
                         Entry{3, 2, 10, 103, 20, 3000.0, 0, 1, 2, true}}) {
    host::EntradaRetidoRow row{7,   e.Key,       e.Estab,         e.Person, e.Number, "NFSE",
                               "A", Date(e.Day), Date(e.Day - 2), e.Value,  {},       {},
                               {},  {}};
    row.NaturezaRendimento = 15043;  // limpeza: every withholding is one EFD-Reinf declares
    host::Withholdings& taxes = row.Impostos;
    taxes[WithheldTax::kInss].Amounts = Tax(e.Value, e.Inss);
    taxes[WithheldTax::kIrrf].Amounts = Tax(e.Value, e.Irrf);
    taxes[WithheldTax::kIssqn].Amounts = Tax(e.Value, e.Issqn);
    for (const auto& [tax, rate] : {std::pair{WithheldTax::kPis, 0.65},
                                    {WithheldTax::kCofins, 3.0},
                                    {WithheldTax::kCsll, 1.0}}) {
      taxes[tax].Amounts = Tax(e.Value, e.Contributions ? rate : 0);
      // The three contributions share one code, set only along with their amounts; INSS and ISSQN
      // get amounts but no code.
      if (e.Contributions) taxes[tax].Code = host::TaxCode{kCsrfCode, 1};
    }
    // Matches the second 1708 row written to IMPOSTO above.
    if (e.Irrf > 0) taxes[WithheldTax::kIrrf].Code = host::TaxCode{1708, 2};
    db.Write(row);
  }

  db.Write(host::SaidaRow{7, 1, 1, 12, 501, "NFSE", "1", Date(15), 50000, {}});
  db.Write(host::SaidaRow{7, 2, 2, 12, 502, "NFSE", "1", Date(25), 8000, {}});
  // The leading 7, 1, 1 repeats the first exit's numbers, as 7, 2, 2 below does the second's.
  host::SaidaRetidoRow toPublicBody{7, 1, 1, Date(15), {}, {}};
  host::Withholdings& withheld = toPublicBody.Impostos;
  // Amounts are written out here instead of computed: 4.8% of 50000 is 2400. IRPJ carries no code,
  // while the contributions share 6190/1.
  withheld[WithheldTax::kIrpj].Amounts = host::TaxAmounts{50000, 4.8, 2400};
  withheld[WithheldTax::kPis] = {host::TaxAmounts{50000, 0.65, 325}, host::TaxCode{6190, 1}};
  withheld[WithheldTax::kCofins] = {host::TaxAmounts{50000, 3, 1500}, host::TaxCode{6190, 1}};
  withheld[WithheldTax::kCsll] = {host::TaxAmounts{50000, 1, 500}, host::TaxCode{6190, 1}};
  db.Write(toPublicBody);
  host::SaidaRetidoRow toCityHall{7, 2, 2, Date(25), {}, {}};
  toCityHall.Impostos[WithheldTax::kIssqn].Amounts = host::TaxAmounts{8000, 5, 400};
  db.Write(toCityHall);
}

}  // namespace

std::string MakeSmallDatabase(const TempFolder& folder, const std::string& name) {
  const CommandResult created = RunRetidos(folder, "init-db --db '" + name + "'");
  // EXPECT, because the ASSERT macros return without a value and can't be used in a function that
  // returns a string.
  EXPECT_EQ(created.Status, 0) << created.Err;
  // The command takes the name relative to the folder, but this connection needs the file's full
  // path; a URI serves both unchanged.
  const auto db = host::OpenConnection(host::IsServerUri(name) ? name : (folder / name).string());
  Fill(*db);
  return name;
}

TestDatabase::TestDatabase(const TempFolder& folder, fixture::Destino destino,
                           const std::string& name) {
  // For a file, schema_ stays null and only the two names are set.
  if (destino == fixture::Destino::PostgreSQL) {
    schema_ = std::make_unique<fixture::EsquemaNoServidor>(name);
    name_ = path_ = schema_->Uri();
  } else {
    name_ = name + ".db";
    path_ = (folder / name_).string();
  }
}

}  // namespace retidos::app
