// The parameters of the screen as the plug-in reaches them: the parameter list, each
// parameter's control and data field, and the screen operations of the parameter query.
#include "host/engine/name_index.h"
#include "host/engine/report_impl.h"
#include "host/engine/screen_state.h"
#include "host/rtl/fault_injection.h"
#include "retidos/plugin/report.h"

using retidos::host::LayoutParameter;
using retidos::host::NamesOf;
using retidos::host::ScreenParam;

namespace fault = retidos::host::fault;

// --- The parameter list ---

namespace retidos::host {

// The members are linked by address: Field and ControlState both point at FieldState, and Control
// at ControlState. A copied or moved object would still point into the old one, which is why the
// list holds each parameter through a unique_ptr.
ScreenParam::ScreenParam(const LayoutParameter& definition)
    : Definition(&definition),
      FieldState{definition.Name, definition.Default, {}},
      Field(&FieldState),
      ControlState{&FieldState, &Field},
      Control(&ControlState),
      ItemState{definition.Name},
      Item(&ItemState) {}

}  // namespace retidos::host

// Index and Params are built from the same vector in the same order, so a position found in one is
// valid in the other. Each parameter keeps a pointer to its definition, so the vector must outlive
// this object and not reallocate.
TzpqPowerParam::Impl::Impl(const std::vector<LayoutParameter>& parameters)
    : Index(NamesOf(parameters)) {
  for (const LayoutParameter& parameter : parameters) {
    Params.push_back(std::make_unique<ScreenParam>(parameter));
  }
}

ScreenParam* TzpqPowerParam::Impl::Find(std::string_view name) const {
  const int index = Index.Find(name);
  return index < 0 ? nullptr : Params[static_cast<size_t>(index)].get();
}

ScreenParam& TzpqPowerParam::Impl::Get(std::string_view name) const {
  ScreenParam* param = Find(name);
  if (param == nullptr) throw Exception("Parâmetro desconhecido: " + std::string(name) + ".");
  return *param;
}

// Returns a copy, and an unknown name gives empty text where Get raises.
std::string TzpqPowerParam::Impl::Text(std::string_view name) const {
  const ScreenParam* param = Find(name);
  return param == nullptr ? std::string() : param->FieldState.Value;
}

// Changes the parameters in place, so controls and fields the plug-in already holds stay valid.
// Validators added earlier are kept.
void TzpqPowerParam::Impl::Reset() {
  for (const auto& param : Params) {
    param->FieldState.Value = param->Definition->Default;
    param->Enabled = true;
    param->Required = false;
  }
}

int TzpqPowerParam::Count() const {
  fault::Checkpoint("TzpqPowerParam.Count");
  return static_cast<int>(impl_->Params.size());
}

TzpqParamItem& TzpqPowerParam::Items(int index) {
  fault::Checkpoint("TzpqPowerParam.Items");
  // With three parameters, 0 to 2 are accepted, while -1 and 3 raise.
  if (index < 0 || index >= static_cast<int>(impl_->Params.size())) {
    throw Exception("Parâmetro de índice " + std::to_string(index) + " não existe.");
  }
  return impl_->Params[static_cast<size_t>(index)]->Item;
}

TzpqParamItem* TzpqPowerParam::Find(std::string_view name) {
  fault::Checkpoint("TzpqPowerParam.Find");
  ScreenParam* param = impl_->Find(name);
  return param == nullptr ? nullptr : &param->Item;
}

const std::string& TzpqParamItem::Name() const {
  fault::Checkpoint("TzpqParamItem.Name");
  return impl_->Name;
}

// --- Controls and their data fields ---

std::string TzFraControle::AsString() const {
  fault::Checkpoint("TzFraControle.AsString");
  return impl_->Data->Value;
}

// Writes the value that the data field, Impl::Text and the run's trace and sink context also read,
// so there is no second copy to update. No validator is called here.
void TzFraControle::SetAsString(const std::string& value) {
  fault::Checkpoint("TzFraControle.SetAsString");
  impl_->Data->Value = value;
}

TzParamField& TzFraControle::FieldValido() {
  fault::Checkpoint("TzFraControle.FieldValido");
  return *impl_->Field;
}

const std::string& TzParamField::FieldName() const {
  fault::Checkpoint("TzParamField.FieldName");
  return impl_->Name;
}

// Refers to the stored value itself, so a later SetAsString shows through it; the control's
// AsString returns a copy instead.
const std::string& TzParamField::AsString() const {
  fault::Checkpoint("TzParamField.AsString");
  return impl_->Value;
}

// Validators are kept in the order they are added, and adding the same one twice keeps both.
void TzParamField::AddValidator(std::function<void()> validator) {
  fault::Checkpoint("TzParamField.AddValidator");
  impl_->Validators.push_back(std::move(validator));
}

// --- The parameter query ---
// Every parameter query is the base of a report, whose state holds the screen.

namespace {

// The cast is unchecked: it is valid only while the query really is the base part of a TzrwReport.
TzpqPowerParam::Impl& ScreenOf(TzpqPowerQuery& query) {
  return Internals(static_cast<TzrwReport&>(query)).Params();
}

}  // namespace

TzpqPowerParam& TzpqPowerQuery::Params() {
  fault::Checkpoint("TzpqPowerQuery.Params");
  return Internals(static_cast<TzrwReport&>(*this)).ParamsFace();
}

// The control lives as long as the report's screen state, and an unknown name raises through Get.
TzFraControle& TzpqPowerQuery::EdFindFieldControl(std::string_view name) {
  fault::Checkpoint("TzpqPowerQuery.EdFindFieldControl");
  return ScreenOf(*this).Get(name).Control;
}

// Sets only the mark: the parameter keeps its value, and the mark lasts until it is set again or
// Reset enables every parameter.
void TzpqPowerQuery::EdEnabledField(std::string_view name, bool enabled) {
  fault::Checkpoint("TzpqPowerQuery.EdEnabledField");
  ScreenOf(*this).Get(name).Enabled = enabled;
}

void TzpqPowerQuery::EdRequiredField(std::string_view name, bool required) {
  fault::Checkpoint("TzpqPowerQuery.EdRequiredField");
  ScreenOf(*this).Get(name).Required = required;
}
