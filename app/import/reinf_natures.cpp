/*
 * Fills a map from service code to its natureza and INSS service type, and answers lookups from
 * it. Load adds to the rules already there, so a later file overrides an earlier one key by key.
 * Each field is checked before it is converted.
 */
#include "app/import/reinf_natures.h"

#include "app/import/rule_file.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

// "-", or a number of exactly that many digits.
bool IsCode(const std::string& text, size_t digits) {
  return text == "-" ||
         (text.size() == digits && text.find_first_not_of("0123456789") == std::string::npos);
}

// Relies on IsCode having passed the text: stoll would raise its own exception on a word without
// digits, and 9 digits always fit.
std::optional<int64_t> CodeOf(const std::string& text) {
  if (text == "-") return std::nullopt;
  return std::stoll(text);
}

}  // namespace

void ReinfNatures::Load(const std::string& text, const std::string& shownName) {
  for (const RuleLine& line : RuleLines(text)) {
    const std::vector<std::string>& words = line.Fields;
    const auto fail = [&](const std::string& why) {
      RefuseRule("naturezas", shownName, line, why);
    };
    if (words.size() != 3) fail("esperados serviço, natureza e serviço do INSS");
    if (!IsServiceCode(words[0])) {
      fail("serviço de 4 ou 6 dígitos esperado: " + host::Echoed(words[0]));
    }
    if (!IsCode(words[1], 5)) {
      fail("natureza de rendimento de 5 dígitos ou - esperada: " + host::Echoed(words[1]));
    }
    if (!IsCode(words[2], 9)) {
      fail("tipo de serviço do INSS de 9 dígitos ou - esperado: " + host::Echoed(words[2]));
    }
    rules_[words[0]] = ReinfNature{CodeOf(words[1]), CodeOf(words[2])};
  }
}

ReinfNature ReinfNatures::Find(const std::string& service) const {
  // The full code goes first so that a six-digit rule wins over its item's: 071002 tries "071002",
  // then "0710".
  for (const std::string& key : {service, service.substr(0, 4)}) {
    if (key.size() < 4) continue;
    if (const auto rule = rules_.find(key); rule != rules_.end()) return rule->second;
  }
  return {};
}

}  // namespace retidos::app
