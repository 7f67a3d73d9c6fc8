// The tables of the project's schema as the database itself describes them: each with its
// columns, their field types, and its key. What `retidos check` and the run's key test compare
// another program's database with.
#pragma once

#include <string>
#include <vector>

#include "retidos/plugin/dataset.h"

namespace retidos::app {

struct SchemaColumn {
  std::string Name;
  TFieldType Type = TFieldType::ftUnknown;
};

struct SchemaTable {
  std::string Name;
  std::vector<SchemaColumn> Columns;
  std::vector<std::string> Key;  // the primary key's columns, in order
};

// In the order of the schema, read from the schema made in memory (a few milliseconds; not kept,
// so that every run makes the same calls).
std::vector<SchemaTable> SchemaTables();

// The EFD-Reinf fields, which the reports do without: for each table they add to, the columns
// added (with the table's key), and the table REINFCONTRIBUINTE whole.
std::vector<SchemaTable> ReinfSchemaTables();

// A result column of the statements that read the keys and cells: "K0", "S3", "V3".
std::string Numbered(char prefix, size_t position);

// "cast(CODIGOEMPRESA as text) as K0, cast(CHAVELCTOFISENTRETIDO as text) as K1": the key's
// columns as texts, so that a NULL stays visible and a cell that is not a number reads.
std::string KeyAsTexts(const SchemaTable& table);
// "CODIGOEMPRESA, CHAVELCTOFISENTRETIDO"
std::string KeyColumns(const SchemaTable& table);
// The current row's K0, K1... texts.
std::vector<std::string> KeyValues(const SchemaTable& table, TzClientDataSet& rows);

// "CODIGOEMPRESA=1 CHAVELCTOFISENTRETIDO=vazio": the key columns with the row's texts (empty
// when NULL).
std::string KeyText(const SchemaTable& table, const std::vector<std::string>& values);

}  // namespace retidos::app
