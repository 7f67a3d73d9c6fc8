// Builds small datasets for the tests: rows given as text (nullptr for NULL), converted by the
// column's type (numbers with the pt_BR decimal comma, dates as dd/mm/yyyy).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/dataset/dataset_loader.h"
#include "retidos/plugin/dataset.h"

namespace retidos::host {

using TextRow = std::vector<const char*>;

inline void LoadRows(TzClientDataSet& dataset, const std::vector<TFieldDef>& fields,
                     const std::vector<TextRow>& rows) {
  DataSetLoader loader(dataset, fields);
  for (const TextRow& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (row[i] != nullptr) loader.SetText(static_cast<int>(i), row[i]);
    }
    loader.EndRow();
  }
  loader.Finish();
}

inline std::unique_ptr<TzClientDataSet> MakeDataSet(const std::vector<TFieldDef>& fields,
                                                    const std::vector<TextRow>& rows) {
  auto dataset = std::make_unique<TzClientDataSet>();
  LoadRows(*dataset, fields, rows);
  return dataset;
}

// The values of one column along the current view, joined by ",".
inline std::string Walk(TzClientDataSet& dataset, const std::string& column) {
  std::string out;
  TField& field = dataset.FieldByName(column);
  for (dataset.First(); !dataset.Eof(); dataset.Next()) {
    if (!out.empty()) out += ',';
    out += field.AsString();
  }
  return out;
}

// Runs f and returns the message of the Exception it raises ("" when none).
template <typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace retidos::host
