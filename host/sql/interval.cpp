// The interval builder: a user's selection of codes and ranges ("1, 3-5; 9") turned into an SQL
// condition. Only the numbers read out of the text reach the condition, as literals.
#include <charconv>
#include <string_view>

#include "host/rtl/fault_injection.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/data_services.h"

using retidos::host::Echoed;
namespace fault = retidos::host::fault;

namespace {

// A code is a range of one that is written as an equality.
struct Range {
  int64_t Low;
  int64_t High;
  bool IsCode;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Decimal digits only, within the 64-bit signed range.
bool ParseCode(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// A code, or a range "a-b" with a <= b.
bool ParseItem(std::string_view item, Range& range) {
  const size_t dash = item.find('-');
  if (dash == std::string_view::npos) {
    range.IsCode = true;
    if (!ParseCode(item, range.Low)) return false;
    range.High = range.Low;
    return true;
  }
  return ParseCode(item.substr(0, dash), range.Low) &&
         ParseCode(item.substr(dash + 1), range.High) && range.Low <= range.High;
}

std::vector<Range> ParseSelection(const std::string& text) {
  std::vector<Range> ranges;
  std::string_view rest = text;
  while (true) {
    const size_t separator = rest.find_first_of(",;");
    const std::string_view item = TrimBlanks(rest.substr(0, separator));
    Range range{};
    if (!item.empty() && !ParseItem(item, range)) {
      throw Exception("Seleção inválida: \"" + Echoed(text) + "\".");
    }
    if (!item.empty()) ranges.push_back(range);
    if (separator == std::string_view::npos) return ranges;
    rest.remove_prefix(separator + 1);
  }
}

// Column names come from the program, never from the user; still, only a plain (qualified)
// identifier is written into the condition.
void CheckColumnName(const std::string& column) {
  bool valid = !column.empty() && !(column[0] >= '0' && column[0] <= '9');
  for (const char c : column) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    valid = valid && (letter || (c >= '0' && c <= '9') || c == '_' || c == '.');
  }
  if (!valid) throw Exception("Nome de coluna inválido na seleção: \"" + column + "\".");
}

std::string Piece(const std::string& column, const Range& range) {
  if (range.IsCode) return column + " = " + std::to_string(range.Low);
  return column + " between " + std::to_string(range.Low) + " and " + std::to_string(range.High);
}

}  // namespace

std::string FilterInterval(const std::vector<std::string>& columns, const std::string& text,
                           TzpqTypeInclusionExV, int, bool, int) {
  fault::Checkpoint("FilterInterval");
  const std::vector<Range> ranges = ParseSelection(text);
  if (ranges.empty()) return {};
  if (columns.empty()) throw Exception("Nenhuma coluna informada para a seleção.");
  for (const std::string& column : columns) CheckColumnName(column);
  std::string condition = " and (";
  const char* separator = "";
  for (const Range& range : ranges) {
    for (const std::string& column : columns) {
      condition += separator + Piece(column, range);
      separator = " or ";
    }
  }
  return condition + ")";
}
