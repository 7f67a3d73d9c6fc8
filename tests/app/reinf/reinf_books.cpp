/*
 * Fills an empty database with the books that the reinf command is tested on. The schema is
 * created first; then the company, its establishments, the persons, the taxpayer's profile and the
 * entries and exit with their withheld taxes are written in one transaction. Small helpers start
 * an entry from its key and gross value and turn a base and a percentage into an amount. The
 * command's tests rely on these keys and values: they change rows by key and count the events that
 * come out.
 */
#include "tests/app/reinf/reinf_books.h"

#include "retidos/command/connection.h"
#include "retidos/command/schema.h"
#include "retidos/command/schema_writer.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app::reinf {

namespace {

constexpr int64_t kCleaningService = 100000003;  // Tabela 06: limpeza, conservação ou zeladoria
constexpr int64_t kServicesOfCompanies = 17001;  // Tabela 01
constexpr int64_t kWorkOfPerson = 10001;         // Tabela 01

TSQLDate July(int day) {
  return {EncodeDate(2026, 7, day)};
}

// The key sets the note's number and dates: entry 3 is note 103, issued on 4 July, posted on 5
// July and paid on 13 July. A key above 21 would put the payment past the end of the month. The
// caller adds the taxes.
host::EntradaRetidoRow Entry(int64_t key, int64_t establishment, int64_t person, double value) {
  host::EntradaRetidoRow row;
  row.CodigoEmpresa = 1;
  row.ChaveLctoFisEntRetido = key;
  row.CodigoEstab = establishment;
  row.CodigoPessoa = person;
  row.NumeroNF = 100 + key;
  row.SerieNF = "1";
  row.DataLctoFis = July(static_cast<int>(key) + 2);
  row.DataEmissao = July(static_cast<int>(key) + 1);
  row.DataPagamento = July(static_cast<int>(key) + 10);
  row.ValorContabil = value;
  return row;
}

// The rate is a percentage, so 10000 at 0.65 gives 65. The amount is not rounded.
host::TaxAmounts Rate(double base, double rate) {
  return {base, rate, base * rate / 100};
}

void WriteEntries(host::SchemaWriter& writer) {
  host::EntradaRetidoRow services = Entry(1, 1, 10, 10000);
  services.Impostos[WithheldTax::kInss].Amounts = Rate(10000, 11);
  services.Impostos[WithheldTax::kIrrf].Amounts = Rate(10000, 1);
  services.Impostos[WithheldTax::kIrrf].Code = host::TaxCode{1708, 1};
  services.Impostos[WithheldTax::kPis].Amounts = Rate(10000, 0.65);
  services.Impostos[WithheldTax::kCofins].Amounts = Rate(10000, 3);
  services.Impostos[WithheldTax::kCsll].Amounts = Rate(10000, 1);
  // One code on the three contributions means they were withheld together, here 65 + 300 + 100 =
  // 465; entry 4 has a different code for each.
  services.Impostos[WithheldTax::kPis].Code = services.Impostos[WithheldTax::kCofins].Code =
      services.Impostos[WithheldTax::kCsll].Code = host::TaxCode{5952, 1};
  services.NaturezaRendimento = kServicesOfCompanies;
  services.Servico.TipoServicoInss = kCleaningService;
  writer.Write(services);

  // Same establishment and supplier as entry 1, so the two go into one R-2010 with 1100 + 550 =
  // 1650 of INSS. No income tax is withheld, so there is no nature of income.
  host::EntradaRetidoRow second = Entry(2, 1, 10, 5000);
  second.Impostos[WithheldTax::kInss].Amounts = Rate(5000, 11);
  second.Servico.TipoServicoInss = kCleaningService;
  writer.Write(second);

  host::EntradaRetidoRow person = Entry(3, 2, 11, 3000);
  person.Impostos[WithheldTax::kIrrf].Amounts = Rate(3000, 1.5);
  person.Impostos[WithheldTax::kIrrf].Code = host::TaxCode{588, 1};
  person.NaturezaRendimento = kWorkOfPerson;
  writer.Write(person);

  host::EntradaRetidoRow apart = Entry(4, 2, 13, 2000);
  apart.Impostos[WithheldTax::kIrrf].Amounts = Rate(2000, 1.5);
  apart.Impostos[WithheldTax::kIrrf].Code = host::TaxCode{1708, 1};
  apart.Impostos[WithheldTax::kPis].Amounts = Rate(2000, 0.65);
  apart.Impostos[WithheldTax::kPis].Code = host::TaxCode{5979, 1};
  apart.Impostos[WithheldTax::kCofins].Amounts = Rate(2000, 3);
  apart.Impostos[WithheldTax::kCofins].Code = host::TaxCode{5960, 1};
  apart.Impostos[WithheldTax::kCsll].Amounts = Rate(2000, 1);
  apart.Impostos[WithheldTax::kCsll].Code = host::TaxCode{5987, 1};
  apart.NaturezaRendimento = kServicesOfCompanies;
  writer.Write(apart);

  host::EntradaRetidoRow other = Entry(6, 2, 14, 1500);  // a second beneficiary of establishment 2
  other.Impostos[WithheldTax::kIrrf].Amounts = Rate(1500, 1.5);
  other.Impostos[WithheldTax::kIrrf].Code = host::TaxCode{1708, 1};
  other.NaturezaRendimento = kServicesOfCompanies;
  writer.Write(other);

  // Same supplier again, but for a construction work, marked by the 1 and the CNO after it. That
  // makes a second R-2010, with 880 of INSS.
  host::EntradaRetidoRow work = Entry(5, 1, 10, 8000);
  work.Impostos[WithheldTax::kInss].Amounts = Rate(8000, 11);
  work.Servico = {kCleaningService, 1, "123456789012", 0};
  writer.Write(work);
}

void WriteExit(host::SchemaWriter& writer) {
  host::SaidaRow exit;
  exit.CodigoEmpresa = 1;
  exit.ChaveLctoFisSai = 1;
  exit.CodigoEstab = 1;
  exit.CodigoPessoa = 12;
  exit.NumeroNF = 501;
  exit.SerieNF = "A";
  exit.DataLctoFis = July(15);
  exit.DataEmissao = July(14);
  exit.ValorContabil = 20000;
  writer.Write(exit);
  // The taxes are in a row of their own, tied to the exit above by company and key, so both rows
  // must keep the same values there.
  host::SaidaRetidoRow withheld;
  withheld.CodigoEmpresa = 1;
  withheld.ChaveLctoFisSai = 1;
  withheld.CodigoEstab = 1;
  withheld.DataLctoFis = July(15);
  withheld.Impostos[WithheldTax::kInss].Amounts = Rate(20000, 11);
  withheld.Servico.TipoServicoInss = kCleaningService;
  writer.Write(withheld);
}

}  // namespace

void WriteReinfBooks(const std::string& path) {
  const auto db = host::OpenConnection(path, true);
  host::CreateSchema(*db);
  host::SchemaWriter writer(*db);
  db->Begin();
  writer.Write(host::EmpresaRow{1, "Alfa Servicos Ltda", 1, "11.222.333/0001-81"});
  writer.Write(host::EstabRow{1, 1, "Matriz", "Matriz", 1, "11222333000181"});
  writer.Write(host::EstabRow{1, 2, "Filial", "Filial", 1, "11222333000262"});
  // Registrations are written both with punctuation and without it, so the command meets either
  // form. The 1 before the number goes with a CNPJ and the 2 with a CPF.
  writer.Write(host::PessoaRow{10, "Limpeza Beta Ltda", "SP", 1, "12.345.678/0001-95", ""});
  writer.Write(host::PessoaRow{11, "Joana Silva", "SP", 2, "123.456.789-09", ""});
  writer.Write(host::PessoaRow{12, "Cliente Gama SA", "RJ", 1, "98765432000110", ""});
  writer.Write(host::PessoaRow{13, "Consultoria Delta Ltda", "PR", 1, "44555666000177", ""});
  writer.Write(host::PessoaRow{14, "Engenharia Epsilon Ltda", "MG", 1, "11444777000161", ""});
  writer.Write(host::ReinfContribuinteRow{1, "99", 1, 0, 0, 0, "Maria Contadora", "12345678909",
                                          "1133334444", "maria@example.com", "2026-01"});
  WriteEntries(writer);
  WriteExit(writer);
  db->Commit();
}

}  // namespace retidos::app::reinf
