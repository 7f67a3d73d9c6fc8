// The companies of a run (Q): the rows of EMPRESA picked by an interval text of codes.
#pragma once

#include <string>

#include "retidos/plugin/report.h"

namespace retidos::app {

class CompanySelection {
 public:
  // Reads the interval text ("1,3-5"; empty selects every company). Raises ScreenRefusal (a
  // UsageError) of the companies' field with `Seleção inválida: "<texto>".` when it is not an
  // interval.
  explicit CompanySelection(const std::string& text);

  // Fills the report's companies with the selected codes of EMPRESA, in ascending order, and
  // puts them on the first row. REQUIRES: a current connection.
  void FillCompanies(TzrwReport& report) const;

  // The SQL condition on CODIGOEMPRESA to append after an existing one (" and (...)", or empty
  // for every company); made of numeric literals only.
  const std::string& Condition() const { return condition_; }

 private:
  std::string condition_;
};

}  // namespace retidos::app
