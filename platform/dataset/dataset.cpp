// TzClientDataSet: structure, cursor, editing, order and filter.
#include <algorithm>

#include "host/dataset.h"
#include "platform/dataset/dataset_impl.h"
#include "platform/dataset/filter_eval.h"
#include "platform/dataset/row_order.h"
#include "platform/rtl/fault_injection.h"

namespace {

// Empty parts are dropped: "Nome; Data;" gives "Nome" and "Data", and an empty text gives no
// names.
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= names.size()) {
    const size_t end = std::min(names.find(';', start), names.size());
    std::string part = Trim(std::string_view(names).substr(start, end - start));
    if (!part.empty()) parts.push_back(std::move(part));
    start = end + 1;
  }
  return parts;
}

}  // namespace

// --- TFieldDefs ---

void TFieldDefs::Add(const std::string& name, TFieldType type, int size, bool required) {
  fault::Checkpoint("TFieldDefs.Add");
  defs_.push_back(TFieldDef{name, type, size, required});
}

// --- Impl ---

void TzClientDataSet::Impl::CreateTable(const std::vector<TFieldDef>& list) {
  // The new columns are built and checked aside, so a bad definition raises before the dataset is
  // touched. The list must not be the storage of definitions, which is cleared below before the
  // list is read again.
  if (list.empty()) throw Exception("O conjunto de dados não tem campos definidos.");
  std::vector<Column> new_columns;
  new_columns.reserve(list.size());
  for (const TFieldDef& def : list) {
    if (def.DataType == TFieldType::ftUnknown) {
      throw Exception("Campo '" + def.Name + "' sem tipo definido.");
    }
    const bool repeated =
        std::any_of(new_columns.begin(), new_columns.end(),
                    [&def](const Column& c) { return SameText(c.Name(), def.Name); });
    if (def.Name.empty() || repeated)
      throw Exception("Nome de campo inválido ou repetido: '" + def.Name + "'.");
    new_columns.emplace_back(def.Name, def.DataType, def.Required);
  }
  // The bound filter and the index keys were made from the old columns, so they go before those
  // are replaced. Clearing fields destroys the TField objects, which ends the references callers
  // obtained earlier.
  bound.reset();
  index_columns.clear();
  columns = std::move(new_columns);
  fields.clear();
  definitions.Clear();
  for (const TFieldDef& def : list) {
    const int index = static_cast<int>(fields.size());
    // TField's constructor is private to the dataset, hence no make_unique.
    fields.push_back(
        std::unique_ptr<TField>(new TField(&owner, index, def.Name, def.DataType,
                                           def.DataType == TFieldType::ftString ? def.Size : 0)));
    definitions.Add(def.Name, def.DataType, def.Size, def.Required);
  }
  active = true;
  ClearRows();
}

int TzClientDataSet::Impl::FindColumn(std::string_view name) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (SameText(columns[i].Name(), name)) return static_cast<int>(i);
  }
  return -1;
}

int TzClientDataSet::Impl::ColumnOrRaise(std::string_view name) const {
  const int index = FindColumn(name);
  if (index < 0) throw Exception("Campo '" + std::string(name) + "' não encontrado.");
  return index;
}

// Keeps the structure, the index names and the filter; a row being appended is dropped without
// being posted.
void TzClientDataSet::Impl::ClearRows() {
  for (Column& column : columns) column.Clear();
  rows = 0;
  appending = false;
  arrival.clear();
  order.clear();
  view.clear();
  MoveTo(0);
}

// The sequence matters: the keys must exist before the rows are sorted, and the filter selects
// from the sorted order. Reorder may change physical indexes, so the cursor is set last.
void TzClientDataSet::Impl::ApplySettings() {
  ResolveIndex();
  Reorder();
  CompileFilter();
  Refilter();
  MoveTo(0);
}

// The keys are collected aside, so an unknown name raises with the previous ones still in place.
// They point into columns and must be resolved again when that vector is replaced. Without names
// there are no keys and leading_column is -1.
void TzClientDataSet::Impl::ResolveIndex() {
  std::vector<const Column*> keys;
  int leading = -1;
  for (const std::string& name : SplitNames(index_names)) {
    const int index = ColumnOrRaise(name);
    if (keys.empty()) leading = index;
    keys.push_back(&columns[static_cast<size_t>(index)]);
  }
  index_columns = std::move(keys);
  leading_column = leading;
}

// Sorts the rows physically, so that afterwards order is simply 0, 1, 2 and so on, while arrival
// still tells when each row came. With arrival {0, 1, 2} and a sorted order of {2, 0, 1}, arrival
// becomes {2, 0, 1}. No row may be pending, as order covers posted rows only, and the caller must
// then reset the cursor, whose current is a physical index.
void TzClientDataSet::Impl::Reorder() {
  order = row_order::Sorted(index_columns, arrival);
  bool identity = true;
  for (uint32_t i = 0; i < rows && identity; ++i) identity = order[i] == i;
  if (identity) return;
  for (Column& column : columns) column.Permute(order);
  std::vector<uint32_t> ranks(rows);
  for (uint32_t i = 0; i < rows; ++i) {
    ranks[i] = arrival[order[i]];
    order[i] = i;
  }
  arrival.swap(ranks);
}

// Binds the filter text when filtering is on; on failure filtering is left off.
void TzClientDataSet::Impl::CompileFilter() {
  bound.reset();
  // While the filter is off or the dataset closed, the text is not parsed, so an error in it shows
  // only once both are on.
  if (!filtered || !active) return;
  try {
    const filter::Node tree = filter::Parse(filter_text);
    bound = filter::Bind(
        tree, columns, [this](const std::string& name) { return FindColumn(name); }, filter_text);
  } catch (...) {
    // The exception skips the caller's Refilter and MoveTo, so the cursor is put here on the first
    // of all the rows.
    filtered = false;
    view.clear();
    MoveTo(0);
    throw;
  }
}

void TzClientDataSet::Impl::Refilter() {
  if (bound) {
    view = filter::Select(*bound, order, leading_column);
  } else {
    view.clear();
  }
}

// Clamps to the last visible row: position 5 among 3 rows becomes 2. With no rows, eof is set and
// current is kNoRow. Otherwise eof is cleared, which is why Next has to set it itself.
void TzClientDataSet::Impl::MoveTo(size_t new_position) {
  const std::vector<uint32_t>& rows_in_view = Visible();
  position = std::min(new_position, rows_in_view.empty() ? 0 : rows_in_view.size() - 1);
  eof = rows_in_view.empty();
  current = eof ? kNoRow : rows_in_view[position];
}

void TzClientDataSet::Impl::RequireActive() const {
  if (!active) throw Exception("Operação inválida: o conjunto de dados está fechado.");
}

// Turns the pending row, which Append placed at physical index rows, into a counted one. The
// required check comes before any change, so after its exception the row is still pending and can
// be completed.
void TzClientDataSet::Impl::PostPending() {
  const uint32_t row = rows;
  for (const Column& column : columns) {
    if (column.Required() && column.IsNull(row)) {
      throw Exception("Campo '" + column.Name() + "' deve ter um valor.");
    }
  }
  appending = false;
  arrival.push_back(row);
  ++rows;
  // The new row stays last physically and only its index is inserted: if row 3 belongs second, {0,
  // 1, 2} becomes {0, 3, 1, 2}. When the filter hides the new row, the cursor goes to the first
  // visible one.
  const size_t at = row_order::InsertPosition(index_columns, arrival, order, row);
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), row);
  Refilter();
  const std::vector<uint32_t>& rows_in_view = Visible();
  const auto found = bound ? std::find(view.begin(), view.end(), row)
                           : order.begin() + static_cast<std::ptrdiff_t>(at);
  MoveTo(found == rows_in_view.end() ? 0 : static_cast<size_t>(found - rows_in_view.begin()));
}

// --- TzClientDataSet ---

TzClientDataSet::TzClientDataSet() : impl_(std::make_unique<Impl>(*this)) {
  fault::Checkpoint("TzClientDataSet.Create");
}

TzClientDataSet::~TzClientDataSet() = default;

TFieldDefs& TzClientDataSet::FieldDefs() {
  fault::Checkpoint("TzClientDataSet.FieldDefs");
  return impl_->definitions;
}

void TzClientDataSet::CreateDataSet() {
  fault::Checkpoint("TzClientDataSet.CreateDataSet");
  std::vector<TFieldDef> list;
  // Copied, because CreateTable clears definitions while it still needs the list.
  for (int i = 0; i < impl_->definitions.Count(); ++i) list.push_back(impl_->definitions.Items(i));
  impl_->CreateTable(list);
  impl_->ApplySettings();
}

bool TzClientDataSet::Active() const {
  fault::Checkpoint("TzClientDataSet.Active");
  return impl_->active;
}

int TzClientDataSet::FieldCount() const {
  fault::Checkpoint("TzClientDataSet.FieldCount");
  return static_cast<int>(impl_->fields.size());
}

TField& TzClientDataSet::Fields(int index) {
  fault::Checkpoint("TzClientDataSet.Fields");
  if (index < 0 || static_cast<size_t>(index) >= impl_->fields.size()) {
    throw Exception("Índice de campo fora do intervalo: " + std::to_string(index) + ".");
  }
  return *impl_->fields[static_cast<size_t>(index)];
}

TField& TzClientDataSet::FieldByName(std::string_view name) {
  fault::Checkpoint("TzClientDataSet.FieldByName");
  // CreateTable fills fields and columns from the same list, so one index serves both.
  return *impl_->fields[static_cast<size_t>(impl_->ColumnOrRaise(name))];
}

TField* TzClientDataSet::FindField(std::string_view name) {
  fault::Checkpoint("TzClientDataSet.FindField");
  const int index = impl_->FindColumn(name);
  return index < 0 ? nullptr : impl_->fields[static_cast<size_t>(index)].get();
}

void TzClientDataSet::First() {
  fault::Checkpoint("TzClientDataSet.First");
  impl_->RequireActive();
  if (impl_->appending) impl_->PostPending();
  impl_->MoveTo(0);
}

void TzClientDataSet::Next() {
  fault::Checkpoint("TzClientDataSet.Next");
  impl_->RequireActive();
  // The posted row becomes the current one, unless the filter hides it, and the step starts from
  // there.
  if (impl_->appending) impl_->PostPending();
  if (impl_->eof) return;
  if (impl_->position + 1 < impl_->Visible().size()) {
    impl_->MoveTo(impl_->position + 1);
  } else {
    impl_->eof = true;  // the last row stays current, as the cursor has nowhere to go
  }
}

bool TzClientDataSet::Eof() const {
  // A row being appended is current, whatever value eof was left with before Append.
  return !impl_->appending && impl_->eof;
}

bool TzClientDataSet::IsEmpty() const {
  fault::Checkpoint("TzClientDataSet.IsEmpty");
  return impl_->Visible().empty();
}

int TzClientDataSet::RecordCount() const {
  fault::Checkpoint("TzClientDataSet.RecordCount");
  return static_cast<int>(impl_->Visible().size());
}

int TzClientDataSet::RecNo() const {
  fault::Checkpoint("TzClientDataSet.RecNo");
  // Numbers count from 1 among the visible rows; a pending row has none yet.
  if (impl_->appending || impl_->Visible().empty()) return 0;
  return static_cast<int>(impl_->position) + 1;
}

void TzClientDataSet::Append() {
  fault::Checkpoint("TzClientDataSet.Append");
  impl_->RequireActive();
  if (impl_->appending) impl_->PostPending();
  // No row index may reach kNoRow, which marks the absence of a current row.
  if (impl_->rows == Impl::kNoRow - 1) throw Exception("O conjunto de dados está cheio.");
  // The row starts all NULL and stays out of rows, arrival and order until PostPending.
  for (Column& column : impl_->columns) column.SetNull(impl_->rows);
  impl_->appending = true;
  impl_->current = impl_->rows;
}

void TzClientDataSet::Post() {
  fault::Checkpoint("TzClientDataSet.Post");
  impl_->RequireActive();
  if (impl_->appending) impl_->PostPending();
}

void TzClientDataSet::EmptyDataSet() {
  fault::Checkpoint("TzClientDataSet.EmptyDataSet");
  impl_->RequireActive();
  impl_->ClearRows();
}

void TzClientDataSet::SetLogChanges(bool value) {
  fault::Checkpoint("TzClientDataSet.SetLogChanges");
  impl_->log_changes = value;
}

bool TzClientDataSet::LogChanges() const {
  fault::Checkpoint("TzClientDataSet.LogChanges");
  return impl_->log_changes;
}

// On an open dataset an unknown name raises and the previous order stays.
void TzClientDataSet::SetIndexFieldNames(const std::string& names) {
  fault::Checkpoint("TzClientDataSet.SetIndexFieldNames");
  if (impl_->active) {
    for (const std::string& name : SplitNames(names)) impl_->ColumnOrRaise(name);
  }
  impl_->index_names = names;
  // On a closed dataset the names are only kept; CreateDataSet resolves them, and an unknown one
  // raises there.
  if (!impl_->active) return;
  // Posted before sorting, because Reorder permutes only the rows that order covers.
  if (impl_->appending) impl_->PostPending();
  impl_->ResolveIndex();
  impl_->Reorder();
  impl_->Refilter();
  impl_->MoveTo(0);
}

const std::string& TzClientDataSet::IndexFieldNames() const {
  fault::Checkpoint("TzClientDataSet.IndexFieldNames");
  return impl_->index_names;
}

void TzClientDataSet::SetFilter(const std::string& text) {
  fault::Checkpoint("TzClientDataSet.SetFilter");
  if (impl_->appending) impl_->PostPending();
  impl_->filter_text = text;
  if (impl_->filtered) {
    // If the new text fails to bind, it is kept all the same, but filtering goes off.
    impl_->CompileFilter();
    impl_->Refilter();
    impl_->MoveTo(0);
  }
}

const std::string& TzClientDataSet::Filter() const {
  fault::Checkpoint("TzClientDataSet.Filter");
  return impl_->filter_text;
}

void TzClientDataSet::SetFiltered(bool value) {
  fault::Checkpoint("TzClientDataSet.SetFiltered");
  // Setting the same value again leaves both the cursor and a pending row alone.
  if (value == impl_->filtered) return;
  if (impl_->appending) impl_->PostPending();
  impl_->filtered = value;
  impl_->CompileFilter();
  impl_->Refilter();
  impl_->MoveTo(0);
}

bool TzClientDataSet::Filtered() const {
  fault::Checkpoint("TzClientDataSet.Filtered");
  return impl_->filtered;
}
