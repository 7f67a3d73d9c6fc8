/*
 * Keeps a copy of the layout's declared parameters and tests a sent value against the control
 * declared for that name.
 */
#include "app/serve/declared_choices.h"

#include <algorithm>
#include <string_view>

#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

bool Offered(const host::ParameterControl& control, const std::string& value) {
  const auto isOption = [&](std::string_view text) {
    return std::any_of(control.Options.begin(), control.Options.end(),
                       [&](const auto& option) { return option.first == text; });
  };
  // Comes before the kinds, so a blank passes even for a check or a select.
  if (Trim(value).empty()) return true;
  if (control.Kind == "check") return value == "0" || value == "1";
  if (control.Kind == "select") return isOption(value);
  if (control.Kind == "digits") {
    // With options 1, 2 and 3, "13" passes and "14" does not; order and repeats are not looked at.
    return std::all_of(value.begin(), value.end(),
                       [&](const char& digit) { return isOption(std::string_view(&digit, 1)); });
  }
  return true;
}

}  // namespace

DeclaredChoices::DeclaredChoices(const host::LayoutFile& layout)
    : declared_(layout.Declarations().Parameters) {}

std::string DeclaredChoices::Refusal(const std::string& name, const std::string& value) const {
  const auto declared =
      std::find_if(declared_.begin(), declared_.end(),
                   [&](const host::DeclaredParameter& param) { return param.Name == name; });
  // The test for an unknown name must come first, as Offered reads through the iterator.
  if (declared == declared_.end() || Offered(declared->Control, value)) return {};
  return "Valor \"" + host::Echoed(value) + "\" fora das opções de " + name + ".";
}

}  // namespace retidos::app
