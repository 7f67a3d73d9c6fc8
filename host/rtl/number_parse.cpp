/*
 * Parses a whole text as a double with std::from_chars, on a copy whose commas become points under
 * ptBR.
 */
#include "host/rtl/number_parse.h"

#include <charconv>
#include <string>

#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace number_parse {

bool TryTextToFloat(std::string_view text, double& value) {
  std::string copy(text);
  if (GetLocale() == TLocale::ptBR) {
    for (char& c : copy) {
      if (c == ',') c = '.';
    }
  }
  const char* begin = copy.data();
  const char* end = begin + copy.size();
  if (begin != end && *begin == '+') ++begin;  // from_chars takes "-" only
  if (begin == end || *begin == '+') return false;
  auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
  // The parse must reach the end: "1.5x" stops at the x and fails, though value already holds 1.5.
  return error == std::errc() && stop == end;
}

}  // namespace number_parse

}  // namespace retidos::host
