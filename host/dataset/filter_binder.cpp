/*
 * Turns a parsed filter tree into one that can be run against column storage. Bind walks the tree
 * recursively and hands each comparison to BindCompare, which finds the column and then stores the
 * literal in the form that column compares with. The bound nodes point into the columns vector, so
 * it must outlive them and must not reallocate.
 */
#include "host/dataset/filter_binder.h"

#include <cmath>

#include "host/rtl/number_parse.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace filter {

namespace {

[[noreturn]] void RaiseIncompatible(const std::string& text, const Literal& literal,
                                    const Column& column) {
  throw Exception("Filtro inválido: \"" + text + "\" (o valor '" + literal.Text +
                  "' não serve para o campo " + column.Name() + ").");
}

// The literal as the number that a numeric or date column compares with.
double NumberOf(const Literal& literal, const Column& column, const std::string& text) {
  if (!literal.IsText) return literal.Number;
  double value = 0;
  // A date-time column reads quoted text as a date whatever its storage kind. An unquoted number
  // has already returned above and is used as it stands.
  const bool ok = column.Kind() == Storage::kDay || column.Type() == TFieldType::ftDateTime
                      ? TryStrToDate(literal.Text, value)
                      : number_parse::TryTextToFloat(literal.Text, value);
  if (!ok) RaiseIncompatible(text, literal, column);
  return value;
}

BoundCompare BindCompare(const Node& node, const std::vector<Column>& columns,
                         const ColumnLookup& lookup, const std::string& text) {
  const int index = lookup(node.Field);
  if (index < 0) throw Exception("Campo '" + node.Field + "' não encontrado.");
  BoundCompare bound;
  bound.Column = &columns[static_cast<size_t>(index)];
  bound.ColumnIndex = index;
  bound.Op = node.Op;
  // Returning here keeps text columns away from NumberOf, which could refuse the literal.
  if (bound.Column->Kind() == Storage::kText) {
    bound.Text = node.Literal.Text;
    return bound;
  }
  bound.Number = NumberOf(node.Literal, *bound.Column, text);
  // Whole numbers within ±2^62 compare exactly with integer columns.
  bound.Whole = std::trunc(bound.Number) == bound.Number && std::fabs(bound.Number) < 4.6e18;
  // The cast is defined only because Whole has bounded the value: 7.0 gives Integer 7, while 2.5
  // or 1e19 leaves Whole false and compares as a double.
  if (bound.Whole) bound.Integer = static_cast<int64_t>(bound.Number);
  return bound;
}

}  // namespace

BoundNode Bind(const Node& tree, const std::vector<Column>& columns, const ColumnLookup& lookup,
               const std::string& text) {
  BoundNode bound;
  bound.NodeKind = tree.NodeKind;
  if (tree.NodeKind == Node::Kind::kCompare) {
    bound.Compare = BindCompare(tree, columns, lookup, text);
    return bound;
  }
  bound.Children.reserve(tree.Children.size());
  for (const Node& child : tree.Children)
    bound.Children.push_back(Bind(child, columns, lookup, text));
  return bound;
}

}  // namespace filter

}  // namespace retidos::host
