#include "app/key_findings.h"

#include <string>

#include "retidos/command/errors.h"

namespace retidos::app {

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

// On SQLite, 1 when the key is a single INTEGER PRIMARY KEY, the row's own number, which is
// unique and never NULL; else 0.
std::string RowNumberKey(const SchemaTable& table) {
  if (table.Key.size() != 1) return "0";
  const std::string columns = "pragma_table_info('" + table.Name + "')";
  return "(select count(*) from " + columns + " where pk = 1 and upper(type) = 'INTEGER' and " +
         NamedKeyColumns(table, "name") + " and (select count(*) from " + columns +
         " where pk > 0) = 1)";
}

// The number of unique indexes, without a condition, on exactly the key's columns (on SQLite
// an INTEGER PRIMARY KEY alone, the row's own unique number, counts as one).
std::string UniqueIndexes(const SchemaTable& table, bool server) {
  const std::string n = std::to_string(table.Key.size());
  const std::string name = "'" + table.Name + "'";
  if (server) {
    return "(select count(*) from pg_index i where i.indrelid = to_regclass(" + name +
           ") and i.indisunique and i.indpred is null and i.indnkeyatts = " + n +
           " and (select count(*) from pg_attribute a where a.attrelid = i.indrelid and a.attnum "
           "= any(i.indkey) and " +
           NamedKeyColumns(table, "a.attname") + ") = " + n + ")";
  }
  return "((select count(*) from pragma_index_list(" + name +
         ") l where l.\"unique\" and not l.partial and (select count(*) from "
         "pragma_index_info(l.name)) = " +
         n + " and (select count(*) from pragma_index_info(l.name) i where " +
         NamedKeyColumns(table, "i.name") + ") = " + n + ") + " + RowNumberKey(table) + ")";
}

// The number of the key's columns that are NOT NULL (or the row's own number on SQLite).
std::string NotNullColumns(const SchemaTable& table, bool server) {
  const std::string name = "'" + table.Name + "'";
  if (server) {
    return "(select count(*) from pg_attribute where attrelid = to_regclass(" + name +
           ") and attnotnull and " + NamedKeyColumns(table, "attname") + ")";
  }
  return "max((select count(*) from pragma_table_info(" + name + ") where \"notnull\" and " +
         NamedKeyColumns(table, "name") + "), " + RowNumberKey(table) + ")";
}

}  // namespace

std::vector<KeyEnforcement> EnforcedKeys(TzSQLConnection& connection,
                                         const std::vector<SchemaTable>& tables, bool server) {
  std::string sql;
  for (size_t i = 0; i < tables.size(); ++i) {
    sql += (i == 0 ? "select " : ", ") + UniqueIndexes(tables[i], server) + " as " +
           Numbered('U', i) + ", " + NotNullColumns(tables[i], server) + " as " + Numbered('N', i);
  }
  TzClientDataSet row;
  connection.Query(sql, {}, row);
  std::vector<KeyEnforcement> enforced;
  for (size_t i = 0; i < tables.size(); ++i) {
    enforced.push_back({tables[i].Name, row.FieldByName(Numbered('U', i)).AsLargeInt() > 0,
                        row.FieldByName(Numbered('N', i)).AsLargeInt() ==
                            static_cast<int64_t>(tables[i].Key.size())});
  }
  return enforced;
}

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

namespace {

// Raises naming the table's first row with an empty key, then with a repeated one, searching only
// what the database does not enforce.
void RequireSoundKey(TzSQLConnection& connection, const SchemaTable& table,
                     const KeyEnforcement& enforced) {
  if (!enforced.NotNull) {
    const auto lines = KeyLines(connection, table, EmptyKeySql(table) + " limit 1", false);
    if (!lines.empty())
      throw host::InputDataError("Chave vazia em " + lines.front() + "; veja retidos check.");
  }
  if (!enforced.Unique) {
    const auto lines = KeyLines(connection, table, RepeatedKeySql(table) + " limit 1", true);
    if (!lines.empty()) {
      throw host::InputDataError("Chave repetida em " + lines.front() + "; veja retidos check.");
    }
  }
}

}  // namespace

void RequireSoundKeys(TzSQLConnection& connection, bool server) {
  const std::vector<SchemaTable> tables = SchemaTables();
  const std::vector<KeyEnforcement> enforced = EnforcedKeys(connection, tables, server);
  for (size_t i = 0; i < tables.size(); ++i) {
    // The tax codes only check the screen's edits: a repeated row changes nothing printed.
    if (tables[i].Name != "IMPOSTO") RequireSoundKey(connection, tables[i], enforced[i]);
  }
}

}  // namespace retidos::app
