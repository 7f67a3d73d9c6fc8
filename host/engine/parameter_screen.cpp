// The flow of the parameter screen: defaults, the handler's configuration and change events,
// the user's edits and the check of required parameters before a run.
#include <typeinfo>
#include <utility>

#include "host/engine/report_impl.h"
#include "host/engine/screen_state.h"
#include "host/rtl/utf8.h"
#include "retidos/command/message_text.h"
#include "retidos/command/report_run.h"

using retidos::host::ScreenParam;

namespace retidos::host {

ScreenRefusal::ScreenRefusal(const std::string& message, std::string param)
    : UsageError(message), param_(std::move(param)) {}

ScreenRefusal::~ScreenRefusal() = default;

ParameterScreen::ParameterScreen(TzrwReport& report, TzrwBaseDll& handler)
    : report_(report), handler_(handler) {}

ParameterScreen::~ParameterScreen() = default;

void ParameterScreen::Open() {
  TzpqPowerParam::Impl& screen = Internals(report_).Params();
  screen.Reset();
  handler_.DepoisConfigurar(&parent_);
  for (const auto& param : screen.Params) handler_.DoParamChange(&report_, param->Item);
}

void ParameterScreen::Edit(const std::string& name, const std::string& value) {
  ScreenParam* param = Internals(report_).Params().Find(name);
  if (param == nullptr) throw ScreenRefusal("Parâmetro desconhecido: " + Echoed(name) + ".", name);
  if (!param->Enabled) throw ScreenRefusal("Parâmetro " + Echoed(name) + " desabilitado.", name);
  // The plug-in reads values as C strings and the trace writes them as JSON text: a NUL byte
  // would cut a value short and a malformed byte could not be written.
  if (value.find('\0') != std::string::npos) {
    throw ScreenRefusal("Valor de " + name + " com caractere nulo.", name);
  }
  if (!IsWellFormedUtf8(value)) {
    throw ScreenRefusal("Valor de " + name + " não é texto UTF-8 válido.", name);
  }
  std::string previous = std::exchange(param->FieldState.Value, value);
  try {
    for (const auto& validator : param->FieldState.Validators) validator();
  } catch (const Exception& error) {
    param->FieldState.Value = std::move(previous);
    // A validator refuses with the plug-in's Exception; an error of a kind of its own (the
    // database failing while the value is looked up) keeps its kind.
    if (typeid(error) != typeid(Exception)) throw;
    throw ScreenRefusal(error.Message(), name);
  } catch (...) {
    param->FieldState.Value = std::move(previous);
    throw;
  }
  handler_.DoParamChange(&report_, param->Item);
}

void ParameterScreen::CheckRequired() const {
  for (const auto& param : Internals(report_).Params().Params) {
    if (param->Required && Trim(param->FieldState.Value).empty()) {
      const std::string& name = param->Definition->Name;
      throw ScreenRefusal("Parâmetro obrigatório não informado: " + name + ".", name);
    }
  }
}

std::vector<ParamState> ParameterScreen::States() const {
  std::vector<ParamState> states;
  for (const auto& param : Internals(report_).Params().Params) {
    states.push_back(
        {param->Definition->Name, param->FieldState.Value, param->Enabled, param->Required});
  }
  return states;
}

}  // namespace retidos::host
