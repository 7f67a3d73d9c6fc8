// Whether the books hold optional columns: a report reads the EFD-Reinf fields where they are,
// and a database made by an earlier version (or by another program) may lack them.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "retidos/plugin/data_services.h"
#include "retidos/plugin/dataset.h"

namespace retidos::plugins {

// True when the table has every one of the columns (a query of no row gives its columns).
inline bool TemColunas(const std::string& tabela, std::initializer_list<std::string_view> colunas) {
  const std::unique_ptr<TzClientDataSet> vazio =
      ExecutarSQL("select * from " + tabela + " where 1 = 0", {});
  for (const std::string_view coluna : colunas) {
    if (vazio->FindField(coluna) == nullptr) return false;
  }
  return true;
}

}  // namespace retidos::plugins
