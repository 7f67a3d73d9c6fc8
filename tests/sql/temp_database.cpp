#include "tests/sql/temp_database.h"

#include <unistd.h>

#include <random>

#include "platform/sql/schema.h"

TempFolder::TempFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("retidos-sql-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TempDatabase::TempDatabase() : path_(folder_.File("test.db")) {
  connection_ = OpenConnection(path_, true);
  CreateSchema(*connection_);
  SetCurrentConnection(connection_.get());
}

TempDatabase::~TempDatabase() {
  SetCurrentConnection(nullptr);
}

std::string ColumnText(TzClientDataSet& dataset, const std::string& column) {
  std::string text;
  for (dataset.First(); !dataset.Eof(); dataset.Next()) {
    if (!text.empty()) text += ',';
    text += dataset.FieldByName(column).AsString();
  }
  return text;
}
