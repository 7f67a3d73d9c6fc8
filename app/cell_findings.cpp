#include "app/cell_findings.h"

#include <strings.h>

#include <algorithm>
#include <set>

#include "app/schema_tables.h"
#include "retidos/command/cell_value.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

// SQLite names a table and column as the table declares them, in whatever case.
bool SameName(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// A type accepted here needs a fitting branch in Suspect, whose default branch tests for a
// ten-character date.
bool IsChecked(TFieldType type) {
  return type == TFieldType::ftInteger || type == TFieldType::ftFloat ||
         type == TFieldType::ftDate || type == TFieldType::ftDateTime;
}

std::set<std::string> ColumnsOf(TzSQLConnection& connection, const SchemaTable& table,
                                bool server) {
  // Both queries give no rows for an unknown table instead of failing, so an empty set means the
  // table is absent. Names come back in upper case because FindMissingParts looks them up with an
  // exact match.
  const std::string sql =
      server ? "select upper(column_name) as C from information_schema.columns where "
               "table_schema = current_schema() and upper(table_name) = '" +
                   table.Name + "'"
             : "select upper(name) as C from pragma_table_info('" + table.Name + "')";
  TzClientDataSet rows;
  connection.Query(sql, {}, rows);
  std::set<std::string> columns;
  for (rows.First(); !rows.Eof(); rows.Next()) columns.insert(rows.FieldByName("C").AsString());
  return columns;
}

// A cell worth reading in C++: on SQLite, a value whose storage may not be of its type; on
// PostgreSQL, whose typed columns hold no other value, an amount that is not finite.
std::string Suspect(const SchemaColumn& column, bool server) {
  const std::string& c = column.Name;
  if (server) {
    return column.Type == TFieldType::ftFloat
               ? "cast(" + c + " as text) in ('NaN', 'Infinity', '-Infinity')"
               : std::string();
  }
  switch (column.Type) {
    case TFieldType::ftInteger:
      return "typeof(" + c + ") not in ('integer', 'null')";
    case TFieldType::ftFloat:
      // The bound is the largest finite double, so among numbers only an infinity exceeds it.
      return "typeof(" + c + ") not in ('integer', 'real', 'null') or abs(" + c +
             ") > 1.7976931348623157e308";
    default:
      // 2024-02-30 becomes 2024-03-01 on the trip through julianday and so differs from the stored
      // text. A text that is no date gives null, and "is not" counts null as different where "<>"
      // would drop the row. A date with a time is picked too, since its length is not 10; Classify
      // settles it.
      return "typeof(" + c + ") <> 'null' and (typeof(" + c + ") <> 'text' or length(" + c +
             ") <> 10 or date(julianday(" + c + ")) is not " + c + ")";
  }
}

// Columns[i] is the column behind the aliases numbered i in Sql. The pointers lead into the
// SchemaTable given to SuspectRows, which must outlive the query.
struct CellQuery {
  std::string Sql;
  std::vector<const SchemaColumn*> Columns;
};

// The table's keys as text, then for each checked column its storage and its text, for the
// rows that hold a suspect cell.
CellQuery SuspectRows(const SchemaTable& table, bool server) {
  CellQuery query;
  std::string select = KeyAsTexts(table);
  std::string where;
  for (const SchemaColumn& column : table.Columns) {
    if (!IsChecked(column.Type)) continue;
    const std::string suspect = Suspect(column, server);
    if (suspect.empty()) continue;
    // Counts the columns kept so far, not those of the table: if only the first and third columns
    // are kept, they get the numbers 0 and 1.
    const size_t n = query.Columns.size();
    select += ", " + (server ? std::string("'real'") : "typeof(" + column.Name + ")") + " as " +
              Numbered('S', n) + ", cast(" + column.Name + " as text) as " + Numbered('V', n);
    where += (where.empty() ? "(" : " or (") + suspect + ")";
    query.Columns.push_back(&column);
  }
  if (!where.empty()) {
    query.Sql = "select " + select + " from " + table.Name + " where " + where + " order by " +
                KeyColumns(table);
  }
  return query;
}

// "DATAEMISSAO=''" for a text, "NUMERONF=1.5" for a number, "VALORINSS=x'00FF'" for a BLOB.
std::string CellText(const std::string& column, const std::string& storage,
                     const std::string& text) {
  if (storage == "blob") return column + '=' + host::EchoedBytes(text);
  const std::string shown = host::ForTerminal(host::Echoed(text));
  return column + '=' + (storage == "text" ? "'" + shown + "'" : shown);
}

// Where a cell belongs, as the run would read it: unreadable, a date out of form, or neither.
Finding* Classify(const SchemaColumn& column, const std::string& text, Finding& unreadable,
                  Finding& noncanonical) {
  // Readability is tested first, so a cell enters at most one finding.
  if (!host::ReadsAsValue(column.Type, text)) return &unreadable;
  if (column.Type == TFieldType::ftDate && text.size() != 10) return &noncanonical;
  return nullptr;
}

void ReadCells(TzSQLConnection& connection, const SchemaTable& table, bool server,
               Finding& unreadable, Finding& noncanonical) {
  const CellQuery query = SuspectRows(table, server);
  if (query.Sql.empty()) return;
  TzClientDataSet rows;
  connection.Query(query.Sql, {}, rows);
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const std::vector<std::string> key = KeyValues(table, rows);
    // One suspect cell brings in its whole row, so sound neighbours pass through here too and
    // Classify returns null for them.
    for (size_t i = 0; i < query.Columns.size(); ++i) {
      const TField& value = rows.FieldByName(Numbered('V', i));
      if (value.IsNull()) continue;
      const SchemaColumn& column = *query.Columns[i];
      const std::string text = value.AsString();
      Finding* finding = Classify(column, text, unreadable, noncanonical);
      if (finding == nullptr) continue;
      finding->Lines.push_back(
          table.Name + ' ' + KeyText(table, key) + ' ' +
          CellText(column.Name, rows.FieldByName(Numbered('S', i)).AsString(), text));
    }
  }
}

// The EFD-Reinf columns that the database has (a database of an earlier version or of another
// program may have none of them: the reports do without).
std::vector<SchemaTable> PresentReinfFields(TzSQLConnection& connection, bool server) {
  std::vector<SchemaTable> tables = ReinfSchemaTables();
  for (SchemaTable& table : tables) {
    const std::set<std::string> present = ColumnsOf(connection, table, server);
    std::erase_if(table.Columns,
                  [&](const SchemaColumn& column) { return !present.contains(column.Name); });
  }
  std::erase_if(tables, [](const SchemaTable& table) { return table.Columns.empty(); });
  return tables;
}

}  // namespace

std::vector<Finding> FindMissingParts(TzSQLConnection& connection, bool server) {
  Finding tables{"Tabela que falta", "tabela", "tabelas", {}};
  Finding columns{"Coluna que falta", "coluna", "colunas", {}};
  for (const SchemaTable& table : SchemaTables()) {
    const std::set<std::string> present = ColumnsOf(connection, table, server);
    if (present.empty()) {
      tables.Lines.push_back(table.Name);
      // The columns of an absent table are not listed as well, which would repeat one absence many
      // times.
      continue;
    }
    for (const SchemaColumn& column : table.Columns) {
      if (!present.contains(column.Name)) columns.Lines.push_back(table.Name + '.' + column.Name);
    }
  }
  return {tables, columns};
}

std::vector<Finding> FindCellFaults(TzSQLConnection& connection, bool server) {
  Finding unreadable{"Valor que o relatório não lê", "célula", "células", {}};
  Finding noncanonical{"Data fora da forma aaaa-mm-dd", "célula", "células", {}};
  for (const SchemaTable& table : SchemaTables()) {
    ReadCells(connection, table, server, unreadable, noncanonical);
  }
  for (const SchemaTable& table : PresentReinfFields(connection, server)) {
    ReadCells(connection, table, server, unreadable, noncanonical);
  }
  return {unreadable, noncanonical};
}

std::string LocateCell(TzSQLConnection& connection, const std::string& table,
                       const std::string& column, const std::string& text,
                       std::optional<int64_t> company) {
  const std::vector<SchemaTable> tables = SchemaTables();
  const auto found = std::find_if(tables.begin(), tables.end(),
                                  [&](const SchemaTable& t) { return SameName(t.Name, table); });
  if (found == tables.end()) return {};
  // Only the schema's own names reach the statement.
  const auto named = [&](const std::string& name) {
    return std::find_if(found->Columns.begin(), found->Columns.end(),
                        [&](const SchemaColumn& c) { return SameName(c.Name, name); });
  };
  const auto cell = named(column);
  if (cell == found->Columns.end()) return {};
  // Compared as text, the form the cell was read in: a BLOB's bytes match too.
  TSQLValues values{text};
  std::string sql = "select " + KeyAsTexts(*found) + " from " + found->Name + " where cast(" +
                    cell->Name + " as text) = :Valor";
  if (company && named("CODIGOEMPRESA") != found->Columns.end()) {
    sql += " and CODIGOEMPRESA = :Empresa";
    values.emplace_back(*company);
  }
  TzClientDataSet rows;
  connection.Query(sql + " order by " + KeyColumns(*found) + " limit 1", values, rows);
  if (rows.Eof()) return {};
  return KeyText(*found, KeyValues(*found, rows));
}

}  // namespace retidos::app
