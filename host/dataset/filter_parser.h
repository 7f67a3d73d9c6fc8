// First stage of the filter language: text to an immutable tree. No field is looked up here.
//
//   filter     := [or_expr]
//   or_expr    := and_expr {"or" and_expr}
//   and_expr   := not_expr {"and" not_expr}
//   not_expr   := "not" not_expr | "(" or_expr ")" | comparison
//   comparison := name op literal | literal op name      op := = <> < > <= >=
//   literal    := number | 'text' ('' stands for a quote)
//
// Keywords ignore case. Chains of "and" and of "or" become one node with all their terms. A text
// nests at most 100 levels of "not" and "(": a deeper one is refused like any that does not parse.
#pragma once

#include <string>
#include <vector>

namespace retidos::host {

namespace filter {

enum class CompareOp { kEqual, kNotEqual, kLess, kGreater, kLessEqual, kGreaterEqual };

struct Literal {
  bool IsText = false;
  std::string Text;   // the text, or the number as written
  double Number = 0;  // when not IsText
};

struct Node {
  enum class Kind { kAnd, kOr, kNot, kCompare };
  Kind NodeKind = Kind::kCompare;
  std::vector<Node> Children;  // kAnd, kOr: two or more; kNot: one
  std::string Field;           // kCompare
  CompareOp Op = CompareOp::kEqual;
  filter::Literal Literal;
};

// The tree of a filter text, or none (empty children of a kAnd root) for a blank text.
// Raises Exception("Filtro inválido: \"<text>\" (<what> na posição <n>).") when it does not parse
// (the text cut after 200 characters).
Node Parse(const std::string& text);

}  // namespace filter

}  // namespace retidos::host
