// TField: values of one column on the dataset's current row. The getters are the inner loop of
// the report (every column of every row), so they do no checks beyond the current row's.
#include "host/dataset/column_value.h"
#include "host/dataset/dataset_impl.h"
#include "host/rtl/fault_injection.h"
#include "retidos/plugin/dataset.h"

using retidos::host::Column;
using retidos::host::Storage;
namespace column_value = retidos::host::column_value;
namespace fault = retidos::host::fault;

namespace {

constexpr uint32_t kNoRow = TzClientDataSet::Impl::kNoRow;

// The column and row that a getter reads; row is kNoRow when there is no current row, which
// reads as NULL.
struct Cell {
  const ::Column& Column;
  uint32_t Row;
};

Cell CellOf(TzClientDataSet& dataset, int index) {
  const TzClientDataSet::Impl& impl = Internals(dataset);
  return {impl.Columns[static_cast<size_t>(index)], impl.Current};
}

// The column of the row being appended; values are written only there.
Column& AppendedColumn(TzClientDataSet& dataset, int index, const std::string& name) {
  TzClientDataSet::Impl& impl = Internals(dataset);
  if (!impl.Appending) {
    throw Exception("O campo " + name + " só pode receber valores em uma linha nova (Append).");
  }
  return impl.Columns[static_cast<size_t>(index)];
}

}  // namespace

TField::TField(TzClientDataSet* owner, int index, std::string name, TFieldType type, int size)
    : owner_(owner), index_(index), name_(std::move(name)), type_(type), size_(size) {}

bool TField::IsNull() const {
  const Cell cell = CellOf(*owner_, index_);
  return cell.Row == kNoRow || cell.Column.IsNull(cell.Row);
}

int32_t TField::AsInteger() const {
  return static_cast<int32_t>(AsLargeInt());
}

int64_t TField::AsLargeInt() const {
  const Cell cell = CellOf(*owner_, index_);
  if (cell.Row == kNoRow) return 0;
  if (cell.Column.Kind() == Storage::kInteger && !cell.Column.IsNull(cell.Row)) {
    return cell.Column.Integer(cell.Row);
  }
  return column_value::ReadInteger(cell.Column, cell.Row);
}

double TField::AsFloat() const {
  const Cell cell = CellOf(*owner_, index_);
  if (cell.Row == kNoRow) return 0;
  if (cell.Column.Kind() == Storage::kReal && !cell.Column.IsNull(cell.Row)) {
    return cell.Column.Real(cell.Row);
  }
  return column_value::ReadFloat(cell.Column, cell.Row);
}

TDateTime TField::AsDateTime() const {
  const Cell cell = CellOf(*owner_, index_);
  return cell.Row == kNoRow ? 0 : column_value::ReadDateTime(cell.Column, cell.Row);
}

std::string TField::AsString() const {
  const Cell cell = CellOf(*owner_, index_);
  return cell.Row == kNoRow ? std::string() : column_value::ReadText(cell.Column, cell.Row);
}

void TField::SetAsInteger(int64_t value) {
  fault::Checkpoint("TField.SetAsInteger");
  column_value::WriteInteger(AppendedColumn(*owner_, index_, name_), Internals(*owner_).Rows,
                             value);
}

void TField::SetAsFloat(double value) {
  fault::Checkpoint("TField.SetAsFloat");
  column_value::WriteFloat(AppendedColumn(*owner_, index_, name_), Internals(*owner_).Rows, value);
}

void TField::SetAsDateTime(TDateTime value) {
  fault::Checkpoint("TField.SetAsDateTime");
  column_value::WriteDateTime(AppendedColumn(*owner_, index_, name_), Internals(*owner_).Rows,
                              value);
}

void TField::SetAsString(std::string_view value) {
  fault::Checkpoint("TField.SetAsString");
  column_value::WriteText(AppendedColumn(*owner_, index_, name_), Internals(*owner_).Rows, value);
}

void TField::Clear() {
  fault::Checkpoint("TField.Clear");
  AppendedColumn(*owner_, index_, name_).SetNull(Internals(*owner_).Rows);
}
