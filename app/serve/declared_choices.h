// The choices the page's controls offer for each parameter, as the report declares them (a
// select's options, a check's 0 or 1, digits each an option). The page can send nothing else, so
// a value outside them is a forged request; the command's screen takes any text as an edit and
// leaves its meaning to the report.
#pragma once

#include <string>
#include <vector>

#include "retidos/command/report_declarations.h"

namespace retidos::app {

class DeclaredChoices {
 public:
  // REQUIRES: layout is a report's layout (its declarations are checked once, here).
  explicit DeclaredChoices(const host::LayoutFile& layout);

  // "Valor \"9\" fora das opções de pModelo." for a value outside the parameter's declared
  // choices; empty when a control could hold it (an empty or blank value is the controls' own
  // "nothing chosen", and a parameter the report does not declare is the screen's to refuse).
  std::string Refusal(const std::string& name, const std::string& value) const;

 private:
  std::vector<host::DeclaredParameter> declared_;
};

}  // namespace retidos::app
