// The EFD-Reinf events the command writes, as plain values: what the books give for one
// company and month, before any XML. Amounts are whole cents.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace retidos::app::reinf {

// The events this program writes, in the order a month's batches send them.
enum class EventKind { R1000, R2010, R2020, R4010, R4020, R2099, R4099 };

inline constexpr std::array kEventKinds{EventKind::R1000, EventKind::R2010, EventKind::R2020,
                                        EventKind::R4010, EventKind::R4020, EventKind::R2099,
                                        EventKind::R4099};

// "R-2010".
std::string EventName(EventKind kind);
// The event of a name ("R-2010", "r-2010" or "2010"); empty for another text.
std::optional<EventKind> EventKindNamed(std::string_view name);

// What every event says of itself and its taxpayer.
struct EventHeader {
  std::string Id;                      // ID + tpInsc + root of 14 + timestamp + sequence
  std::string Period;                  // perApur, AAAA-MM (empty for R-1000)
  std::string TaxpayerRoot;            // the 8 digits of the company's CNPJ root
  int Environment = 2;                 // tpAmb: 1 produção, 2 produção restrita
  std::optional<std::string> Receipt;  // nrRecibo of the event rectified (indRetif 2)
};

// R-1000: the taxpayer's profile (REINFCONTRIBUINTE).
struct TaxpayerProfile {
  std::string ValidFrom;  // AAAA-MM
  std::string ClassTrib;
  int IndEscrituracao = 0;
  int IndDesoneracao = 0;
  int IndAcordoIsenMulta = 0;
  std::optional<int> IndSitPj;
  std::string ContactName;
  std::string ContactCpf;
  std::string ContactPhone;
  std::string ContactEmail;
};

// One service type of a note of R-2010/R-2020.
struct ServiceType {
  int64_t Code = 0;  // Tabela 06, 9 digits
  int64_t BaseCents = 0;
  int64_t RetentionCents = 0;
};

struct ServiceNote {
  std::string Series;
  std::string Number;
  std::string IssueDate;  // AAAA-MM-DD
  int64_t GrossCents = 0;
  std::vector<ServiceType> Services;
};

// R-2010 (services taken, the counterpart the provider) or R-2020 (services provided, the
// counterpart the taker): one establishment or work and one counterpart.
struct ServiceEvent {
  EventHeader Header;
  int EstablishmentKind = 1;  // 1 CNPJ, 4 CNO
  std::string Establishment;  // 14 digits, or the 12 of a CNO
  int IndObra = 0;
  std::string CounterpartCnpj;
  int IndCprb = 0;
  std::vector<ServiceNote> Notes;
};

// One payment of R-4010/R-4020 (infoPgto), with its natureza de rendimento.
struct Payment {
  int Nature = 0;    // natRend, 5 digits
  std::string Date;  // dtFG, AAAA-MM-DD
  int64_t GrossCents = 0;
  int64_t IrBaseCents = 0;
  int64_t IrCents = 0;
  // 5952: the three contributions withheld together (vlrAgreg).
  int64_t AggregateBaseCents = 0;
  int64_t AggregateCents = 0;
  // 5987, 5960, 5979: CSLL, COFINS and PIS apart.
  int64_t CsllBaseCents = 0;
  int64_t CsllCents = 0;
  int64_t CofinsBaseCents = 0;
  int64_t CofinsCents = 0;
  int64_t PisBaseCents = 0;
  int64_t PisCents = 0;
};

// R-4010 (beneficiary CPF) or R-4020 (beneficiary CNPJ): one establishment and beneficiary.
struct PaymentEvent {
  EventHeader Header;
  std::string Establishment;  // 14 digits
  std::string Beneficiary;    // CPF or CNPJ
  std::vector<Payment> Payments;
};

// R-2099 (which of the 2000 events the month had) or R-4099 (the 4000 closing).
struct ClosingEvent {
  EventHeader Header;
  bool ServicesTaken = false;     // evtServTm
  bool ServicesProvided = false;  // evtServPr
};

}  // namespace retidos::app::reinf
