// What EFD-Reinf calls a note's service: the natureza de rendimento of its IRRF and CSRF
// (Tabela 01, 5 digits) and the INSS service type of a cession of labour (Tabela 06, 9 digits),
// from a mapping file keyed by the service's national code.
//
// The file is of the kind of the DARF codes' (rule_file.h), a rule being three fields:
//
//   SERVIÇO  NATUREZA  SERVIÇO-INSS
//   0710     15043     100000001
//   1701     15008     -
//
// SERVIÇO is the cTribNac (6 digits) or its first 4 (item and subitem of the LC 116 list);
// NATUREZA 5 digits and SERVIÇO-INSS 9 digits, or "-" where the service has none. A later rule
// for the same service replaces an earlier one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace retidos::app {

struct ReinfNature {
  std::optional<int64_t> Natureza;     // NATUREZARENDIMENTO
  std::optional<int64_t> ServiceType;  // TIPOSERVICOINSS
};

class ReinfNatures {
 public:
  // Adds the rules of the file's text; raises UsageError naming the file (as shown) and the line
  // at fault.
  void Load(const std::string& text, const std::string& shownName);

  // The rule of the six-digit service, else of its first four digits; empty fields when none.
  ReinfNature Find(const std::string& service) const;

 private:
  std::map<std::string, ReinfNature> rules_;  // by service, 4 or 6 digits
};

}  // namespace retidos::app
