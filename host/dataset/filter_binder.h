// Second stage of the filter language: the parsed tree bound to the dataset's columns. Names are
// resolved and literals converted to the column's type once; the evaluator then works on the
// bound tree with no lookups.
//
// Comparison rules: numbers compare numerically with integer, float and date columns (a date
// column compares its day number); a quoted literal against such a column is read as a number, or
// for a date column as a date in the short date format; text columns compare bytes, a number
// literal against them being its text as written. A NULL makes every comparison false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/dataset/column.h"
#include "host/dataset/filter_parser.h"

namespace retidos::host {

namespace filter {

struct BoundCompare {
  const host::Column* Column = nullptr;
  int ColumnIndex = -1;
  CompareOp Op = CompareOp::kEqual;
  double Number = 0;
  // The literal as an integer, for integer columns when it is a whole number.
  bool Whole = false;
  int64_t Integer = 0;
  std::string Text;
};

struct BoundNode {
  Node::Kind NodeKind = Node::Kind::kCompare;
  std::vector<BoundNode> Children;
  BoundCompare Compare;
};

// Finds a column by name (ignoring case); returns its position or -1.
using ColumnLookup = std::function<int(const std::string&)>;

// Raises the field-not-found message for an unknown name, and a "Filtro inválido" message for a
// literal that the column's type cannot take.
BoundNode Bind(const Node& tree, const std::vector<Column>& columns, const ColumnLookup& lookup,
               const std::string& text);

}  // namespace filter

}  // namespace retidos::host
