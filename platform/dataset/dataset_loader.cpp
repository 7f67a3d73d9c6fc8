/*
 * Fills a dataset in bulk from a query result. The constructor opens the dataset, or empties one
 * whose columns match; the setters write cells of the row at index rows, EndRow completes and
 * counts it, and Finish makes the rows visible. Append and Post are bypassed, so sorting and
 * filtering happen once, at the end, and required fields are not checked. Unless Finish succeeds,
 * the destructor removes the rows.
 */
#include "platform/dataset/dataset_loader.h"

#include <numeric>

#include "platform/dataset/column_value.h"
#include "platform/dataset/dataset_impl.h"
#include "platform/rtl/fault_injection.h"

namespace {

bool SameStructure(const TzClientDataSet::Impl& impl, const std::vector<TFieldDef>& fields) {
  if (impl.columns.size() != fields.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    // Columns are matched by position and type; names play no part.
    if (impl.columns[i].Type() != fields[i].DataType) return false;
  }
  return true;
}

}  // namespace

DataSetLoader::DataSetLoader(TzClientDataSet& dataset, const std::vector<TFieldDef>& fields)
    : dataset_(dataset) {
  fault::Checkpoint("DataSetLoader.Create");
  TzClientDataSet::Impl& impl = dataset_.Internals();
  if (!impl.active) {
    impl.CreateTable(fields);
  } else if (!SameStructure(impl, fields)) {
    // Raised before anything is cleared, so a mismatch leaves the old rows in place.
    throw Exception("O resultado da consulta não tem os campos do conjunto de dados.");
  } else {
    impl.ClearRows();
  }
}

DataSetLoader::~DataSetLoader() {
  if (!finished_) dataset_.Internals().ClearRows();
}

void DataSetLoader::Reserve(size_t rows) {
  for (Column& column : dataset_.Internals().columns) column.Reserve(rows);
}

void DataSetLoader::SetNull(int column) {
  TzClientDataSet::Impl& impl = dataset_.Internals();
  impl.columns[static_cast<size_t>(column)].SetNull(impl.rows);
}

void DataSetLoader::SetInteger(int column, int64_t value) {
  TzClientDataSet::Impl& impl = dataset_.Internals();
  Column& target = impl.columns[static_cast<size_t>(column)];
  // Storage that already fits is written directly; other columns go through the conversions of
  // column_value.
  if (target.Kind() == Storage::kInteger) return target.SetInteger(impl.rows, value);
  column_value::WriteInteger(target, impl.rows, value);
}

void DataSetLoader::SetFloat(int column, double value) {
  TzClientDataSet::Impl& impl = dataset_.Internals();
  Column& target = impl.columns[static_cast<size_t>(column)];
  if (target.Kind() == Storage::kReal) return target.SetReal(impl.rows, value);
  column_value::WriteFloat(target, impl.rows, value);
}

void DataSetLoader::SetDateTime(int column, TDateTime value) {
  TzClientDataSet::Impl& impl = dataset_.Internals();
  column_value::WriteDateTime(impl.columns[static_cast<size_t>(column)], impl.rows, value);
}

void DataSetLoader::SetText(int column, std::string_view value) {
  TzClientDataSet::Impl& impl = dataset_.Internals();
  Column& target = impl.columns[static_cast<size_t>(column)];
  if (target.Kind() == Storage::kText) return target.SetText(impl.rows, value);
  column_value::WriteText(target, impl.rows, value);
}

void DataSetLoader::EndRow() {
  TzClientDataSet::Impl& impl = dataset_.Internals();
  if (impl.rows == TzClientDataSet::Impl::kNoRow - 1) {
    throw Exception("O resultado da consulta excede a capacidade do conjunto de dados.");
  }
  for (Column& column : impl.columns) {
    // A column that was set has size rows + 1: with rows at 5, one still at size 5 was skipped and
    // becomes NULL.
    if (column.Size() == impl.rows) column.SetNull(impl.rows);
  }
  ++impl.rows;
}

void DataSetLoader::Finish() {
  fault::Checkpoint("DataSetLoader.Finish");
  TzClientDataSet::Impl& impl = dataset_.Internals();
  for (Column& column : impl.columns) column.Compact();
  // ApplySettings sorts with arrival, so the load order is recorded first. Cells written after the
  // last EndRow are not counted in rows.
  impl.arrival.resize(impl.rows);
  std::iota(impl.arrival.begin(), impl.arrival.end(), 0U);
  impl.ApplySettings();
  // Set last, so that an index or filter error above still makes the destructor clear the rows.
  finished_ = true;
}
