#include "app/demo_data.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "app/deterministic_random.h"
#include "retidos/command/check_digits.h"
#include "retidos/command/schema_writer.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/rtl.h"
#include "retidos/plugin/taxes.h"

namespace retidos::app {

namespace {

constexpr int kYear = 2026;
constexpr int kFirstMonth = 7;
// The first month plus this count is passed to EncodeDate as a month, so the sum must not exceed
// 12; it is now 7 + 3 = 10.
constexpr int kMonths = 3;
constexpr uint64_t kSeed = 20260701;
// No IRRF and no PIS/COFINS/CSLL is withheld when the amount would be this or less.
constexpr double kMinimumWithholding = 10.0;
// TIPOINSCR counts the kinds of federal registration from 1: 1 CNPJ, 2 CPF.
constexpr int64_t kTipoCnpj = 1;
constexpr int64_t kTipoCpf = 2;

using Generator = DeterministicRandom;

// --- Client companies and their establishments ---

struct EstabSeed {
  const char* Name;
  const char* Nickname;
};

// Position carries meaning: the company's place in the list, from 1, is its code, and an
// establishment's place in Estabs is both its number and its CNPJ branch.
struct CompanySeed {
  const char* Name;
  const char* Root;  // the 8 digits every establishment shares
  std::vector<EstabSeed> Estabs;
  // What the company sells: services with cession of labour (INSS), or goods and services.
  bool CedesLabour;
};

const std::vector<CompanySeed>& Companies() {
  static const std::vector<CompanySeed> kCompanies = {
      {"Alfa Serviços Empresariais Ltda",
       "45723174",
       {{"Alfa Serviços Empresariais Ltda", "Matriz"},
        {"Alfa Serviços Empresariais Ltda", "Campinas"},
        {"Alfa Serviços Empresariais Ltda", "Santos"},
        {"Alfa Serviços Empresariais - Filial Sorocaba", ""}},
       false},
      {"Construtora Horizonte S.A.",
       "07526557",
       {{"Construtora Horizonte S.A.", "Belo Horizonte"},
        {"Construtora Horizonte S.A.", "Contagem"}},
       true},
      {"Vértice Tecnologia da Informação Ltda",
       "33041260",
       {{"Vértice Tecnologia da Informação Ltda", "Curitiba"}},
       false},
  };
  return kCompanies;
}

// The 4 digits of an establishment in its CNPJ. REQUIRES: 1 <= number <= 9999.
std::string Branch(int number) {
  const std::string digits = std::to_string(number);
  // Pads with zeros, so 3 gives "0003". A number of five digits would make the subtraction wrap
  // around, hence the precondition.
  return std::string(4 - digits.size(), '0') + digits;
}

// --- Suppliers and customers ---

// What a person does decides what is withheld on its documents.
enum class Profile {
  kProfessional,  // consulting, accounting, legal: IRRF 1.5%
  kLabour,        // cleaning, security, labour supply: IRRF 1%, INSS 11%
  kBroker,        // commissions and brokerage: IRRF 1.5% code 8045
  kBuilder,       // construction with cession of labour, payroll-tax regime: INSS 3.5%
  kGoods,         // goods: nothing withheld
  kIndividual,    // self-employed person: INSS 11%, ISSQN
  kCustomer,      // private company buying from the client companies
  kPublicBody,    // federal body: IRPJ with PIS/COFINS/CSLL
  kCityHall,      // municipal body: ISSQN only
};

struct PersonSeed {
  const char* Name;
  const char* State;
  Profile Kind;
  bool Simplified = false;     // simplified regime: suffers no PIS/COFINS/CSLL withholding
  bool SeparateCodes = false;  // PIS, COFINS and CSLL under their own codes, not the CSRF code
  const char* AlphanumericCnpj = nullptr;  // the 12 characters before the check digits
};

// The order matters: codes and registration numbers are drawn in list order, and PickPerson draws
// an index over the whole list, so inserting or moving an entry changes the generated data. Both
// sides, suppliers and customers, need at least one entry.
const std::vector<PersonSeed>& People() {
  using P = Profile;
  static const std::vector<PersonSeed> kPeople = {
      {"Contábil Paulista Assessoria Ltda", "SP", P::kProfessional},
      {"Moraes & Lima Advogados Associados", "SP", P::kProfessional, false, true},
      {"Consultoria Andrade Gestão Empresarial Ltda", "RJ", P::kProfessional, false, false,
       "9XKT2M4P0001"},
      {"Engenharia Serra Azul Projetos Ltda", "MG", P::kProfessional, true},
      {"Auditores Reunidos do Sul S/S", "RS", P::kProfessional, false, true},
      {"Instituto Delta de Treinamento Ltda", "PR", P::kProfessional, true},
      {"Limpeza Brilho Total Serviços Ltda", "SP", P::kLabour},
      {"Guardiã Segurança Patrimonial Ltda", "MG", P::kLabour},
      {"Conserva Bahia Serviços Gerais Ltda", "BA", P::kLabour, false, true},
      {"Mão de Obra Temporária Recife Ltda", "PE", P::kLabour},
      {"Portaria e Recepção Goiás Ltda", "GO", P::kLabour, true},
      {"Corretora Vitória Seguros Ltda", "ES", P::kBroker},
      {"Representações Comerciais Pampa Ltda", "RS", P::kBroker, true},
      {"Agência Rota Viagens e Comissões Ltda", "SC", P::kBroker},
      {"Edifica Obras e Reformas Ltda", "MG", P::kBuilder},
      {"Construções Planalto Central Ltda", "DF", P::kBuilder},
      {"Distribuidora de Papéis Ipiranga Ltda", "SP", P::kGoods},
      {"Atacado Nordeste de Materiais Ltda", "CE", P::kGoods},
      {"Informática Paraná Comércio Ltda", "PR", P::kGoods, true},
      {"Móveis Serra Gaúcha Indústria Ltda", "RS", P::kGoods},
      {"João Batista de Oliveira", "SP", P::kIndividual},
      {"Maria Aparecida dos Santos", "MG", P::kIndividual},
      {"Carlos Eduardo Ferreira", "RJ", P::kIndividual},
      {"Ana Paula Rodrigues", "PR", P::kIndividual},
      {"Francisco das Chagas Sousa", "PI", P::kIndividual},
      {"Supermercados Boa Compra S.A.", "SP", P::kCustomer},
      {"Hospital Santa Clara Ltda", "SP", P::kCustomer},
      {"Indústria Metalúrgica Vale do Aço S.A.", "MG", P::kCustomer},
      {"Transportadora Rodovia Sul Ltda", "SC", P::kCustomer},
      {"Banco Cooperativo Horizonte S.A.", "RJ", P::kCustomer},
      {"Shopping Center Paulista Ltda", "SP", P::kCustomer},
      {"Frigorífico Pantanal Ltda", "MS", P::kCustomer},
      {"Rede Escolar Saber Ltda", "PR", P::kCustomer},
      {"Usina Açucareira Piracicaba S.A.", "SP", P::kCustomer},
      {"Universidade Federal do Planalto", "DF", P::kPublicBody},
      {"Agência Nacional de Infraestrutura", "DF", P::kPublicBody},
      {"Tribunal Regional Federal da 6ª Região", "MG", P::kPublicBody},
      {"Instituto Federal de Educação do Paraná", "PR", P::kPublicBody},
      {"Prefeitura Municipal de Campinas", "SP", P::kCityHall},
      {"Prefeitura Municipal de Contagem", "MG", P::kCityHall},
  };
  return kPeople;
}

// Defined by exclusion: a new profile counts as a supplier unless it is added here.
bool IsSupplier(Profile kind) {
  return kind != Profile::kCustomer && kind != Profile::kPublicBody && kind != Profile::kCityHall;
}

// --- Tax codes ---

// The demo's codes beside the standard retention codes every new database has: what the
// companies pay on their own revenue.
struct TaxCodeSeed {
  int Code;
  int Variation;
  const char* Description;
  const char* Group;
};

const std::vector<TaxCodeSeed>& TaxCodes() {
  static const std::vector<TaxCodeSeed> kCodes = {
      {2089, 1, "IRPJ - Lucro presumido", "2.01"},
      {2372, 1, "CSLL - Lucro presumido", "2.01"},
      {8109, 1, "PIS - Faturamento", "2.01"},
      {2172, 1, "COFINS - Faturamento", "2.01"},
  };
  return kCodes;
}

// --- Postings ---

using enum WithheldTax;

// One tax on one document. The withheld amount is not stored but computed from Base and Rate in
// AmountsOf; a Code of 0 means the tax carries no code.
struct Withholding {
  bool Present = false;
  double Base = 0;
  double Rate = 0;  // percent
  int64_t Code = 0;
  int64_t Variation = 0;
};

// What a posting withholds of each tax.
struct TaxDraws {
  std::array<Withholding, kWithheldTaxes.size()> Draws{};
  Withholding& operator[](WithheldTax tax) { return Draws[static_cast<std::size_t>(tax)]; }
  const Withholding& operator[](WithheldTax tax) const {
    return Draws[static_cast<std::size_t>(tax)];
  }
};

void Withhold(TaxDraws& taxes, WithheldTax tax, double base, double rate, int64_t code = 0,
              int64_t variation = 0) {
  taxes[tax] = {true, base, rate, code, variation};
}

double Amount(double base, double rate) {
  // Rounded to cents after the percentage is applied: 1234.56 at 1.5% is 18.5184, which becomes
  // 18.52.
  return Generator::Cents(base * rate / 100);
}

// IRRF, when above the minimum.
void WithholdIncomeTax(TaxDraws& taxes, double base, double rate, int64_t code, int64_t variation) {
  // The rounded amount is compared, and strictly: 666.67 at 1.5% rounds to 10.00 and is not
  // withheld, while 1000.00 gives 15.00 and is.
  if (Amount(base, rate) > kMinimumWithholding) Withhold(taxes, kIrrf, base, rate, code, variation);
}

// PIS, COFINS and CSLL together (4.65%), when their sum is above the minimum.
void WithholdContributions(TaxDraws& taxes, double base, bool separateCodes) {
  if (Amount(base, 4.65) <= kMinimumWithholding) return;
  Withhold(taxes, kPis, base, 0.65, separateCodes ? 5979 : kCsrfCode, 1);
  Withhold(taxes, kCofins, base, 3.0, separateCodes ? 5960 : kCsrfCode, 1);
  Withhold(taxes, kCsll, base, 1.0, separateCodes ? 5987 : kCsrfCode, 1);
}

double ServiceTaxRate(Generator& random) {
  static constexpr std::array<double, 4> kRates = {2.0, 3.0, 4.0, 5.0};
  // Takes exactly one draw, with the four rates equally likely.
  return kRates[static_cast<size_t>(random.Below(static_cast<int>(kRates.size())))];
}

// What a client company withholds on a purchase from that supplier.
TaxDraws PurchaseWithholdings(const PersonSeed& supplier, double value, Generator& random) {
  TaxDraws taxes;
  // The simplified regime removes only PIS, COFINS and CSLL; IRRF, INSS and ISSQN do not look at
  // it.
  const bool contributions = !supplier.Simplified;
  switch (supplier.Kind) {
    case Profile::kProfessional:
      WithholdIncomeTax(taxes, value, 1.5, 1708, 1);
      if (contributions) WithholdContributions(taxes, value, supplier.SeparateCodes);
      // The rate is drawn only when the chance succeeds, so the number of draws used by a purchase
      // varies with its outcome.
      if (random.Chance(60)) Withhold(taxes, kIssqn, value, ServiceTaxRate(random));
      break;
    case Profile::kLabour:
      Withhold(taxes, kInss, value, 11.0);
      WithholdIncomeTax(taxes, value, 1.0, 1708, 2);
      if (contributions) WithholdContributions(taxes, value, supplier.SeparateCodes);
      if (random.Chance(50)) Withhold(taxes, kIssqn, value, ServiceTaxRate(random));
      break;
    case Profile::kBroker:
      WithholdIncomeTax(taxes, value, 1.5, 8045, 1);
      if (contributions) WithholdContributions(taxes, value, supplier.SeparateCodes);
      break;
    case Profile::kBuilder:
      // INSS falls on half the value, rounded to cents: a purchase of 1000.00 has a base of 500.00
      // and 17.50 withheld.
      Withhold(taxes, kInss, Generator::Cents(value * 0.5), 3.5);
      Withhold(taxes, kIssqn, value, ServiceTaxRate(random));
      break;
    case Profile::kIndividual:
      Withhold(taxes, kInss, value, 11.0);
      if (random.Chance(50)) Withhold(taxes, kIssqn, value, 5.0);
      break;
    default:  // goods: nothing withheld
      break;
  }
  return taxes;
}

// What a customer withholds on a sale of that client company.
TaxDraws SaleWithholdings(const CompanySeed& seller, const PersonSeed& customer, double value,
                          Generator& random) {
  TaxDraws taxes;
  if (customer.Kind == Profile::kPublicBody) {
    // A seller that cedes labour makes no draw here, because the first operand ends the test;
    // swapping the two would change the data that follows.
    const bool goods = !seller.CedesLabour && random.Chance(30);
    const int64_t code = goods ? 6147 : 6190;
    // The IRPJ rate completes the total of the code: 1.2 + 0.65 + 3 + 1 = 5.85 for goods and 4.8 +
    // 0.65 + 3 + 1 = 9.45 for services. IRPJ is given no code, since ColumnsOf passes none on for
    // it.
    Withhold(taxes, kIrpj, value, goods ? 1.2 : 4.8);
    Withhold(taxes, kPis, value, 0.65, code, 1);
    Withhold(taxes, kCofins, value, 3.0, code, 1);
    Withhold(taxes, kCsll, value, 1.0, code, 1);
  } else if (customer.Kind == Profile::kCityHall) {
    Withhold(taxes, kIssqn, value, ServiceTaxRate(random));
  } else if (random.Chance(90)) {  // the rest: a sale on which the customer withheld nothing
    if (seller.CedesLabour) Withhold(taxes, kInss, value, 11.0);
    // Rate and variation must change together: variation 2 is the 1% rate for ceded labour,
    // variation 1 the 1.5% rate for professional services.
    WithholdIncomeTax(taxes, value, seller.CedesLabour ? 1.0 : 1.5, 1708,
                      seller.CedesLabour ? 2 : 1);
    WithholdContributions(taxes, value, false);
    if (random.Chance(40)) Withhold(taxes, kIssqn, value, ServiceTaxRate(random));
  }
  return taxes;
}

// --- EFD-Reinf fields ---
// Derived from the person and the posting's key, never drawn, so that the amounts and dates of
// the demo stay what they were before these fields existed.

// What a supplier's service is for EFD-Reinf: the natureza de rendimento of its IRRF and CSRF
// (Tabela 01) and, for a cession of labour, the INSS service type (Tabela 06).
struct ReinfService {
  std::string_view NameStart;
  int64_t Natureza;
  int64_t ServiceType;  // 0: no INSS service type
};

constexpr int64_t kConsultancy = 15008;  // assessoria e consultoria técnica
constexpr int64_t kCommissions = 15052;  // demais comissões e corretagens
constexpr int64_t kConstruction = 100000003;

constexpr std::array<ReinfService, 10> kServices = {{
    {"Moraes & Lima Advogados", 15004, 0},         // advocacia
    {"Contábil Paulista", 15015, 0},               // contabilidade
    {"Auditores Reunidos", 15010, 0},              // auditoria
    {"Instituto Delta de Treinamento", 15020, 0},  // ensino e treinamento
    {"Engenharia Serra Azul", 15019, 0},           // engenharia
    {"Limpeza Brilho Total", 15043, 100000001},    // limpeza
    {"Guardiã Segurança", 15045, 100000002},       // segurança e vigilância
    {"Conserva Bahia", 15044, 100000001},          // conservação
    {"Mão de Obra Temporária", 15046, 100000031},  // locação de mão de obra, trabalho temporário
    {"Portaria e Recepção", 15046, 100000025},     // locação de mão de obra, portaria
}};

ReinfService ServiceOf(const PersonSeed& supplier) {
  for (const ReinfService& service : kServices) {
    if (std::string_view(supplier.Name).starts_with(service.NameStart)) return service;
  }
  if (supplier.Kind == Profile::kBroker) return {"", kCommissions, 0};
  if (supplier.Kind == Profile::kBuilder) return {"", 0, kConstruction};
  return {"", kConsultancy, 0};
}

// A construction work's CNO (12 digits), one per company.
std::string WorkRegistration(int64_t company) {
  return "9001" + std::to_string(10000000 + company * 1234567);
}

// The payment of a posting: 0 to 6 days after it, so that a posting late in a month is now and
// then paid in the next.
TSQLDate PaymentOf(TDateTime posted, int64_t key) {
  return TSQLDate{posted + static_cast<double>(2 * (key % 4))};
}

// The EFD-Reinf fields of an entry: the natureza and payment of IRRF and CSRF, and the service
// data of INSS (a builder's INSS at 3,5% is the CPRB rate, on a total contract work).
void FillReinfFields(host::EntradaRetidoRow& row, const PersonSeed& supplier, TDateTime posted) {
  const ReinfService service = ServiceOf(supplier);
  const host::Withholdings& taxes = row.Impostos;
  if (taxes[kIrrf].Amounts || taxes[kPis].Amounts || taxes[kCofins].Amounts ||
      taxes[kCsll].Amounts) {
    row.NaturezaRendimento = service.Natureza;
    row.DataPagamento = PaymentOf(posted, row.ChaveLctoFisEntRetido);
  }
  if (!taxes[kInss].Amounts || service.ServiceType == 0) return;
  const bool builder = supplier.Kind == Profile::kBuilder;
  row.Servico = {service.ServiceType, builder ? 1 : 0,
                 builder ? std::optional(WorkRegistration(row.CodigoEmpresa)) : std::nullopt,
                 builder ? 1 : 0};
}

// The taxpayer's profile of each demo company: legal entity in general, bookkeeping kept.
host::ReinfContribuinteRow ProfileOf(int64_t company) {
  return {company,
          "99",
          1,
          0,
          0,
          0,
          "Helena Prado",
          host::CompleteCpf("52998224" + std::to_string(company)),
          "1133334444",
          "fiscal@escritorio-prado.example",
          "2026-07"};
}

// --- Rows ---

std::optional<host::TaxAmounts> AmountsOf(const Withholding& tax) {
  // An absent tax gives no value at all, which keeps it distinct from a tax of zero.
  if (!tax.Present) return std::nullopt;
  return host::TaxAmounts{tax.Base, tax.Rate, Amount(tax.Base, tax.Rate)};
}

std::optional<host::TaxCode> CodeOf(const Withholding& tax) {
  // INSS, ISSQN and IRPJ are recorded with code 0, so a present tax can still have no code.
  if (!tax.Present || tax.Code == 0) return std::nullopt;
  return host::TaxCode{tax.Code, tax.Variation};
}

// The tax columns of a posting row.
host::Withholdings ColumnsOf(const TaxDraws& taxes) {
  host::Withholdings columns;
  for (const WithheldTaxColumns& tax : kWithheldTaxes) {
    columns[tax.Tax] = {AmountsOf(taxes[tax.Tax]), CodeOf(taxes[tax.Tax])};
  }
  return columns;
}

// --- Writer ---

class DemoWriter {
 public:
  explicit DemoWriter(TzSQLConnection& connection) : db_(connection), random_(kSeed) {}

  void Write() {
    WriteCompanies();
    // Must come before the movement, which looks up person codes in codes_ and would otherwise
    // index an empty vector.
    WritePeople();
    WriteTaxCodes();
    for (size_t company = 0; company < Companies().size(); ++company) WriteMovement(company);
  }

 private:
  void WriteCompanies() {
    int64_t code = 0;
    for (const CompanySeed& seed : Companies()) {
      ++code;
      const std::string root(seed.Root);
      db_.Write(host::EmpresaRow{code, seed.Name, kTipoCnpj, host::CompleteCnpj(root + Branch(1))});
      db_.Write(ProfileOf(code));
      for (size_t i = 0; i < seed.Estabs.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        db_.Write(host::EstabRow{code, number, seed.Estabs[i].Name, seed.Estabs[i].Nickname,
                                 kTipoCnpj, host::CompleteCnpj(root + Branch(number))});
      }
    }
  }

  void WritePeople() {
    int64_t code = 100;
    for (const PersonSeed& seed : People()) {
      const bool individual = seed.Kind == Profile::kIndividual;
      const bool publicBody = seed.Kind == Profile::kPublicBody || seed.Kind == Profile::kCityHall;
      // An individual takes 9 drawn digits and a company 8 plus the branch "0001"; the check
      // digits are added by CompleteCpf or CompleteCnpj.
      const std::string drawn = individual ? host::CompleteCpf(random_.Digits(9))
                                           : host::CompleteCnpj(random_.Digits(8) + Branch(1));
      // An alphanumeric CNPJ takes the place of the drawn number; the draw is made all the same,
      // so that the rest of the data stays as it was.
      const std::string number =
          seed.AlphanumericCnpj != nullptr ? host::CompleteCnpj(seed.AlphanumericCnpj) : drawn;
      // Individuals and public bodies have no state registration and make no draw for it; the
      // others get 9 to 12 digits, the length being drawn before the digits.
      const std::string stateRegistration =
          individual || publicBody ? std::string() : random_.Digits(9 + random_.Below(4));
      db_.Write(host::PessoaRow{code, seed.Name, seed.State, individual ? kTipoCpf : kTipoCnpj,
                                number, stateRegistration});
      // Pushed once per person, so that codes_[i] belongs to People()[i].
      codes_.push_back(code);
      // Codes rise by 1 to 3, which leaves gaps but no duplicates; a person's code cannot be
      // computed from its position.
      code += 1 + random_.Below(3);
    }
  }

  void WriteTaxCodes() {
    for (const TaxCodeSeed& seed : TaxCodes()) {
      db_.Write(host::ImpostoRow{seed.Code, seed.Variation, seed.Description, seed.Group});
    }
  }

  // A person of the wanted side (suppliers or customers), at random.
  size_t PickPerson(bool supplier) {
    // Draws again until the person is on the wanted side, which keeps the choice even within that
    // side. It would loop forever if People() had nobody there.
    for (;;) {
      const auto index = static_cast<size_t>(random_.Below(static_cast<int>(People().size())));
      if (IsSupplier(People()[index].Kind) == supplier) return index;
    }
  }

  TDateTime DayOf(int monthOffset) {
    // Days stop at 28, so the date exists in whatever month is given.
    return EncodeDate(kYear, kFirstMonth + monthOffset, 1 + random_.Below(28));
  }

  void WriteMovement(size_t company) {
    const CompanySeed& seed = Companies()[company];
    const auto code = static_cast<int64_t>(company + 1);
    // Months are the outer loop, so a company's keys rise from month to month across all its
    // establishments.
    for (int month = 0; month < kMonths; ++month) {
      for (size_t estab = 0; estab < seed.Estabs.size(); ++estab) {
        const auto estabCode = static_cast<int64_t>(estab + 1);
        // The count is drawn once, when the loop starts: 4 to 7 entries, and below 3 to 5 exits,
        // for each establishment and month.
        for (int i = 4 + random_.Below(4); i > 0; --i) WriteEntry(code, estabCode, month);
        for (int i = 3 + random_.Below(3); i > 0; --i) WriteExit(seed, code, estabCode, month);
      }
    }
  }

  void WriteEntry(int64_t company, int64_t estab, int month) {
    const size_t person = PickPerson(true);
    const bool goods = People()[person].Kind == Profile::kGoods;
    const double value = random_.Amount(150, goods ? 25000 : 60000);
    const TDateTime posted = DayOf(month);
    host::EntradaRetidoRow row{company,
                               ++entryKeys_[static_cast<size_t>(company)],
                               estab,
                               codes_[person],
                               1000 + random_.Below(90000),
                               goods ? "NFE" : "NFSE",
                               goods ? "1" : "A",
                               TSQLDate{posted},
                               TSQLDate{posted - random_.Below(6)},
                               value,
                               {},
                               {},
                               {},
                               {}};
    row.Impostos = ColumnsOf(PurchaseWithholdings(People()[person], value, random_));
    FillReinfFields(row, People()[person], posted);
    db_.Write(row);
  }

  void WriteExit(const CompanySeed& seller, int64_t company, int64_t estab, int month) {
    const size_t person = PickPerson(false);
    const double value = random_.Amount(800, 90000);
    const TDateTime posted = DayOf(month);
    const int64_t key = ++exitKeys_[static_cast<size_t>(company)];
    db_.Write(host::SaidaRow{company, key, estab, codes_[person], 5000 + key, "NFSE", "1",
                             TSQLDate{posted}, value, TSQLDate{posted}});
    if (random_.Chance(10)) return;  // a sale with no withholding record at all
    host::SaidaRetidoRow row{company,
                             key,
                             estab,
                             TSQLDate{posted},
                             ColumnsOf(SaleWithholdings(seller, People()[person], value, random_)),
                             {}};
    // The construction company's INSS on its sales: a partial contract work.
    if (row.Impostos[kInss].Amounts) row.Servico = {kConstruction, 2, WorkRegistration(company), 0};
    db_.Write(row);
  }

  host::SchemaWriter db_;
  Generator random_;
  std::vector<int64_t> codes_;  // PESSOA codes, by position in People()
  // Indexed directly by company code, which starts at 1: slot 0 stays idle and codes 1 to 3 fit. A
  // fourth company needs a larger array here and in exitKeys_.
  std::array<int64_t, 4> entryKeys_{};
  std::array<int64_t, 4> exitKeys_{};
};

std::string PtBrDate(int year, int month, int day) {
  char text[16];
  // The remainders limit the digits of each part, so the text fits the buffer whatever numbers are
  // passed.
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", day % 100, month % 100, year % 10000);
  return text;
}

}  // namespace

void WriteDemoData(TzSQLConnection& connection) {
  connection.Begin();
  try {
    DemoWriter(connection).Write();
    // Inside the try block, so a failed commit is rolled back too. The rethrow lets
    // InitializeDatabase remove a file it has just created.
    connection.Commit();
  } catch (...) {
    connection.Rollback();
    throw;
  }
}

std::vector<std::string> DemoPeriodEdits() {
  int year = 0, month = 0, day = 0;
  // The last day is found as the day before the first of the month after the period: 01/10/2026
  // less one day is 30/09/2026, with no table of month lengths.
  DecodeDate(EncodeDate(kYear, kFirstMonth + kMonths, 1) - 1, year, month, day);
  return {"pDataInicial=" + PtBrDate(kYear, kFirstMonth, 1),
          "pDataFinal=" + PtBrDate(year, month, day)};
}

}  // namespace retidos::app
