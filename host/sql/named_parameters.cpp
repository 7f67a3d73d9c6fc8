#include "host/sql/named_parameters.h"

#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNamePart(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9');
}

// End of the quoted text that starts at `at` (a doubled quote stays inside); the text's end when
// the quote is never closed.
size_t QuotedEnd(std::string_view sql, size_t at) {
  const char quote = sql[at];
  for (size_t i = at + 1; i < sql.size(); ++i) {
    if (sql[i] != quote) continue;
    if (i + 1 < sql.size() && sql[i + 1] == quote) {
      ++i;
      continue;
    }
    return i + 1;
  }
  return sql.size();
}

size_t LineCommentEnd(std::string_view sql, size_t at) {
  const size_t eol = sql.find('\n', at);
  return eol == std::string_view::npos ? sql.size() : eol;
}

size_t BlockCommentEnd(std::string_view sql, size_t at) {
  const size_t close = sql.find("*/", at + 2);
  return close == std::string_view::npos ? sql.size() : close + 2;
}

// Length of the piece at `at` that is copied unchanged (quoted text, a comment, a "::" cast),
// or 0 when none starts there.
size_t VerbatimLength(std::string_view sql, size_t at) {
  const char c = sql[at];
  const char next = at + 1 < sql.size() ? sql[at + 1] : '\0';
  if (c == '\'' || c == '"') return QuotedEnd(sql, at) - at;
  if (c == '-' && next == '-') return LineCommentEnd(sql, at) - at;
  if (c == '/' && next == '*') return BlockCommentEnd(sql, at) - at;
  if (c == ':' && next == ':') return 2;
  return 0;
}

}  // namespace

PositionalStatement ToPositional(std::string_view sql, char marker) {
  PositionalStatement result;
  result.Text.reserve(sql.size());
  size_t i = 0;
  while (i < sql.size()) {
    if (const size_t verbatim = VerbatimLength(sql, i); verbatim > 0) {
      result.Text.append(sql.substr(i, verbatim));
      i += verbatim;
      continue;
    }
    if (sql[i] == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
      size_t end = i + 2;
      while (end < sql.size() && IsNamePart(sql[end])) ++end;
      result.Text += marker;
      result.Text += std::to_string(++result.ParameterCount);
      i = end;
      continue;
    }
    result.Text += sql[i++];
  }
  return result;
}

void CheckParameterCount(int parameters, size_t values) {
  if (values == static_cast<size_t>(parameters)) return;
  throw Exception("O comando SQL tem " + std::to_string(parameters) + " parâmetros e recebeu " +
                  std::to_string(values) + " valores.");
}

}  // namespace retidos::host
