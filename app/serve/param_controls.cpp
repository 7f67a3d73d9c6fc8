/*
 * Translates the report's declared parameters into the JSON that describes the page's controls,
 * and gathers the groups their pickers need. The locale affects only how dates are described;
 * nothing is kept between calls.
 */
#include "app/serve/param_controls.h"

#include <algorithm>

namespace retidos::app {

namespace {

constexpr std::string_view kDatePattern = "{formato}";

std::string WithDatePattern(std::string help, TLocale locale) {
  // Only the first placeholder is replaced; a help without one is returned unchanged.
  const size_t at = help.find(kDatePattern);
  if (at != std::string::npos) {
    help.replace(at, kDatePattern.size(), locale == TLocale::enUS ? "mm/dd/yyyy" : "dd/mm/aaaa");
  }
  return help;
}

nlohmann::json Control(const host::DeclaredParameter& parameter, TLocale locale) {
  const host::ParameterControl& declared = parameter.Control;
  nlohmann::json control = {{"name", parameter.Name},
                            {"caption", declared.Caption},
                            {"help", WithDatePattern(declared.Help, locale)},
                            {"kind", declared.Kind}};
  for (const auto& [value, caption] : declared.Options) {
    // The first push_back creates the "options" array, so a parameter with no options has no such
    // key.
    control["options"].push_back({{"value", value}, {"caption", caption}});
  }
  if (!declared.Picker.empty()) control["picker"] = declared.Picker;
  if (!declared.Sets.empty()) control["sets"] = declared.Sets;
  return control;
}

}  // namespace

nlohmann::json ParamControls(const std::vector<host::DeclaredParameter>& parameters,
                             TLocale locale) {
  // Explicitly an array, so that no parameters gives [] and not null.
  nlohmann::json controls = nlohmann::json::array();
  for (const host::DeclaredParameter& parameter : parameters) {
    controls.push_back(Control(parameter, locale));
  }
  return controls;
}

std::vector<std::string> PickerGroups(const std::vector<host::DeclaredParameter>& parameters) {
  std::vector<std::string> groups;
  for (const host::DeclaredParameter& parameter : parameters) {
    for (const std::string& group : parameter.Control.Groups) {
      // The linear search keeps first-seen order: groups {A, B} then {B, C} give A, B, C.
      if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
  }
  return groups;
}

std::string DateOrder(TLocale locale) {
  return locale == TLocale::enUS ? "mdy" : "dmy";
}

}  // namespace retidos::app
