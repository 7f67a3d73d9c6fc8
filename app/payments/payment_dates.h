// The payment dates a payments file gives, matched with the entry postings of the books: each
// line must name exactly one entry (the person's CNPJ/CPF, the document's number and, when
// given, its series) of the chosen companies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/payments/payment_file.h"
#include "retidos/command/connection.h"

namespace retidos::app {

struct PaymentDatesOptions {
  std::string CompanyCondition;  // CompanySelection's condition on CODIGOEMPRESA
  bool Replace = false;          // a date that differs from the posting's replaces it
};

// A posting whose payment date the file sets.
struct PaymentUpdate {
  int64_t Company = 0;
  int64_t Posting = 0;
  TDateTime Date = 0;
  bool Replaces = false;  // the posting had another date
};

struct PaymentPlan {
  std::vector<PaymentUpdate> Updates;
  int Unchanged = 0;                  // lines giving the date the posting has (or had earlier)
  std::vector<std::string> Refusals;  // one per refused line: where, what it holds, why
};

// What the lines would do to the books, read in one pass over the postings of the numbers the
// file names. Changes nothing. shownName names the file in the refusals.
PaymentPlan PlanPayments(TzSQLConnection& connection, const std::vector<PaymentLine>& lines,
                         const std::string& shownName, const PaymentDatesOptions& options);

// Writes the plan's dates. REQUIRES: a transaction open.
void ApplyPayments(TzSQLConnection& connection, const PaymentPlan& plan);

}  // namespace retidos::app
