// What the books hold for one company and month, as the EFD-Reinf events that declare it, and
// what they lack for them: read from EMPRESA, ESTAB, PESSOA, the withheld entries and exits and
// REINFCONTRIBUINTE. R-2010 and R-2020 take the month of the note's issue (of the posting when
// NULL), R-4010 and R-4020 the month of the payment (DATAPAGAMENTO). INSS withheld from
// individuals is not in R-2010/R-2020 (the layout declares services of companies only).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/reinf/reinf_events.h"
#include "retidos/command/connection.h"

namespace retidos::app::reinf {

// AAAA-MM and its bounds.
struct ReinfMonth {
  int Year = 0;
  int Month = 0;
  // "AAAA-MM".
  std::string Text() const;
};

// Reads "MM/AAAA"; raises UsageError naming the text otherwise.
ReinfMonth ParseMonth(const std::string& text);

// One thing the books lack for an event, or that a schema refuses: what the listing shows.
struct Refusal {
  int Company = 0;
  std::string Movement;  // "entrada", "saída", or empty for the company itself
  std::string Posting;   // the posting's key, empty for the company
  std::string Person;    // "77 Nome", empty for the company
  std::string Field;     // the column or the event's element at fault
  std::string Problem;
};

// The line the listing prints for a refusal.
std::string RefusalLine(const Refusal& refusal);

struct BooksOptions {
  // Take the posting date as dtFG when DATAPAGAMENTO is NULL (else such a posting is refused).
  bool PostingDateForPayment = false;
};

struct CompanyMonth {
  int Company = 0;
  std::string Root;      // 8 digits; zeros when the company has no CNPJ
  bool HasCnpj = false;  // false: the company is refused for it
  std::string Period;    // AAAA-MM
  std::optional<TaxpayerProfile> Profile;
  std::vector<ServiceEvent> Taken;        // R-2010
  std::vector<ServiceEvent> Provided;     // R-2020
  std::vector<PaymentEvent> ToPersons;    // R-4010
  std::vector<PaymentEvent> ToCompanies;  // R-4020
  int PostingDatesUsed = 0;               // payments dated by the posting (the option)
};

// The company's month; what it lacks goes to refusals. The events' headers hold the period and
// root, not yet their ids. REQUIRES: the columns of the EFD-Reinf fields and REINFCONTRIBUINTE.
CompanyMonth ReadCompanyMonth(TzSQLConnection& connection, int company, const ReinfMonth& month,
                              const BooksOptions& options, std::vector<Refusal>& refusals);

}  // namespace retidos::app::reinf
