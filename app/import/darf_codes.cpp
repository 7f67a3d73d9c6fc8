/*
 * Resolves the DARF code and variation of a withheld tax in two ways. Load turns the lines of a
 * mapping text into a map keyed by service, prestador and tax, and Find searches that map from the
 * most specific key to the most general. NearestRateVariation uses no loaded rule: it picks among
 * the rows its caller passes, by the percentage written in each description. Successive calls of
 * Load fill the same map, so their order decides which rule wins.
 */
#include "app/import/darf_codes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "app/import/decimal_text.h"
#include "app/import/rule_file.h"
#include "retidos/command/check_digits.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

constexpr int kRatePlaces = 4;

// The tax of that name among those a DARF code pays (IRRF, PIS, COFINS, CSLL).
std::optional<WithheldTax> TaxNamed(const std::string& name) {
  // A row with an empty Code is passed over, so Load refuses its name just as it does an unknown
  // one.
  for (const WithheldTaxColumns& tax : kWithheldTaxes) {
    if (tax.Name == name && !tax.Code.empty()) return tax.Tax;
  }
  return std::nullopt;
}

// Zero to 999999, digits only; the upper bound is tighter than the 13 digits ScaledDecimal admits.
std::optional<int64_t> WholeNumber(const std::string& text) {
  const std::optional<int64_t> value = ScaledDecimal(text, 0);
  if (!value || text.find('.') != std::string::npos || *value > 999999) return std::nullopt;
  return value;
}

// The percentage a description names ("... (1,5%)"), in ten-thousandths: the digits and decimal
// comma just before its first "%". Empty when none.
std::optional<int64_t> NamedRate(const std::string& description) {
  const size_t percent = description.find('%');
  if (percent == std::string::npos) return std::nullopt;
  size_t end = percent;
  while (end > 0 && description[end - 1] == ' ') --end;
  // Walking back from the sign, "(1,5%)" gives "1,5", then "1.5", then 15000. With no digits there
  // the number is empty, and ScaledDecimal refuses it.
  size_t first = end;
  while (first > 0 && (std::isdigit(static_cast<unsigned char>(description[first - 1])) ||
                       description[first - 1] == ',')) {
    --first;
  }
  std::string number = description.substr(first, end - first);
  std::replace(number.begin(), number.end(), ',', '.');
  return ScaledDecimal(number, kRatePlaces);
}

}  // namespace

void DarfCodes::Load(const std::string& text, const std::string& shownName) {
  for (const RuleLine& line : RuleLines(text)) {
    const std::vector<std::string>& words = line.Fields;
    const auto fail = [&](const std::string& why) { RefuseRule("códigos", shownName, line, why); };
    if (words.size() != 5) fail("esperados serviço, prestador, imposto, código e variação");
    if (!IsServiceCode(words[0])) {
      fail("serviço de 4 ou 6 dígitos esperado: " + host::Echoed(words[0]));
    }
    const std::optional<WithheldTax> tax = TaxNamed(words[2]);
    if (!tax) fail("imposto IRRF, PIS, COFINS ou CSLL esperado: " + host::Echoed(words[2]));
    const std::optional<int64_t> code = WholeNumber(words[3]);
    const std::optional<int64_t> variation = WholeNumber(words[4]);
    if (!code || !variation) fail("código e variação devem ser números inteiros");
    // "*" is stored as an empty prestador, the key Find tries last.
    const std::string provider = words[1] == "*" ? std::string() : host::RegistrationKey(words[1]);
    rules_[Key{words[0], provider, *tax}] = DarfCode{*code, *variation};
  }
}

std::optional<DarfCode> DarfCodes::Find(WithheldTax tax, const std::string& service,
                                        const std::string& provider) const {
  const std::string item = service.substr(0, 4);
  // The prestador is the outer loop, so its four-digit rule beats a six-digit rule for any
  // prestador: 170601 is tried as 170601 and 1706 with the prestador, then as both without it.
  for (const std::string& who : {host::RegistrationKey(provider), std::string()}) {
    for (const std::string& key : {service, item}) {
      if (key.empty()) continue;
      const auto rule = rules_.find(Key{key, who, tax});
      if (rule != rules_.end()) return rule->second;
    }
  }
  return std::nullopt;
}

std::optional<DarfCode> NearestRateVariation(const std::vector<TaxCodeRow>& rows, int64_t code,
                                             int64_t rate) {
  std::optional<DarfCode> nearest;
  std::optional<DarfCode> lowest;
  int64_t distance = std::numeric_limits<int64_t>::max();
  for (const TaxCodeRow& row : rows) {
    if (row.Code != code) continue;
    if (!lowest || row.Variation < lowest->Variation) lowest = DarfCode{row.Code, row.Variation};
    const std::optional<int64_t> named = NamedRate(row.Description);
    // Strictly less keeps the earlier row on a tie. For a rate of 12000, rows naming 1% and 1,5%
    // lie 2000 and 3000 away, so 1% is kept.
    if (named && std::llabs(*named - rate) < distance) {
      distance = std::llabs(*named - rate);
      nearest = DarfCode{row.Code, row.Variation};
    }
  }
  return nearest ? nearest : lowest;
}

}  // namespace retidos::app
