#include "app/key_findings.h"

#include <string>

namespace {

// "K1 is null or K2 is null", or with "and" and "is not null".
std::string EachKey(const SchemaTable& table, const std::string& test, const std::string& join) {
  std::string text;
  for (const std::string& column : table.Key) {
    if (!text.empty()) text += join;
    text += column + test;
  }
  return text;
}

std::string EmptyKeySql(const SchemaTable& table) {
  return "select " + KeyAsTexts(table) + " from " + table.Name + " where " +
         EachKey(table, " is null", " or ") + " order by " + KeyColumns(table);
}

std::string RepeatedKeySql(const SchemaTable& table) {
  return "select " + KeyAsTexts(table) + ", count(*) as N from " + table.Name + " where " +
         EachKey(table, " is not null", " and ") + " group by " + KeyColumns(table) +
         " having count(*) > 1 order by " + KeyColumns(table);
}

// "EMPRESA CODIGOEMPRESA=1", with " (2 linhas)" for a repeated key.
std::vector<std::string> KeyLines(TzSQLConnection& connection, const SchemaTable& table,
                                  const std::string& sql, bool repeated) {
  TzClientDataSet rows;
  connection.Query(sql, {}, rows);
  std::vector<std::string> lines;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::string line = table.Name + ' ' + KeyText(table, KeyValues(table, rows));
    if (repeated) line += " (" + rows.FieldByName("N").AsString() + " linhas)";
    lines.push_back(line);
  }
  return lines;
}

// "upper(NAME) in ('A', 'B')" over the key's columns: the schema's own names.
std::string NamedKeyColumns(const SchemaTable& table, const std::string& name) {
  std::string list;
  for (const std::string& column : table.Key) list += (list.empty() ? "'" : ", '") + column + "'";
  return "upper(" + name + ") in (" + list + ")";
}

int64_t Count(TzSQLConnection& connection, const std::string& sql) {
  TzClientDataSet rows;
  connection.Query(sql, {}, rows);
  return rows.FieldByName("N").AsLargeInt();
}

// Whether a unique index, without a condition, stands on exactly the key's columns (on SQLite
// an INTEGER PRIMARY KEY alone is the row's own unique number).
bool KeyIsUnique(TzSQLConnection& connection, const SchemaTable& table, bool server) {
  const std::string n = std::to_string(table.Key.size());
  const std::string name = "'" + table.Name + "'";
  if (server) {
    return Count(connection,
                 "select count(*) as N from pg_index i where i.indrelid = to_regclass(" + name +
                     ") and i.indisunique and i.indpred is null and i.indnkeyatts = " + n +
                     " and (select count(*) from pg_attribute a where a.attrelid = i.indrelid "
                     "and a.attnum = any(i.indkey) and " +
                     NamedKeyColumns(table, "a.attname") + ") = " + n) > 0;
  }
  if (table.Key.size() == 1 &&
      Count(connection, "select count(*) as N from pragma_table_info(" + name +
                            ") where pk = 1 and upper(type) = 'INTEGER' and " +
                            NamedKeyColumns(table, "name")) == 1) {
    return true;
  }
  return Count(connection, "select count(*) as N from pragma_index_list(" + name +
                               ") l where l.\"unique\" and not l.partial and (select count(*) from "
                               "pragma_index_info(l.name)) = " +
                               n + " and (select count(*) from pragma_index_info(l.name) i where " +
                               NamedKeyColumns(table, "i.name") + ") = " + n) > 0;
}

// Whether every key column is NOT NULL (or the row's own number on SQLite).
bool KeyIsNotNull(TzSQLConnection& connection, const SchemaTable& table, bool server) {
  const std::string name = "'" + table.Name + "'";
  const std::string sql =
      server ? "select count(*) as N from pg_attribute where attrelid = to_regclass(" + name +
                   ") and attnotnull and " + NamedKeyColumns(table, "attname")
             : "select count(*) as N from pragma_table_info(" + name +
                   ") where (\"notnull\" or (pk = 1 and upper(type) = 'INTEGER' and (select "
                   "count(*) from pragma_table_info(" +
                   name + ") where pk > 0) = 1)) and " + NamedKeyColumns(table, "name");
  return Count(connection, sql) == static_cast<int64_t>(table.Key.size());
}

}  // namespace

std::vector<Finding> FindKeyFaults(TzSQLConnection& connection) {
  Finding empty{"Chave vazia", "linha", "linhas", {}};
  Finding repeated{"Chave repetida", "chave", "chaves", {}};
  for (const SchemaTable& table : SchemaTables()) {
    for (std::string& line : KeyLines(connection, table, EmptyKeySql(table), false)) {
      empty.Lines.push_back(std::move(line));
    }
    for (std::string& line : KeyLines(connection, table, RepeatedKeySql(table), true)) {
      repeated.Lines.push_back(std::move(line));
    }
  }
  return {empty, repeated};
}

void RequireSoundKeys(TzSQLConnection& connection, bool server) {
  for (const SchemaTable& table : SchemaTables()) {
    // The tax codes only check the screen's edits: a repeated row changes nothing printed.
    if (table.Name == "IMPOSTO") continue;
    if (!KeyIsNotNull(connection, table, server)) {
      const auto lines = KeyLines(connection, table, EmptyKeySql(table) + " limit 1", false);
      if (!lines.empty()) {
        throw Exception("Chave vazia em " + lines.front() + "; veja retidos check.");
      }
    }
    if (!KeyIsUnique(connection, table, server)) {
      const auto lines = KeyLines(connection, table, RepeatedKeySql(table) + " limit 1", true);
      if (!lines.empty()) {
        throw Exception("Chave repetida em " + lines.front() + "; veja retidos check.");
      }
    }
  }
}
