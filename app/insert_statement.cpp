/*
 * Builds the text of insert statements and the column lists behind them; names and parameters grow
 * in the same loop, so each column lines up with its own parameter.
 */
#include "app/insert_statement.h"

std::string InsertStatement(const std::string& table, const std::vector<std::string>& columns) {
  std::string names;
  std::string values;
  for (const std::string& column : columns) {
    names += (names.empty() ? "" : ", ") + column;
    values += (values.empty() ? ":" : ", :") + column;
  }
  return "insert into " + table + " (" + names + ") values (" + values + ")";
}

void AddTaxColumns(std::vector<std::string>& columns, const std::vector<std::string_view>& stems) {
  for (const std::string_view stem : stems) {
    for (const char* prefix : {"BASECALCULO", "ALIQ", "VALOR"}) {
      columns.push_back(prefix + std::string(stem));
    }
  }
  // Appended whatever stems holds, even when it names none of these four taxes.
  for (const char* stem : {"IRRF", "CSLL", "PIS", "COFINS"}) {
    columns.push_back(std::string("CODIGOIMPOSTO") + stem);
    columns.push_back(std::string("VARIACAOIMPOSTO") + stem);
  }
}
