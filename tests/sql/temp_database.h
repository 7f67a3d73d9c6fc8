// Test fixtures: a fresh SQLite file with the project's schema in a folder of its own, removed
// at the end, and the current connection set for the duration of a scope.
#pragma once

#include <memory>
#include <string>

#include "retidos/command/connection.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {

class TempDatabase {
 public:
  // Creates the file and the schema, and makes it the current connection.
  TempDatabase();
  ~TempDatabase();

  TzSQLConnection& Db() { return *connection_; }
  const std::string& Path() const { return path_; }

 private:
  TempFolder folder_;
  std::string path_;
  std::unique_ptr<TzSQLConnection> connection_;
};

// The codes of one column of every row, in the dataset's current order, joined by ",".
std::string ColumnText(TzClientDataSet& dataset, const std::string& column);

}  // namespace retidos::host
