/*
 * Tests rows against a bound filter tree and collects those that pass, in the order they were
 * given. Matches evaluates the tree recursively: CompareWithLiteral yields a sign and Holds turns
 * it into the operator's answer. Select applies the same test to a row order, but first narrows it
 * by binary search when an equality pins the leading column. That search needs the order sorted
 * ascending by that column, with NULLs first.
 */
#include "platform/dataset/filter_eval.h"

#include <algorithm>
#include <span>

namespace filter {

namespace {

template <typename T>
int Compare(T a, T b) {
  return (a > b) - (a < b);
}

// The row's value against the literal: negative, zero or positive. A NULL is below any literal,
// as it sorts before any value.
int CompareWithLiteral(const BoundCompare& compare, uint32_t row) {
  const Column& column = *compare.column;
  if (column.IsNull(row)) return -1;
  switch (column.Kind()) {
    case Storage::kInteger:
      // A column value of 7 against 7.5 goes through double and gives -1. Against a whole literal
      // the comparison stays in integers, which keeps values beyond 2^53 exact.
      return compare.whole ? Compare(column.Integer(row), compare.integer)
                           : Compare(static_cast<double>(column.Integer(row)), compare.number);
    case Storage::kReal:
      return Compare(column.Real(row), compare.number);
    case Storage::kDay:
      return Compare(static_cast<double>(column.Day(row)), compare.number);
    case Storage::kText:
      return column.Text(row).compare(compare.text);
  }
  return 0;
}

// Only the sign of c counts, since a text comparison may return any magnitude.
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

bool IsKeyEquality(const BoundNode& node, int leading_column) {
  return node.kind == Node::Kind::kCompare && node.compare.op == CompareOp::kEqual &&
         leading_column >= 0 && node.compare.column_index == leading_column;
}

// An empty span gives true, so Select keeps each row of a range that the key alone has settled.
bool MatchesAll(std::span<const BoundNode> terms, uint32_t row) {
  return std::all_of(terms.begin(), terms.end(),
                     [row](const BoundNode& term) { return Matches(term, row); });
}

}  // namespace

bool Matches(const BoundNode& node, uint32_t row) {
  switch (node.kind) {
    case Node::Kind::kCompare: {
      const BoundCompare& compare = node.compare;
      // A NULL satisfies no comparison, not even kNotEqual. Without the first test it would count
      // as below the literal and pass kLess.
      return !compare.column->IsNull(row) && Holds(compare.op, CompareWithLiteral(compare, row));
    }
    case Node::Kind::kNot:
      // Because a comparison with NULL is false, its negation is true for that row.
      return !Matches(node.children.front(), row);
    case Node::Kind::kAnd:
      return MatchesAll(node.children, row);
    case Node::Kind::kOr:
      return std::any_of(node.children.begin(), node.children.end(),
                         [row](const BoundNode& term) { return Matches(term, row); });
  }
  return false;
}

std::vector<uint32_t> Select(const BoundNode& root, const std::vector<uint32_t>& order,
                             int leading_column) {
  auto begin = order.begin();
  auto end = order.end();
  std::span<const BoundNode> rest(&root, 1);
  const bool single = IsKeyEquality(root, leading_column);
  const bool first_of_and = root.kind == Node::Kind::kAnd && !root.children.empty() &&
                            IsKeyEquality(root.children.front(), leading_column);
  if (single || first_of_and) {
    const BoundCompare& key = single ? root.compare : root.children.front().compare;
    // With key 5 over NULL, 3, 5, 5, 8 this search stops at the first 5 and the next one at the 8,
    // which leaves two rows.
    begin = std::partition_point(begin, end,
                                 [&key](uint32_t row) { return CompareWithLiteral(key, row) < 0; });
    end = std::partition_point(begin, end,
                               [&key](uint32_t row) { return CompareWithLiteral(key, row) == 0; });
    // The key term already holds for the whole range, so only the terms after it are still tested.
    rest = single ? std::span<const BoundNode>() : std::span(root.children).subspan(1);
  }
  std::vector<uint32_t> view;
  for (auto it = begin; it != end; ++it) {
    if (MatchesAll(rest, *it)) view.push_back(*it);
  }
  return view;
}

}  // namespace filter
