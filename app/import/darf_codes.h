// The DARF codes of the federal taxes withheld on a service: a mapping file keyed by the
// service's national code and, optionally, the prestador's CNPJ, and the codes used when it has
// no line for a note.
//
// The file is text, one rule a line; "#" starts a comment, blank lines are ignored. A rule is
// five fields separated by blanks:
//
//   SERVIÇO  PRESTADOR  IMPOSTO  CÓDIGO  VARIAÇÃO
//   1706     *          IRRF     8045    2
//
// SERVIÇO is the cTribNac of the note (6 digits) or its first 4 digits (item and subitem of the
// LC 116 list); PRESTADOR a CNPJ (digits, or the alphanumeric CNPJ) or "*" for any; IMPOSTO one of
// IRRF, PIS, COFINS, CSLL; CÓDIGO and VARIAÇÃO whole numbers. A later rule for the same service,
// prestador and tax replaces an earlier one, so a file loaded after the shipped one extends and
// overrides it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "retidos/plugin/taxes.h"

namespace retidos::app {

struct DarfCode {
  int64_t Code = 0;
  int64_t Variation = 0;
};

class DarfCodes {
 public:
  // Adds the rules of the file's text; raises UsageError naming the file (as shown) and the line
  // at fault.
  void Load(const std::string& text, const std::string& shownName);

  // The rule for the tax of a note of that service and prestador: the six-digit service with the
  // prestador, the four-digit service with it, then each for any prestador. Empty when none.
  std::optional<DarfCode> Find(WithheldTax tax, const std::string& service,
                               const std::string& provider) const;

 private:
  using Key = std::tuple<std::string, std::string, WithheldTax>;  // service, prestador or "", tax
  std::map<Key, DarfCode> rules_;
};

// One row of IMPOSTO, as the defaults choose among them.
struct TaxCodeRow {
  int64_t Code = 0;
  int64_t Variation = 0;
  std::string Description;
};

// The variation of the code whose description names the rate (a percentage such as "1,5%")
// nearest to rate (ten-thousandths of a percent point); when no description of the code names a
// rate, its lowest variation. Empty when IMPOSTO has no row of the code.
std::optional<DarfCode> NearestRateVariation(const std::vector<TaxCodeRow>& rows, int64_t code,
                                             int64_t rate);

}  // namespace retidos::app
