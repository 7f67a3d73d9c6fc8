#include "app/schema_tables.h"

#include "host_command/connection.h"
#include "host_command/schema.h"

namespace {

std::vector<SchemaTable> ReadSchema() {
  const auto memory = OpenConnection(":memory:", true);
  memory->ExecuteScript(SchemaScript());
  TzClientDataSet names;
  memory->Query("select name from sqlite_master where type = 'table' order by rowid", {}, names);
  std::vector<SchemaTable> tables;
  for (names.First(); !names.Eof(); names.Next()) {
    SchemaTable& table = tables.emplace_back();
    table.Name = names.FieldByName("name").AsString();
    TzClientDataSet empty;
    memory->Query("select * from " + table.Name + " where 1 = 0", {}, empty);
    for (int i = 0; i < empty.FieldCount(); ++i) {
      table.Columns.push_back({empty.Fields(i).FieldName(), empty.Fields(i).DataType()});
    }
    TzClientDataSet key;
    memory->Query("select name from pragma_table_info(:T) where pk > 0 order by pk", {table.Name},
                  key);
    for (key.First(); !key.Eof(); key.Next()) {
      table.Key.push_back(key.FieldByName("name").AsString());
    }
  }
  return tables;
}

}  // namespace

std::vector<SchemaTable> SchemaTables() {
  return ReadSchema();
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

std::vector<std::string> KeyValues(const SchemaTable& table, TzClientDataSet& rows) {
  std::vector<std::string> values;
  for (size_t i = 0; i < table.Key.size(); ++i) {
    values.push_back(rows.FieldByName(Numbered('K', i)).AsString());
  }
  return values;
}
