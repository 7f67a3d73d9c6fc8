#include "host/sql/sqlite/sqlite_result.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset/dataset_loader.h"
#include "host/sql/result_fields.h"
#include "host/sql/sqlite/declared_type.h"
#include "host/sql/sqlite/row_batches.h"
#include "retidos/command/cell_value.h"

namespace retidos::host::sqlite {

namespace {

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
      fields[i].DataType = FieldTypeOfStorage(sqlite3_column_type(statement, static_cast<int>(i)));
    }
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
  for (TFieldDef& field : fields) {
    if (field.DataType == TFieldType::ftUnknown) field.DataType = TFieldType::ftString;
  }
  sqlite3_reset(statement);
  return true;
}

void LoadRow(DataSetLoader& loader, const RowBatch& batch, size_t row,
             const std::vector<TFieldDef>& fields) {
  const size_t count = fields.size();
  for (size_t i = 0; i < count; ++i) {
    const BatchCell& cell = batch.Cells[row * count + i];
    const int column = static_cast<int>(i);
    switch (cell.Kind) {
      case BatchCell::kNull:
        break;  // a column not set is NULL
      case BatchCell::kInteger:
        loader.SetInteger(column, cell.Integer);
        break;
      case BatchCell::kFloat:
        loader.SetFloat(column, cell.Float);
        break;
      case BatchCell::kText:
        LoadTextCell(loader, column, fields[i], batch.Text(cell));
        break;
      case BatchCell::kBlob:
        LoadBytesCell(loader, column, fields[i], batch.Text(cell));
        break;
    }
  }
  loader.EndRow();
}

// The error naming the table and the real column that the result column reads, when SQLite
// knows them (a column of a table, not an expression).
BadCellError Placed(sqlite3_stmt* statement, const BadCellError& error) {
  BadCell cell = error.Cell();
  const char* table = sqlite3_column_table_name(statement, cell.ResultColumn);
  const char* column = sqlite3_column_origin_name(statement, cell.ResultColumn);
  if (table == nullptr || column == nullptr) return error;
  cell.Table = table;
  cell.Column = column;
  return BadCellError(std::move(cell));
}

// The fields of the result: those of the dataset being refilled, else as the statement declares
// its columns. False when a step failed.
bool ResultFields(sqlite3_stmt* statement, TzClientDataSet& into, std::vector<TFieldDef>& fields) {
  fields = FieldsToRefill(into, sqlite3_column_count(statement));
  if (!fields.empty()) return true;
  fields = DeclaredFields(statement);
  return !AnyUnknown(fields) || TypeFromValues(statement, fields);
}

// Steps the statement on the reading thread and hands each batch of rows to take. False when a
// step failed.
template <typename Take>
bool ReadBatches(sqlite3_stmt* statement, const std::vector<TFieldDef>& fields, Take take) {
  try {
    RowBatches rows(statement, fields);
    while (std::unique_ptr<RowBatch> batch = rows.Next()) {
      take(*batch);
      rows.Recycle(std::move(batch));
    }
    return rows.Result() == SQLITE_DONE;
  } catch (const BadCellError& error) {
    // Raised once the reading thread has stopped.
    throw Placed(statement, error);
  }
}

}  // namespace

bool FillFromStatement(sqlite3_stmt* statement, TzClientDataSet& into) {
  std::vector<TFieldDef> fields;
  if (!ResultFields(statement, into, fields)) return false;
  DataSetLoader loader(into, fields);
  const bool read = ReadBatches(statement, fields, [&](const RowBatch& batch) {
    for (size_t row = 0; row < batch.Rows; ++row) LoadRow(loader, batch, row, fields);
  });
  if (!read) return false;
  loader.Finish();
  return true;
}

bool ReadRowsFromStatement(sqlite3_stmt* statement, const TSQLRowReader& each) {
  TzClientDataSet current;
  std::vector<TFieldDef> fields;
  if (!ResultFields(statement, current, fields)) return false;
  DataSetLoader loader(current, fields);
  return ReadBatches(statement, fields, [&](const RowBatch& batch) {
    for (size_t row = 0; row < batch.Rows; ++row) {
      loader.StartOver();
      LoadRow(loader, batch, row, fields);
      loader.ShowRows();
      each(current);
    }
  });
}

}  // namespace retidos::host::sqlite
