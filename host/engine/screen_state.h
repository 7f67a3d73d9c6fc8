// The state behind the parameter screen as the plug-in reaches it: each parameter's value, its
// enabled and required marks, and the public objects (data field, control, item) that reach it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/engine/layout.h"
#include "host/engine/name_index.h"
#include "retidos/plugin/report.h"

struct TzParamField::Impl {
  std::string Name;
  std::string Value;
  std::vector<std::function<void()>> Validators;
};

struct TzFraControle::Impl {
  TzParamField::Impl* Data;
  TzParamField* Field;
};

struct TzpqParamItem::Impl {
  std::string Name;
};

namespace retidos::host {

// One parameter of the screen: its value and state, and the public objects that reach it. The
// objects point at each other, so a parameter never moves (it is kept by pointer).
struct ScreenParam {
  explicit ScreenParam(const LayoutParameter& definition);

  const LayoutParameter* Definition;
  bool Enabled = true;
  bool Required = false;
  TzParamField::Impl FieldState;
  TzParamField Field;
  TzFraControle::Impl ControlState;
  TzFraControle Control;
  TzpqParamItem::Impl ItemState;
  TzpqParamItem Item;
};

}  // namespace retidos::host

struct TzpqPowerParam::Impl {
  // The layout's parameters, in screen order, at their defaults.
  explicit Impl(const std::vector<retidos::host::LayoutParameter>& parameters);

  std::vector<std::unique_ptr<retidos::host::ScreenParam>> Params;  // screen order
  retidos::host::NameIndex Index;

  retidos::host::ScreenParam* Find(std::string_view name) const;
  // Raises "Parâmetro desconhecido: <nome>." when the screen has no such parameter.
  retidos::host::ScreenParam& Get(std::string_view name) const;
  // The current value of a parameter, empty when the screen has no such parameter.
  std::string Text(std::string_view name) const;
  // Every parameter back to the layout's default, enabled and optional.
  void Reset();
};
