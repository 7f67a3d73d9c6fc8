/*
 * Steps a prepared statement and loads its rows into a dataset. The fields come from the dataset
 * when it is active, otherwise from the declared column types, with a trial pass over the rows for
 * columns those leave unknown. That pass ends in a reset, because the loading loop must meet the
 * first row again. A cell goes to the loader in its native type where field and storage agree,
 * else as text for LoadTextCell to convert.
 */
#include "platform/sql/sqlite/sqlite_result.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/dataset_loader.h"
#include "platform/sql/result_fields.h"
#include "platform/sql/sqlite/declared_type.h"

namespace {

// The view points into SQLite's own buffer and holds only until the statement is stepped or reset
// or the column is converted again. The text is asked for before the byte count, so the count is
// that of the UTF-8 form.
std::string_view TextOf(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return {text == nullptr ? "" : text,
          static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

std::vector<TFieldDef> DeclaredFields(sqlite3_stmt* statement) {
  const int count = sqlite3_column_count(statement);
  std::vector<TFieldDef> fields(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    TFieldDef& field = fields[static_cast<size_t>(i)];
    field.Name = sqlite3_column_name(statement, i);
    const char* declared = sqlite3_column_decltype(statement, i);
    if (declared == nullptr) continue;
    field.DataType = FieldTypeOfDeclared(declared);
    if (field.DataType == TFieldType::ftString) field.Size = TextSizeOfDeclared(declared);
  }
  return fields;
}

bool AnyUnknown(const std::vector<TFieldDef>& fields) {
  for (const TFieldDef& field : fields) {
    if (field.DataType == TFieldType::ftUnknown) return true;
  }
  return false;
}

// Columns without a usable declared type take the storage class of their first non-NULL value.
// This costs a pass over the rows only until every such column has shown a value. False when a
// step failed.
bool TypeFromValues(sqlite3_stmt* statement, std::vector<TFieldDef>& fields) {
  int rc = SQLITE_ROW;
  while (AnyUnknown(fields) && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].DataType != TFieldType::ftUnknown) continue;
      // A NULL leaves the column ftUnknown, so the next row is tried for it.
      fields[i].DataType = FieldTypeOfStorage(sqlite3_column_type(statement, static_cast<int>(i)));
    }
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
  for (TFieldDef& field : fields) {
    if (field.DataType == TFieldType::ftUnknown) field.DataType = TFieldType::ftString;
  }
  // A reset keeps the bound parameters, so the second pass runs the same query.
  sqlite3_reset(statement);
  return true;
}

void LoadCell(DataSetLoader& loader, sqlite3_stmt* statement, int column, const TFieldDef& field) {
  // Read before any conversion of the column, since SQLite leaves the storage class undefined
  // after one.
  const int storage = sqlite3_column_type(statement, column);
  if (storage == SQLITE_NULL) return;  // a column not set is NULL
  const bool numeric = storage == SQLITE_INTEGER || storage == SQLITE_FLOAT;
  // An integer may widen into a float field, but a real value in an integer field goes through its
  // text, where 2.5 is refused by LoadTextCell.
  if (field.DataType == TFieldType::ftInteger && storage == SQLITE_INTEGER) {
    loader.SetInteger(column, sqlite3_column_int64(statement, column));
  } else if (field.DataType == TFieldType::ftFloat && numeric) {
    loader.SetFloat(column, sqlite3_column_double(statement, column));
  } else {
    LoadTextCell(loader, column, field, TextOf(statement, column));
  }
}

}  // namespace

bool FillFromStatement(sqlite3_stmt* statement, TzClientDataSet& into) {
  const int count = sqlite3_column_count(statement);
  std::vector<TFieldDef> fields = FieldsToRefill(into, count);
  if (fields.empty()) {
    fields = DeclaredFields(statement);
    if (AnyUnknown(fields) && !TypeFromValues(statement, fields)) return false;
  }
  DataSetLoader loader(into, fields);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    for (int i = 0; i < count; ++i) LoadCell(loader, statement, i, fields[static_cast<size_t>(i)]);
    loader.EndRow();
  }
  // A failed step returns before Finish, which is reached only once the last row has been read.
  if (rc != SQLITE_DONE) return false;
  loader.Finish();
  return true;
}
