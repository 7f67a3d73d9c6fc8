#include "app/serve/download_name.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

// A piece of the name: each run of what is neither an ASCII letter, a digit nor "-" (a UTF-8
// character's bytes, say) becomes one "-".
std::string Safe(const std::string& text) {
  std::string safe;
  bool replaced = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = byte < 0x80 && (std::isalnum(byte) != 0 || c == '-');
    if (kept) safe += c;
    if (!kept && !replaced) safe += '-';
    replaced = !kept;
  }
  return safe;
}

// A date in the locale's order as yyyy-mm-dd; anything else (a year) as it is.
std::string PeriodText(const std::string& value) {
  TDateTime date = 0;
  if (!TryStrToDate(value, date)) return Safe(value);
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(date, year, month, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

std::string ValueOf(const std::vector<host::ParamState>& states, const std::string& name) {
  const auto found = std::find_if(states.begin(), states.end(), [&](const host::ParamState& state) {
    return state.Name == name;
  });
  return found == states.end() ? std::string() : found->Value;
}

}  // namespace

std::string DownloadName(const std::string& reportId, const std::vector<std::string>& period,
                         const std::vector<host::ParamState>& states,
                         const std::string& extension) {
  std::string name = Safe(reportId);
  for (const std::string& parameter : period) {
    const std::string value = ValueOf(states, parameter);
    if (value.empty()) continue;
    name += '_';
    name += PeriodText(value);
  }
  name += '.';
  return name + Safe(extension);
}

}  // namespace retidos::app
