/*
 * Splits a mapping file into numbered lines of words and builds the error that refuses one. It
 * checks no field itself: callers do, and pass the same RuleLine to RefuseRule so the message
 * points at the line.
 */
#include "app/import/rule_file.h"

#include <sstream>

#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

std::vector<RuleLine> RuleLines(const std::string& text) {
  std::vector<RuleLine> rules;
  std::istringstream lines(text);
  std::string line;
  // Counts blank and comment lines too, so Number matches what an editor shows.
  for (int number = 1; std::getline(lines, line); ++number) {
    // Without a "#", find gives npos and substr keeps the whole line.
    std::istringstream fields(line.substr(0, line.find('#')));
    RuleLine rule{number, {}};
    for (std::string word; fields >> word;) rule.Fields.push_back(word);
    if (!rule.Fields.empty()) rules.push_back(std::move(rule));
  }
  return rules;
}

void RefuseRule(const std::string& kind, const std::string& shownName, const RuleLine& line,
                const std::string& why) {
  throw host::UsageError("Arquivo de " + kind + ' ' + host::Echoed(shownName) + ", linha " +
                         std::to_string(line.Number) + ": " + why + ".");
}

bool IsServiceCode(const std::string& text) {
  return (text.size() == 4 || text.size() == 6) &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace retidos::app
