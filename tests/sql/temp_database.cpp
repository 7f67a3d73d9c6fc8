/*
 * Creates the database file with its schema and makes it the current connection, which ExecutarSQL
 * then uses, until the object ends.
 */
#include "tests/sql/temp_database.h"

#include "retidos/command/schema.h"

namespace retidos::host {

TempDatabase::TempDatabase() : path_((folder_ / "test.db").string()) {
  connection_ = OpenConnection(path_, true);
  CreateSchema(*connection_);
  SetCurrentConnection(connection_.get());
}

// Clears the current connection before connection_ is destroyed; folder_, declared first, is
// removed last, after the file is closed.
TempDatabase::~TempDatabase() {
  SetCurrentConnection(nullptr);
}

// Moves the dataset's cursor and leaves it at the end.
std::string ColumnText(TzClientDataSet& dataset, const std::string& column) {
  std::string text;
  for (dataset.First(); !dataset.Eof(); dataset.Next()) {
    if (!text.empty()) text += ',';
    text += dataset.FieldByName(column).AsString();
  }
  return text;
}

}  // namespace retidos::host
