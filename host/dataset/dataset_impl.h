// The inside of TzClientDataSet, shared by the dataset, its fields and the loader.
//
// Invariants: columns and fields have one entry per field definition and never move while the
// table exists (bound filters and fields point at them); order holds every committed row once;
// arrival[r] is the rank in which physical row r arrived (0..rows-1); when a filter is bound, view
// holds the rows of order that pass it, in order; the row being appended, if any, is the physical
// row `rows` and is in none of them. Sorting moves the rows physically into the new order, so
// that walks read the columns sequentially; order is then the identity until rows are posted.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dataset/column.h"
#include "host/dataset/filter_binder.h"
#include "host/rtl/impl_access.h"
#include "retidos/plugin/dataset.h"

struct TzClientDataSet::Impl {
  static constexpr uint32_t kNoRow = std::numeric_limits<uint32_t>::max();

  explicit Impl(TzClientDataSet& owner) : Owner(owner) {}

  // Structure.
  void CreateTable(const std::vector<TFieldDef>& definitions);
  int FindColumn(std::string_view name) const;
  int ColumnOrRaise(std::string_view name) const;

  // Rows.
  void ClearRows();
  // Applies the order and the filter settings to the rows and moves to the first row.
  void ApplySettings();
  void PostPending();

  // Order and filter.
  void ResolveIndex();
  void Reorder();
  void CompileFilter();
  void Refilter();

  // Cursor.
  const std::vector<uint32_t>& Visible() const { return Bound ? View : Order; }
  void MoveTo(size_t newPosition);
  void RequireActive() const;

  TzClientDataSet& Owner;
  TFieldDefs Definitions;
  bool Active = false;
  std::vector<retidos::host::Column> Columns;
  std::vector<std::unique_ptr<TField>> Fields;

  uint32_t Rows = 0;  // committed rows
  std::vector<uint32_t> Arrival;
  std::vector<uint32_t> Order;
  std::vector<uint32_t> View;

  // Cursor: position in Visible(); current is the physical row that fields read (the pending
  // row while appending, kNoRow when the view is empty).
  size_t Position = 0;
  bool Eof = true;
  bool Appending = false;
  uint32_t Current = kNoRow;

  std::string IndexNames;
  std::vector<const retidos::host::Column*> IndexColumns;
  int LeadingColumn = -1;

  std::string FilterText;
  bool Filtered = false;
  std::optional<retidos::host::filter::BoundNode> Bound;

  bool LogChanges = true;
};
