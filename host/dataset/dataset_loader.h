// Fast filling of a dataset by the data services: one row at a time, values by position, with
// no field objects or per-row bookkeeping in between.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "retidos/plugin/dataset.h"

namespace retidos::host {

class DataSetLoader {
 public:
  // Starts a load. An inactive dataset gets these fields and is created; an active one must have
  // the same field count and types, and loses its rows (its order and filter settings stay).
  DataSetLoader(TzClientDataSet& dataset, const std::vector<TFieldDef>& fields);
  ~DataSetLoader();
  DataSetLoader(const DataSetLoader&) = delete;
  DataSetLoader& operator=(const DataSetLoader&) = delete;

  void Reserve(size_t rows);
  // Values of the row being built; a column not set is NULL.
  void SetNull(int column);
  void SetInteger(int column, int64_t value);
  void SetFloat(int column, double value);
  void SetDateTime(int column, TDateTime value);  // ftDate or ftDateTime columns
  void SetText(int column, std::string_view value);
  void EndRow();
  // For a reader that shows one row at a time: makes the rows ended so far the dataset's rows,
  // in arrival order under its settings, with the cursor on the first (as Finish, without giving
  // back spare capacity); StartOver then drops them, keeping the capacity for the next row.
  void ShowRows();
  void StartOver();
  // Applies the order and the filter and puts the cursor on the first row. Without Finish (an
  // exception while loading) the dataset is left empty, still open.
  void Finish();

 private:
  TzClientDataSet& dataset_;
  bool finished_ = false;
};

}  // namespace retidos::host
