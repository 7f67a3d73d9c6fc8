/*
 * Turns a parsed filter tree into a BoundNode tree whose comparisons point straight at their
 * columns and carry literals already converted for them. Bind walks the tree recursively and hands
 * each comparison to BindCompare, which resolves the field and lets NumberOf convert the literal.
 * An unknown field or an unusable literal raises here, before a row is tested. The bound tree
 * keeps pointers into the columns vector, which must outlive it and must not reallocate.
 */
#include "platform/dataset/filter_binder.h"

#include <cmath>

#include "host/rtl.h"
#include "platform/rtl/number_parse.h"

namespace filter {

namespace {

[[noreturn]] void RaiseIncompatible(const std::string& text, const Literal& literal,
                                    const Column& column) {
  throw Exception("Filtro inválido: \"" + text + "\" (o valor '" + literal.text +
                  "' não serve para o campo " + column.Name() + ").");
}

// The literal as the number that a numeric or date column compares with.
double NumberOf(const Literal& literal, const Column& column, const std::string& text) {
  // A numeric literal is taken as it stands, even against a date column; only text goes through
  // parsing.
  if (!literal.is_text) return literal.number;
  double value = 0;
  const bool ok = column.Kind() == Storage::kDay || column.Type() == TFieldType::ftDateTime
                      ? TryStrToDate(literal.text, value)
                      : number_parse::TryTextToFloat(literal.text, value);
  if (!ok) RaiseIncompatible(text, literal, column);
  return value;
}

BoundCompare BindCompare(const Node& node, const std::vector<Column>& columns,
                         const ColumnLookup& lookup, const std::string& text) {
  const int index = lookup(node.field);
  if (index < 0) throw Exception("Campo '" + node.field + "' não encontrado.");
  BoundCompare bound;
  bound.column = &columns[static_cast<size_t>(index)];
  bound.column_index = index;
  bound.op = node.op;
  // A text column takes the literal's text without looking at is_text, and the numeric members
  // stay at their defaults.
  if (bound.column->Kind() == Storage::kText) {
    bound.text = node.literal.text;
    return bound;
  }
  bound.number = NumberOf(node.literal, *bound.column, text);
  // Whole numbers within ±2^62 compare exactly with integer columns.
  bound.whole = std::trunc(bound.number) == bound.number && std::fabs(bound.number) < 4.6e18;
  // For 10.0 integer becomes 10; for 10.5 only number is used. The cast waits for the range test
  // because converting an out-of-range double to int64_t is undefined.
  if (bound.whole) bound.integer = static_cast<int64_t>(bound.number);
  return bound;
}

}  // namespace

BoundNode Bind(const Node& tree, const std::vector<Column>& columns, const ColumnLookup& lookup,
               const std::string& text) {
  BoundNode bound;
  bound.kind = tree.kind;
  if (tree.kind == Node::Kind::kCompare) {
    bound.compare = BindCompare(tree, columns, lookup, text);
    return bound;
  }
  bound.children.reserve(tree.children.size());
  for (const Node& child : tree.children)
    bound.children.push_back(Bind(child, columns, lookup, text));
  return bound;
}

}  // namespace filter
