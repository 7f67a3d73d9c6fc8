// The mapping files of retidos importar (the DARF codes, the naturezas de rendimento): text, one
// rule a line, its fields separated by blanks; "#" starts a comment and blank lines are ignored.
#pragma once

#include <string>
#include <vector>

namespace retidos::app {

struct RuleLine {
  int Number = 0;  // the line's number in the file, from 1
  std::vector<std::string> Fields;
};

// The rules of the text, in order, without comments and blank lines.
std::vector<RuleLine> RuleLines(const std::string& text);

// Raises UsageError "Arquivo de <kind> <file>, linha <n>: <why>.", the file as shown.
[[noreturn]] void RefuseRule(const std::string& kind, const std::string& shownName,
                             const RuleLine& line, const std::string& why);

// A service as the rules name it: the note's cTribNac (6 digits) or its first 4 (item and
// subitem of the LC 116 list).
bool IsServiceCode(const std::string& text);

}  // namespace retidos::app
