/*
 * Fills a dataset column by column, bypassing its fields and cursor. The constructor prepares an
 * empty table, the setters write into the row just past the committed ones, and EndRow commits
 * that row. ShowRows or Finish then makes the rows visible in the dataset's order and filter. A
 * loader destroyed before Finish completes leaves the dataset without rows.
 */
#include "host/dataset/dataset_loader.h"

#include <numeric>

#include "host/dataset/column_value.h"
#include "host/dataset/dataset_impl.h"
#include "host/rtl/fault_injection.h"

using retidos::host::Column;
using retidos::host::DataSetLoader;
using retidos::host::Storage;
namespace column_value = retidos::host::column_value;
namespace fault = retidos::host::fault;

namespace {

// Compares types by position; names are not compared, and the existing columns keep theirs.
bool SameStructure(const TzClientDataSet::Impl& impl, const std::vector<TFieldDef>& fields) {
  if (impl.Columns.size() != fields.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (impl.Columns[i].Type() != fields[i].DataType) return false;
  }
  return true;
}

}  // namespace

DataSetLoader::DataSetLoader(TzClientDataSet& dataset, const std::vector<TFieldDef>& fields)
    : dataset_(dataset) {
  fault::Checkpoint("DataSetLoader.Create");
  TzClientDataSet::Impl& impl = Internals(dataset_);
  if (!impl.Active) {
    impl.CreateTable(fields);
  } else if (!SameStructure(impl, fields)) {
    // An exception here leaves the old rows in place, because the destructor does not run for an
    // object whose constructor threw.
    throw Exception("O resultado da consulta não tem os campos do conjunto de dados.");
  } else {
    impl.ClearRows();
  }
}

DataSetLoader::~DataSetLoader() {
  if (!finished_) Internals(dataset_).ClearRows();
}

void DataSetLoader::Reserve(size_t rows) {
  for (Column& column : Internals(dataset_).Columns) column.Reserve(rows);
}

void DataSetLoader::SetNull(int column) {
  TzClientDataSet::Impl& impl = Internals(dataset_);
  // Rows is the index of the uncommitted row, so setting a column twice before EndRow overwrites
  // the first value.
  impl.Columns[static_cast<size_t>(column)].SetNull(impl.Rows);
}

void DataSetLoader::SetInteger(int column, int64_t value) {
  TzClientDataSet::Impl& impl = Internals(dataset_);
  Column& target = impl.Columns[static_cast<size_t>(column)];
  // When the storage matches, the value goes straight to the column; otherwise column_value
  // converts it.
  if (target.Kind() == Storage::kInteger) return target.SetInteger(impl.Rows, value);
  column_value::WriteInteger(target, impl.Rows, value);
}

void DataSetLoader::SetFloat(int column, double value) {
  TzClientDataSet::Impl& impl = Internals(dataset_);
  Column& target = impl.Columns[static_cast<size_t>(column)];
  if (target.Kind() == Storage::kReal) return target.SetReal(impl.Rows, value);
  column_value::WriteFloat(target, impl.Rows, value);
}

void DataSetLoader::SetDateTime(int column, TDateTime value) {
  TzClientDataSet::Impl& impl = Internals(dataset_);
  column_value::WriteDateTime(impl.Columns[static_cast<size_t>(column)], impl.Rows, value);
}

void DataSetLoader::SetText(int column, std::string_view value) {
  TzClientDataSet::Impl& impl = Internals(dataset_);
  Column& target = impl.Columns[static_cast<size_t>(column)];
  if (target.Kind() == Storage::kText) return target.SetText(impl.Rows, value);
  column_value::WriteText(target, impl.Rows, value);
}

void DataSetLoader::EndRow() {
  TzClientDataSet::Impl& impl = Internals(dataset_);
  // Keeps row indexes below kNoRow, which marks the absence of a row, even for a row appended
  // later.
  if (impl.Rows == TzClientDataSet::Impl::kNoRow - 1) {
    throw Exception("O resultado da consulta excede a capacidade do conjunto de dados.");
  }
  for (Column& column : impl.Columns) {
    // A column whose size still equals Rows got no value for this row. Filling it with NULL keeps
    // all columns the same length, as the next row's setters require.
    if (column.Size() == impl.Rows) column.SetNull(impl.Rows);
  }
  ++impl.Rows;
}

void DataSetLoader::ShowRows() {
  TzClientDataSet::Impl& impl = Internals(dataset_);
  // Arrival ranks follow physical order, so three rows get 0, 1 and 2. They must be in place
  // before the settings are applied.
  impl.Arrival.resize(impl.Rows);
  std::iota(impl.Arrival.begin(), impl.Arrival.end(), 0U);
  impl.ApplySettings();
}

void DataSetLoader::StartOver() {
  Internals(dataset_).ClearRows();
}

void DataSetLoader::Finish() {
  fault::Checkpoint("DataSetLoader.Finish");
  for (Column& column : Internals(dataset_).Columns) column.Compact();
  ShowRows();
  // Set last, so that an exception in an earlier step still makes the destructor clear the rows.
  finished_ = true;
}
