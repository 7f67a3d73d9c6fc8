/*
 * Learns the tables by running the schema script in an in-memory SQLite database and reading that
 * database's own catalogue. The EFD-Reinf part is the difference between two such readings,
 * without and with the second script. The remaining functions work on a table's key: KeyAsTexts
 * writes the K0, K1 aliases into a select, KeyValues reads them back from its rows, and KeyText
 * sets such values beside the column names.
 */
#include "app/schema_tables.h"

#include <algorithm>

#include "retidos/command/cell_value.h"
#include "retidos/command/connection.h"
#include "retidos/command/schema.h"

namespace retidos::app {

namespace {

// One statement: every column of every table the script makes, in the schema's order.
std::vector<SchemaTable> ReadSchema(const std::string& script) {
  const auto memory = host::OpenConnection(":memory:", true);
  memory->ExecuteScript(script);
  TzClientDataSet columns;
  memory->Query(
      "select m.name as T, c.name as C, c.type as D, c.pk as K from sqlite_master m join "
      "pragma_table_info(m.name) c where m.type = 'table' order by m.rowid, c.cid",
      {}, columns);
  std::vector<SchemaTable> tables;
  for (columns.First(); !columns.Eof(); columns.Next()) {
    const std::string table = columns.FieldByName("T").AsString();
    // The query's order keeps a table's columns together, so a change of name is enough to start
    // the next table.
    if (tables.empty() || tables.back().Name != table) tables.push_back({table, {}, {}});
    const std::string name = columns.FieldByName("C").AsString();
    tables.back().Columns.push_back(
        {name, host::FieldTypeOfDeclared(columns.FieldByName("D").AsString())});
    // SQLite's pk is 0 for a column outside the primary key, else its place in the key counted
    // from 1.
    const int64_t position = columns.FieldByName("K").AsLargeInt();
    if (position == 0) continue;
    std::vector<std::string>& key = tables.back().Key;
    // Key columns may come in another order than the key's: if the one at place 2 is read first,
    // the key grows to two names with the first still empty, and the column at place 1 fills it
    // later.
    key.resize(std::max(key.size(), static_cast<size_t>(position)));
    key[static_cast<size_t>(position - 1)] = name;
  }
  return tables;
}

}  // namespace

std::vector<SchemaTable> SchemaTables() {
  return ReadSchema(host::ReportSchemaScript());
}

std::vector<SchemaTable> ReinfSchemaTables() {
  const std::vector<SchemaTable> report = SchemaTables();
  std::vector<SchemaTable> added;
  for (SchemaTable& table : ReadSchema(host::ReportSchemaScript() + host::ReinfSchemaScript())) {
    const auto before = std::find_if(report.begin(), report.end(),
                                     [&](const SchemaTable& t) { return t.Name == table.Name; });
    if (before != report.end()) {
      // Only columns the report schema lacks stay; Key is left whole even when its columns are
      // erased here. A table that gains nothing ends with no columns and is left out.
      std::erase_if(table.Columns, [&](const SchemaColumn& column) {
        return std::any_of(before->Columns.begin(), before->Columns.end(),
                           [&](const SchemaColumn& c) { return c.Name == column.Name; });
      });
    }
    if (!table.Columns.empty()) added.push_back(std::move(table));
  }
  return added;
}

std::string KeyText(const SchemaTable& table, const std::vector<std::string>& values) {
  std::string text;
  for (size_t i = 0; i < table.Key.size() && i < values.size(); ++i) {
    if (i > 0) text += ' ';
    text += table.Key[i] + '=' + (values[i].empty() ? std::string("vazio") : values[i]);
  }
  return text;
}

std::string Numbered(char prefix, size_t position) {
  std::string name(1, prefix);
  name += std::to_string(position);
  return name;
}

std::string KeyAsTexts(const SchemaTable& table) {
  std::string text;
  for (size_t i = 0; i < table.Key.size(); ++i) {
    if (i > 0) text += ", ";
    text += "cast(";
    text += table.Key[i];
    text += " as text) as ";
    text += Numbered('K', i);
  }
  return text;
}

std::string KeyColumns(const SchemaTable& table) {
  std::string text;
  for (const std::string& column : table.Key) {
    if (!text.empty()) text += ", ";
    text += column;
  }
  return text;
}

// REQUIRES: rows come from a select made with KeyAsTexts of the same table.
std::vector<std::string> KeyValues(const SchemaTable& table, TzClientDataSet& rows) {
  std::vector<std::string> values;
  for (size_t i = 0; i < table.Key.size(); ++i) {
    values.push_back(rows.FieldByName(Numbered('K', i)).AsString());
  }
  return values;
}

}  // namespace retidos::app
