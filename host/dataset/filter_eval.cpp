/*
 * Decides which rows a bound filter lets through. Matches walks the tree for one row and reduces
 * each comparison to a sign, which Holds checks against the operator. Select first narrows the
 * order by binary search when it can, then tests the remaining terms row by row. Both rely on
 * CompareWithLiteral, so its ordering must agree with the one the rows were sorted by.
 */
#include "host/dataset/filter_eval.h"

#include <algorithm>
#include <span>

namespace retidos::host {

namespace filter {

namespace {

template <typename T>
int Compare(T a, T b) {
  return (a > b) - (a < b);
}

// The row's value against the literal: negative, zero or positive. A NULL is below any literal,
// as it sorts before any value.
int CompareWithLiteral(const BoundCompare& compare, uint32_t row) {
  const Column& column = *compare.Column;
  if (column.IsNull(row)) return -1;
  switch (column.Kind()) {
    case Storage::kInteger:
      // A fractional literal goes through double: against 2.5 the value 3 gives 1 and the value 2
      // gives -1.
      return compare.Whole ? Compare(column.Integer(row), compare.Integer)
                           : Compare(static_cast<double>(column.Integer(row)), compare.Number);
    case Storage::kReal:
      return Compare(column.Real(row), compare.Number);
    case Storage::kDay:
      return Compare(static_cast<double>(column.Day(row)), compare.Number);
    case Storage::kText:
      return column.Text(row).compare(compare.Text);
  }
  return 0;
}

bool Holds(CompareOp op, int c) {
  switch (op) {
    case CompareOp::kEqual:
      return c == 0;
    case CompareOp::kNotEqual:
      return c != 0;
    case CompareOp::kLess:
      return c < 0;
    case CompareOp::kGreater:
      return c > 0;
    case CompareOp::kLessEqual:
      return c <= 0;
    case CompareOp::kGreaterEqual:
      return c >= 0;
  }
  return false;
}

bool IsKeyEquality(const BoundNode& node, int leadingColumn) {
  return node.NodeKind == Node::Kind::kCompare && node.Compare.Op == CompareOp::kEqual &&
         leadingColumn >= 0 && node.Compare.ColumnIndex == leadingColumn;
}

// An empty list gives true, which is how a blank filter, an "and" without children, passes each
// row.
bool MatchesAll(std::span<const BoundNode> terms, uint32_t row) {
  return std::all_of(terms.begin(), terms.end(),
                     [row](const BoundNode& term) { return Matches(term, row); });
}

}  // namespace

bool Matches(const BoundNode& node, uint32_t row) {
  switch (node.NodeKind) {
    case Node::Kind::kCompare: {
      const BoundCompare& compare = node.Compare;
      // The NULL test must come first: CompareWithLiteral returns -1 for a NULL, which would make
      // "<", "<=" and "<>" hold.
      return !compare.Column->IsNull(row) && Holds(compare.Op, CompareWithLiteral(compare, row));
    }
    case Node::Kind::kNot:
      return !Matches(node.Children.front(), row);
    case Node::Kind::kAnd:
      return MatchesAll(node.Children, row);
    case Node::Kind::kOr:
      return std::any_of(node.Children.begin(), node.Children.end(),
                         [row](const BoundNode& term) { return Matches(term, row); });
  }
  return false;
}

std::vector<uint32_t> Select(const BoundNode& root, const std::vector<uint32_t>& order,
                             int leadingColumn) {
  auto begin = order.begin();
  auto end = order.end();
  // Without a usable key the whole tree is the one term to test, over the full order.
  std::span<const BoundNode> rest(&root, 1);
  const bool single = IsKeyEquality(root, leadingColumn);
  const bool firstOfAnd = root.NodeKind == Node::Kind::kAnd && !root.Children.empty() &&
                          IsKeyEquality(root.Children.front(), leadingColumn);
  if (single || firstOfAnd) {
    const BoundCompare& key = single ? root.Compare : root.Children.front().Compare;
    // For the key 5 and the values NULL, 2, 5, 5, 9 the first search stops at position 2 and the
    // second at 4. NULL rows count as smaller, so they are skipped with the front.
    begin = std::partition_point(begin, end,
                                 [&key](uint32_t row) { return CompareWithLiteral(key, row) < 0; });
    end = std::partition_point(begin, end,
                               [&key](uint32_t row) { return CompareWithLiteral(key, row) == 0; });
    // The range already proves the key equality, so that term is dropped; a lone comparison leaves
    // nothing to test.
    rest = single ? std::span<const BoundNode>() : std::span(root.Children).subspan(1);
  }
  std::vector<uint32_t> view;
  for (auto it = begin; it != end; ++it) {
    if (MatchesAll(rest, *it)) view.push_back(*it);
  }
  return view;
}

}  // namespace filter

}  // namespace retidos::host
