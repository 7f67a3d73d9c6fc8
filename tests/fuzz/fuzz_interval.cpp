// The interval builder either raises Exception or returns a condition made only of the column
// name, digits, the words in/between/and/or, "=", blanks, commas and parentheses: no input text
// reaches SQL.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "retidos/plugin/data_services.h"

namespace {

bool OnlyAllowedTokens(std::string condition) {
  for (const char* word : {"CODIGOESTAB", "between", "and", "or", "in"}) {
    const std::string w(word);
    for (size_t at = condition.find(w); at != std::string::npos; at = condition.find(w, at)) {
      condition.replace(at, w.size(), std::string(w.size(), ' '));
    }
  }
  for (const unsigned char c : condition) {
    if (!std::isdigit(c) && c != ' ' && c != '=' && c != ',' && c != '(' && c != ')') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const std::string condition =
        FilterInterval({"CODIGOESTAB"}, text,
                       TzpqTypeInclusionExV::Of(TzpqTypeInclusionEx::tieInclusao), 0, true, 1);
    if (!condition.empty() && condition.rfind(" and (", 0) != 0) __builtin_trap();
    if (!OnlyAllowedTokens(condition)) __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
