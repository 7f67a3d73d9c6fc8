// TzClientDataSet: structure, cursor, editing, order and filter.
#include <algorithm>

#include "host/dataset/dataset_impl.h"
#include "host/dataset/filter_eval.h"
#include "host/dataset/row_order.h"
#include "host/rtl/fault_injection.h"
#include "retidos/plugin/dataset.h"

using retidos::host::Column;
namespace fault = retidos::host::fault;
namespace filter = retidos::host::filter;
namespace row_order = retidos::host::row_order;

namespace {

// Splits at semicolons, trims each part and drops the empty ones: "A; B;;" gives "A" and "B".
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> parts;
  size_t start = 0;
  // A missing semicolon makes end the text's size, so start becomes size + 1 and the loop stops
  // after the last part.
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
  // Everything that can be refused is checked while building newColumns, so a bad definition
  // raises with the old table intact. The order and filter settings are not applied here;
  // ApplySettings must follow once the rows are in.
  if (list.empty()) throw Exception("O conjunto de dados não tem campos definidos.");
  std::vector<Column> newColumns;
  newColumns.reserve(list.size());
  for (const TFieldDef& def : list) {
    if (def.DataType == TFieldType::ftUnknown) {
      throw Exception("Campo '" + def.Name + "' sem tipo definido.");
    }
    const bool repeated =
        std::any_of(newColumns.begin(), newColumns.end(),
                    [&def](const Column& c) { return SameText(c.Name(), def.Name); });
    if (def.Name.empty() || repeated)
      throw Exception("Nome de campo inválido ou repetido: '" + def.Name + "'.");
    newColumns.emplace_back(def.Name, def.DataType, def.Required);
  }
  // The bound filter and IndexColumns point into the old columns, so both go before those columns
  // are replaced.
  Bound.reset();
  IndexColumns.clear();
  Columns = std::move(newColumns);
  // Destroys the TField objects: references obtained earlier from Fields or FieldByName end here.
  Fields.clear();
  Definitions.Clear();
  for (const TFieldDef& def : list) {
    const int index = static_cast<int>(Fields.size());
    // TField's constructor is private to the dataset, hence no make_unique.
    Fields.push_back(
        std::unique_ptr<TField>(new TField(&Owner, index, def.Name, def.DataType,
                                           def.DataType == TFieldType::ftString ? def.Size : 0)));
    Definitions.Add(def.Name, def.DataType, def.Size, def.Required);
  }
  Active = true;
  ClearRows();
}

// Uses the same comparison as the duplicate check in CreateTable, so at most one column matches.
// Before a table exists there are no columns and the result is -1.
int TzClientDataSet::Impl::FindColumn(std::string_view name) const {
  for (size_t i = 0; i < Columns.size(); ++i) {
    if (SameText(Columns[i].Name(), name)) return static_cast<int>(i);
  }
  return -1;
}

int TzClientDataSet::Impl::ColumnOrRaise(std::string_view name) const {
  const int index = FindColumn(name);
  if (index < 0) throw Exception("Campo '" + std::string(name) + "' não encontrado.");
  return index;
}

// Drops the rows, including one still being appended, but keeps the columns, the index and any
// bound filter.
void TzClientDataSet::Impl::ClearRows() {
  for (Column& column : Columns) column.Clear();
  Rows = 0;
  Appending = false;
  Arrival.clear();
  Order.clear();
  View.clear();
  // Must come after the row lists are emptied, so that Current becomes kNoRow instead of naming a
  // removed row.
  MoveTo(0);
}

// The order of these steps matters: sorting needs the resolved index, and it renumbers the
// physical rows, so the filter has to select from the new Order before the cursor is placed.
void TzClientDataSet::Impl::ApplySettings() {
  ResolveIndex();
  Reorder();
  CompileFilter();
  Refilter();
  MoveTo(0);
}

// Collects the keys in a local list, so an unknown name raises with the current index unchanged.
// LeadingColumn is the first key's column, or -1 without an index, and is handed to the filter's
// row selection.
void TzClientDataSet::Impl::ResolveIndex() {
  std::vector<const Column*> keys;
  int leading = -1;
  for (const std::string& name : SplitNames(IndexNames)) {
    const int index = ColumnOrRaise(name);
    if (keys.empty()) leading = index;
    keys.push_back(&Columns[static_cast<size_t>(index)]);
  }
  IndexColumns = std::move(keys);
  LeadingColumn = leading;
}

// Sorts the committed rows and moves them physically into that order. No row may be pending, as
// Permute needs a permutation of all the rows a column holds and Order lacks the pending one. View
// still has the old row numbers afterwards, until Refilter runs.
void TzClientDataSet::Impl::Reorder() {
  Order = row_order::Sorted(IndexColumns, Arrival);
  bool identity = true;
  for (uint32_t i = 0; i < Rows && identity; ++i) identity = Order[i] == i;
  if (identity) return;
  for (Column& column : Columns) column.Permute(Order);
  // Each rank follows its row. With Order {2, 0, 1} and Arrival {0, 1, 2}, new row 0 is old row 2,
  // so Arrival becomes {2, 0, 1} and Order {0, 1, 2}.
  std::vector<uint32_t> ranks(Rows);
  for (uint32_t i = 0; i < Rows; ++i) {
    ranks[i] = Arrival[Order[i]];
    Order[i] = i;
  }
  Arrival.swap(ranks);
}

// Binds the filter text when filtering is on; on failure filtering is left off.
void TzClientDataSet::Impl::CompileFilter() {
  // With filtering off or the dataset closed this reset is the whole effect; the text waits in
  // FilterText.
  Bound.reset();
  if (!Filtered || !Active) return;
  try {
    const filter::Node tree = filter::Parse(FilterText);
    Bound = filter::Bind(
        tree, Columns, [this](const std::string& name) { return FindColumn(name); }, FilterText);
  } catch (...) {
    // Bound is empty here, so the cursor lands on the first row of the whole dataset. Clearing
    // Filtered also lets a later SetFiltered(true) try again instead of returning early as
    // unchanged.
    Filtered = false;
    View.clear();
    MoveTo(0);
    throw;
  }
}

void TzClientDataSet::Impl::Refilter() {
  if (Bound) {
    View = filter::Select(*Bound, Order, LeadingColumn);
  } else {
    View.clear();
  }
}

// Clamps to the last visible row: position 5 among 3 rows becomes 2. An empty view gives position
// 0, Eof and kNoRow. View and Order must be up to date before the call.
void TzClientDataSet::Impl::MoveTo(size_t newPosition) {
  const std::vector<uint32_t>& rowsInView = Visible();
  Position = std::min(newPosition, rowsInView.empty() ? 0 : rowsInView.size() - 1);
  Eof = rowsInView.empty();
  Current = Eof ? kNoRow : rowsInView[Position];
}

void TzClientDataSet::Impl::RequireActive() const {
  if (!Active) throw Exception("Operação inválida: o conjunto de dados está fechado.");
}

// The pending row already lies in the columns at index Rows; posting makes it count. The required
// fields are checked before any state changes, so after an exception the row is still pending and
// can be completed and posted again.
void TzClientDataSet::Impl::PostPending() {
  const uint32_t row = Rows;
  for (const Column& column : Columns) {
    if (column.Required() && column.IsNull(row)) {
      throw Exception("Campo '" + column.Name() + "' deve ter um valor.");
    }
  }
  Appending = false;
  // The new row's rank is its own number, the highest so far. It has to be stored before
  // InsertPosition, which receives the ranks and the row.
  Arrival.push_back(row);
  ++Rows;
  const size_t at = row_order::InsertPosition(IndexColumns, Arrival, Order, row);
  // Only Order changes; the columns stay where they are. If row 2 belongs between rows 0 and 1,
  // Order becomes {0, 2, 1} and is no longer the identity.
  Order.insert(Order.begin() + static_cast<std::ptrdiff_t>(at), row);
  Refilter();
  const std::vector<uint32_t>& rowsInView = Visible();
  // Without a filter the insert position is already the cursor position. With one, the row is
  // looked up in View, and if the filter rejects it the cursor goes to the first visible row.
  const auto found = Bound ? std::find(View.begin(), View.end(), row)
                           : Order.begin() + static_cast<std::ptrdiff_t>(at);
  MoveTo(found == rowsInView.end() ? 0 : static_cast<size_t>(found - rowsInView.begin()));
}

// --- TzClientDataSet ---

TzClientDataSet::TzClientDataSet() : impl_(std::make_unique<Impl>(*this)) {
  fault::Checkpoint("TzClientDataSet.Create");
}

TzClientDataSet::~TzClientDataSet() = default;

TFieldDefs& TzClientDataSet::FieldDefs() {
  fault::Checkpoint("TzClientDataSet.FieldDefs");
  return impl_->Definitions;
}

void TzClientDataSet::CreateDataSet() {
  fault::Checkpoint("TzClientDataSet.CreateDataSet");
  // A copy is needed because CreateTable clears Definitions and fills it again from this list.
  std::vector<TFieldDef> list;
  for (int i = 0; i < impl_->Definitions.Count(); ++i) list.push_back(impl_->Definitions.Items(i));
  impl_->CreateTable(list);
  impl_->ApplySettings();
}

bool TzClientDataSet::Active() const {
  fault::Checkpoint("TzClientDataSet.Active");
  return impl_->Active;
}

int TzClientDataSet::FieldCount() const {
  fault::Checkpoint("TzClientDataSet.FieldCount");
  return static_cast<int>(impl_->Fields.size());
}

TField& TzClientDataSet::Fields(int index) {
  fault::Checkpoint("TzClientDataSet.Fields");
  if (index < 0 || static_cast<size_t>(index) >= impl_->Fields.size()) {
    throw Exception("Índice de campo fora do intervalo: " + std::to_string(index) + ".");
  }
  return *impl_->Fields[static_cast<size_t>(index)];
}

TField& TzClientDataSet::FieldByName(std::string_view name) {
  fault::Checkpoint("TzClientDataSet.FieldByName");
  return *impl_->Fields[static_cast<size_t>(impl_->ColumnOrRaise(name))];
}

TField* TzClientDataSet::FindField(std::string_view name) {
  fault::Checkpoint("TzClientDataSet.FindField");
  const int index = impl_->FindColumn(name);
  return index < 0 ? nullptr : impl_->Fields[static_cast<size_t>(index)].get();
}

void TzClientDataSet::First() {
  fault::Checkpoint("TzClientDataSet.First");
  impl_->RequireActive();
  if (impl_->Appending) impl_->PostPending();
  impl_->MoveTo(0);
}

void TzClientDataSet::Next() {
  fault::Checkpoint("TzClientDataSet.Next");
  impl_->RequireActive();
  // Posting places the cursor on the new row, or on the first visible one if it is filtered out,
  // and the step starts from there.
  if (impl_->Appending) impl_->PostPending();
  if (impl_->Eof) return;
  if (impl_->Position + 1 < impl_->Visible().size()) {
    impl_->MoveTo(impl_->Position + 1);
  } else {
    impl_->Eof = true;  // the last row stays current, as the cursor has nowhere to go
  }
}

// Append leaves the stored flag alone, and on an empty dataset that flag is true; a pending row is
// current, so it must not read as the end.
bool TzClientDataSet::Eof() const {
  return !impl_->Appending && impl_->Eof;
}

bool TzClientDataSet::IsEmpty() const {
  fault::Checkpoint("TzClientDataSet.IsEmpty");
  return impl_->Visible().empty();
}

// Counts the rows that pass the filter; a row being appended is not among them until posted.
int TzClientDataSet::RecordCount() const {
  fault::Checkpoint("TzClientDataSet.RecordCount");
  return static_cast<int>(impl_->Visible().size());
}

// Counts from 1; 0 means a pending row or an empty view.
int TzClientDataSet::RecNo() const {
  fault::Checkpoint("TzClientDataSet.RecNo");
  if (impl_->Appending || impl_->Visible().empty()) return 0;
  return static_cast<int>(impl_->Position) + 1;
}

void TzClientDataSet::Append() {
  fault::Checkpoint("TzClientDataSet.Append");
  impl_->RequireActive();
  if (impl_->Appending) impl_->PostPending();
  // Row numbers must stay below kNoRow, which marks the absence of a current row.
  if (impl_->Rows == Impl::kNoRow - 1) throw Exception("O conjunto de dados está cheio.");
  // Adds the physical row to every column, so fields never assigned are NULL and later setters
  // overwrite the last row.
  for (Column& column : impl_->Columns) column.SetNull(impl_->Rows);
  impl_->Appending = true;
  impl_->Current = impl_->Rows;
}

void TzClientDataSet::Post() {
  fault::Checkpoint("TzClientDataSet.Post");
  impl_->RequireActive();
  if (impl_->Appending) impl_->PostPending();
}

// A row being appended is discarded without being posted, so its required fields are not checked.
void TzClientDataSet::EmptyDataSet() {
  fault::Checkpoint("TzClientDataSet.EmptyDataSet");
  impl_->RequireActive();
  impl_->ClearRows();
}

void TzClientDataSet::SetLogChanges(bool value) {
  fault::Checkpoint("TzClientDataSet.SetLogChanges");
  impl_->LogChanges = value;
}

bool TzClientDataSet::LogChanges() const {
  fault::Checkpoint("TzClientDataSet.LogChanges");
  return impl_->LogChanges;
}

// On an open dataset an unknown name raises and the previous order stays.
void TzClientDataSet::SetIndexFieldNames(const std::string& names) {
  fault::Checkpoint("TzClientDataSet.SetIndexFieldNames");
  // A closed dataset has no columns to check against; its names are resolved when the table is
  // created.
  if (impl_->Active) {
    for (const std::string& name : SplitNames(names)) impl_->ColumnOrRaise(name);
  }
  impl_->IndexNames = names;
  if (!impl_->Active) return;
  // The pending row must join Order before Reorder permutes the columns.
  if (impl_->Appending) impl_->PostPending();
  impl_->ResolveIndex();
  impl_->Reorder();
  impl_->Refilter();
  impl_->MoveTo(0);
}

const std::string& TzClientDataSet::IndexFieldNames() const {
  fault::Checkpoint("TzClientDataSet.IndexFieldNames");
  return impl_->IndexNames;
}

void TzClientDataSet::SetFilter(const std::string& text) {
  fault::Checkpoint("TzClientDataSet.SetFilter");
  if (impl_->Appending) impl_->PostPending();
  impl_->FilterText = text;
  // With filtering off the text is only stored, and SetFiltered(true) compiles it later.
  if (impl_->Filtered) {
    impl_->CompileFilter();
    impl_->Refilter();
    impl_->MoveTo(0);
  }
}

const std::string& TzClientDataSet::Filter() const {
  fault::Checkpoint("TzClientDataSet.Filter");
  return impl_->FilterText;
}

void TzClientDataSet::SetFiltered(bool value) {
  fault::Checkpoint("TzClientDataSet.SetFiltered");
  // Setting the same value again does nothing: the cursor does not move and a pending row stays
  // pending.
  if (value == impl_->Filtered) return;
  if (impl_->Appending) impl_->PostPending();
  impl_->Filtered = value;
  // Serves both directions: when turning off it leaves Bound empty, and Refilter then clears View.
  impl_->CompileFilter();
  impl_->Refilter();
  impl_->MoveTo(0);
}

bool TzClientDataSet::Filtered() const {
  fault::Checkpoint("TzClientDataSet.Filtered");
  return impl_->Filtered;
}
