// TField: values of one column on the dataset's current row. The getters are the inner loop of
// the report (every column of every row), so they do no checks beyond the current row's.
#include "host/dataset.h"
#include "platform/dataset/column_value.h"
#include "platform/dataset/dataset_impl.h"
#include "platform/rtl/fault_injection.h"

namespace {

constexpr uint32_t kNoRow = TzClientDataSet::Impl::kNoRow;

// The column and row that a getter reads; row is kNoRow when there is no current row, which
// reads as NULL.
struct Cell {
  const Column& column;
  uint32_t row;
};

Cell CellOf(TzClientDataSet& dataset, int index) {
  const TzClientDataSet::Impl& impl = dataset.Internals();
  return {impl.columns[static_cast<size_t>(index)], impl.current};
}

// The column of the row being appended; values are written only there.
Column& AppendedColumn(TzClientDataSet& dataset, int index, const std::string& name) {
  TzClientDataSet::Impl& impl = dataset.Internals();
  if (!impl.appending) {
    throw Exception("O campo " + name + " só pode receber valores em uma linha nova (Append).");
  }
  return impl.columns[static_cast<size_t>(index)];
}

}  // namespace

TField::TField(TzClientDataSet* owner, int index, std::string name, TFieldType type, int size)
    : owner_(owner), index_(index), name_(std::move(name)), type_(type), size_(size) {}

bool TField::IsNull() const {
  const Cell cell = CellOf(*owner_, index_);
  return cell.row == kNoRow || cell.column.IsNull(cell.row);
}

int32_t TField::AsInteger() const {
  return static_cast<int32_t>(AsLargeInt());
}

int64_t TField::AsLargeInt() const {
  const Cell cell = CellOf(*owner_, index_);
  if (cell.row == kNoRow) return 0;
  if (cell.column.Kind() == Storage::kInteger && !cell.column.IsNull(cell.row)) {
    return cell.column.Integer(cell.row);
  }
  return column_value::ReadInteger(cell.column, cell.row);
}

double TField::AsFloat() const {
  const Cell cell = CellOf(*owner_, index_);
  if (cell.row == kNoRow) return 0;
  if (cell.column.Kind() == Storage::kReal && !cell.column.IsNull(cell.row)) {
    return cell.column.Real(cell.row);
  }
  return column_value::ReadFloat(cell.column, cell.row);
}

TDateTime TField::AsDateTime() const {
  const Cell cell = CellOf(*owner_, index_);
  return cell.row == kNoRow ? 0 : column_value::ReadDateTime(cell.column, cell.row);
}

std::string TField::AsString() const {
  const Cell cell = CellOf(*owner_, index_);
  return cell.row == kNoRow ? std::string() : column_value::ReadText(cell.column, cell.row);
}

void TField::SetAsInteger(int64_t value) {
  fault::Checkpoint("TField.SetAsInteger");
  column_value::WriteInteger(AppendedColumn(*owner_, index_, name_), owner_->Internals().rows,
                             value);
}

void TField::SetAsFloat(double value) {
  fault::Checkpoint("TField.SetAsFloat");
  column_value::WriteFloat(AppendedColumn(*owner_, index_, name_), owner_->Internals().rows, value);
}

void TField::SetAsDateTime(TDateTime value) {
  fault::Checkpoint("TField.SetAsDateTime");
  column_value::WriteDateTime(AppendedColumn(*owner_, index_, name_), owner_->Internals().rows,
                              value);
}

void TField::SetAsString(std::string_view value) {
  fault::Checkpoint("TField.SetAsString");
  column_value::WriteText(AppendedColumn(*owner_, index_, name_), owner_->Internals().rows, value);
}

void TField::Clear() {
  fault::Checkpoint("TField.Clear");
  AppendedColumn(*owner_, index_, name_).SetNull(owner_->Internals().rows);
}
