/*
 * Parses a filter text by recursive descent with one token of lookahead. Advance scans the next
 * token into token_, lexeme_, number_ and op_, and the Parse methods read those fields and then
 * advance, so anything needed from a token must be copied out first. ParseChain handles "or" above
 * "and", ParseNot handles negation and parentheses, and ParseComparison builds the leaves. The
 * first error leaves through Fail as an exception, so no partial tree is returned.
 */
#include "host/dataset/filter_parser.h"

#include <charconv>
#include <string_view>

#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace filter {

namespace {

enum class Token { kEnd, kName, kNumber, kText, kOp, kOpen, kClose, kAnd, kOr, kNot };

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNamePart(char c) {
  return IsNameStart(c) || IsDigit(c);
}

class Parser {
 public:
  // The first token is loaded here, so a text that starts badly already raises from the
  // constructor.
  explicit Parser(const std::string& text) : text_(text) { Advance(); }

  Node ParseFilter() {
    if (token_ == Token::kEnd) return Node{Node::Kind::kAnd, {}, {}, {}, {}};
    Node root = ParseChain(Node::Kind::kOr);
    // A complete expression may still leave tokens behind, as the ")" in "a = 1)" does.
    if (token_ != Token::kEnd) Fail("texto inesperado");
    return root;
  }

 private:
  // Reports the start of the current token, counted in bytes from 1. For "a = 'x" that is position
  // 5, the opening quote, not the end of the text where the scan gave up.
  [[noreturn]] void Fail(const std::string& what) const {
    throw Exception("Filtro inválido: \"" + Echoed(text_) + "\" (" + what + " na posição " +
                    std::to_string(start_ + 1) + ").");
  }

  // An "or" chain of "and" chains, or an "and" chain of negations.
  Node ParseChain(Node::Kind kind) {
    const Token joiner = kind == Node::Kind::kOr ? Token::kOr : Token::kAnd;
    Node first = kind == Node::Kind::kOr ? ParseChain(Node::Kind::kAnd) : ParseNot();
    // A lone term is returned unwrapped, so a chain node has at least two children, and "a = 1"
    // parses to a plain comparison.
    if (token_ != joiner) return first;
    Node chain{kind, {}, {}, {}, {}};
    chain.Children.push_back(std::move(first));
    while (token_ == joiner) {
      Advance();
      chain.Children.push_back(kind == Node::Kind::kOr ? ParseChain(Node::Kind::kAnd) : ParseNot());
    }
    return chain;
  }

  // Each "not" and "(" nests one level deeper; the limit keeps a hostile text from exhausting the
  // stack of this parser and of the binder and evaluator that walk its tree.
  Node ParseNot() {
    if (token_ != Token::kNot && token_ != Token::kOpen) return ParseComparison();
    if (depth_ == kMaxDepth) {
      Fail("mais de " + std::to_string(kMaxDepth) + " níveis de parênteses e not");
    }
    // Counts open levels, not the total: "not (a = 1)" reaches 2, while groups side by side each
    // start again from the same depth. A throw skips the decrement, which is harmless as the
    // parser is then discarded.
    ++depth_;
    Node node = ParseNested();
    --depth_;
    return node;
  }

  Node ParseNested() {
    if (token_ == Token::kNot) {
      Advance();
      Node negation{Node::Kind::kNot, {}, {}, {}, {}};
      negation.Children.push_back(ParseNot());
      return negation;
    }
    Advance();
    Node inner = ParseChain(Node::Kind::kOr);
    // The closing parenthesis is checked before it is consumed, so the error points at the token
    // found in its place.
    if (token_ != Token::kClose) Fail("')' esperado");
    Advance();
    return inner;
  }

  Node ParseComparison() {
    Node node{Node::Kind::kCompare, {}, {}, {}, {}};
    const bool literalFirst = token_ == Token::kNumber || token_ == Token::kText;
    if (literalFirst) {
      node.Literal = TakeLiteral();
    } else {
      if (token_ != Token::kName) Fail("nome de campo esperado");
      node.Field = lexeme_;
      Advance();
    }
    if (token_ != Token::kOp) Fail("operador de comparação esperado");
    // With the literal on the left the operator is turned round, so "5 < a" is stored as a > 5 and
    // later stages see only the field-first form.
    node.Op = literalFirst ? Mirrored(op_) : op_;
    Advance();
    if (literalFirst) {
      if (token_ != Token::kName) Fail("nome de campo esperado");
      node.Field = lexeme_;
      Advance();
    } else {
      if (token_ != Token::kNumber && token_ != Token::kText) Fail("valor esperado");
      node.Literal = TakeLiteral();
    }
    return node;
  }

  Literal TakeLiteral() {
    // Must be copied before Advance overwrites the scanner fields. For a text literal, number_
    // still holds whatever an earlier number left, so Number means something only when IsText is
    // false.
    Literal literal{token_ == Token::kText, lexeme_, number_};
    Advance();
    return literal;
  }

  static CompareOp Mirrored(CompareOp op) {
    switch (op) {
      case CompareOp::kLess:
        return CompareOp::kGreater;
      case CompareOp::kGreater:
        return CompareOp::kLess;
      case CompareOp::kLessEqual:
        return CompareOp::kGreaterEqual;
      case CompareOp::kGreaterEqual:
        return CompareOp::kLessEqual;
      case CompareOp::kEqual:
      case CompareOp::kNotEqual:
        break;
    }
    return op;
  }

  // --- Scanner ---
  void Advance() {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= 0x20) ++pos_;
    // Set after the blanks are skipped and before scanning, so that Fail can point at a token that
    // is itself malformed.
    start_ = pos_;
    if (pos_ == text_.size()) {
      token_ = Token::kEnd;
      return;
    }
    const char c = text_[pos_];
    if (IsNameStart(c)) return ScanName();
    // A sign belongs to the number only when a digit or a point follows at once: "a=-5" works, but
    // in "a = - 5" the lone sign reaches ScanOperator and is refused.
    if (IsDigit(c) || ((c == '-' || c == '+' || c == '.') && pos_ + 1 < text_.size() &&
                       (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == '.'))) {
      return ScanNumber();
    }
    if (c == '\'') return ScanText();
    if (c == '(' || c == ')') {
      token_ = c == '(' ? Token::kOpen : Token::kClose;
      ++pos_;
      return;
    }
    ScanOperator();
  }

  void ScanName() {
    size_t end = pos_;
    while (end < text_.size() && IsNamePart(text_[end])) ++end;
    lexeme_ = text_.substr(pos_, end - pos_);
    pos_ = end;
    // The keywords are reserved: a field called "and", "or" or "not" cannot be named in a filter.
    token_ = SameText(lexeme_, "and")   ? Token::kAnd
             : SameText(lexeme_, "or")  ? Token::kOr
             : SameText(lexeme_, "not") ? Token::kNot
                                        : Token::kName;
  }

  void ScanNumber() {
    size_t end = pos_ + 1;
    while (end < text_.size() && (IsDigit(text_[end]) || text_[end] == '.')) ++end;
    lexeme_ = text_.substr(pos_, end - pos_);
    // std::from_chars does not accept a leading plus, so it is stepped over; a minus is left for
    // it to read.
    const char* begin = lexeme_.data() + (lexeme_.front() == '+');
    auto [stop, error] = std::from_chars(begin, lexeme_.data() + lexeme_.size(), number_);
    // The number must use up the whole lexeme and not run into a name: "1.2.3" stops after 1.2,
    // and "12abc" and "1e5" are refused at the letter.
    if (error != std::errc() || stop != lexeme_.data() + lexeme_.size() ||
        (end < text_.size() && IsNamePart(text_[end]))) {
      Fail("número inválido");
    }
    pos_ = end;
    token_ = Token::kNumber;
  }

  void ScanText() {
    lexeme_.clear();
    size_t i = pos_ + 1;
    // A doubled quote adds one quote and skips its pair, so 'it''s' yields it's. A single quote
    // ends the text, and '' alone is a valid empty text.
    for (;; ++i) {
      if (i >= text_.size()) Fail("texto sem aspa de fechamento");
      if (text_[i] != '\'') {
        lexeme_ += text_[i];
      } else if (i + 1 < text_.size() && text_[i + 1] == '\'') {
        lexeme_ += '\'';
        ++i;
      } else {
        break;
      }
    }
    pos_ = i + 1;
    token_ = Token::kText;
  }

  void ScanOperator() {
    static constexpr struct {
      std::string_view Text;
      CompareOp Op;
    } kOperators[] = {{"<>", CompareOp::kNotEqual},     {"<=", CompareOp::kLessEqual},
                      {">=", CompareOp::kGreaterEqual}, {"=", CompareOp::kEqual},
                      {"<", CompareOp::kLess},          {">", CompareOp::kGreater}};
    const std::string_view rest = std::string_view(text_).substr(pos_);
    // The first match wins, so the two-character operators must stay ahead of their prefixes;
    // otherwise "<=" would be read as "<" and leave a stray "=".
    for (const auto& candidate : kOperators) {
      if (rest.substr(0, candidate.Text.size()) == candidate.Text) {
        op_ = candidate.Op;
        pos_ += candidate.Text.size();
        token_ = Token::kOp;
        return;
      }
    }
    const char c = text_[pos_];
    // A byte from 0x80 up may be only part of a multi-byte character, so it is not echoed on its
    // own.
    Fail(static_cast<unsigned char>(c) < 0x80 ? "caractere inesperado '" + std::string(1, c) + "'"
                                              : std::string("caractere inesperado"));
  }

  static constexpr int kMaxDepth = 100;

  // Held by reference, so the text must outlive the parser; Parse uses the parser within a single
  // expression.
  const std::string& text_;
  int depth_ = 0;
  size_t pos_ = 0;
  size_t start_ = 0;  // where the current token begins
  Token token_ = Token::kEnd;
  std::string lexeme_;
  double number_ = 0;
  CompareOp op_ = CompareOp::kEqual;
};

}  // namespace

Node Parse(const std::string& text) {
  return Parser(text).ParseFilter();
}

}  // namespace filter

}  // namespace retidos::host
