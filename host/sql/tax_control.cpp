// The tax-code control: refuses, on the parameter screen, a tax code or variation that no row
// of table IMPOSTO of the control's groups has.
#include <climits>
#include <set>
#include <utility>

#include "host/rtl/fault_injection.h"
#include "retidos/command/connection.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/report.h"

using retidos::host::CurrentConnection;
using retidos::host::Echoed;
namespace fault = retidos::host::fault;

namespace {

// What the validators of the two fields share with the control. The fields own the validators
// and may outlive the control, so the validators hold this state, not the control.
struct TaxCodeCheck {
  std::vector<std::string> Groups;
  TzParamField* Code = nullptr;
  TzParamField* Variation = nullptr;
  bool ControlAlive = true;
  // (code, variation) of the groups' rows, read once per connection (its serial; 0: none).
  uint64_t LoadedFrom = 0;
  // Sorted by code, then by variation; HasCode relies on that order. A pair found in several
  // groups is kept once.
  std::set<std::pair<int64_t, int64_t>> Rows;

  void Check();
  void Load(TzSQLConnection& connection);
  bool HasCode(int64_t code) const;
  std::string GroupList() const;
};

std::string TrimmedValue(const TzParamField* field) {
  return field == nullptr ? std::string() : Trim(field->AsString());
}

// The rows stay cached until the connection's serial differs from LoadedFrom, so repeated checks
// cost no query.
void TaxCodeCheck::Load(TzSQLConnection& connection) {
  if (LoadedFrom == connection.Serial()) return;
  Rows.clear();
  // Without groups no query runs and Rows stays empty, so any code typed is refused.
  if (!Groups.empty()) {
    std::string sql = "select CODIGOIMPOSTO, VARIACAOIMPOSTO from IMPOSTO where GRUPOIMPOSTO in (";
    TSQLValues values;
    for (const std::string& group : Groups) {
      // Each group gets a placeholder of its own, and values holds the groups in the same order:
      // two groups give "in (:Grupo, :Grupo)" with two values.
      sql += values.empty() ? ":Grupo" : ", :Grupo";
      values.emplace_back(group);
    }
    TzClientDataSet rows;
    connection.Query(sql + ")", values, rows);
    for (rows.First(); !rows.Eof(); rows.Next()) {
      Rows.emplace(rows.Fields(0).AsLargeInt(), rows.Fields(1).AsLargeInt());
    }
  }
  LoadedFrom = connection.Serial();
}

bool TaxCodeCheck::HasCode(int64_t code) const {
  // Finds the first pair not below the code's lowest possible one. With rows (5, 1) and (7, 0),
  // code 7 lands on (7, 0) and is found; code 6 lands there too, but the differing first member
  // refuses it.
  const auto found = Rows.lower_bound({code, INT64_MIN});
  return found != Rows.end() && found->first == code;
}

std::string TaxCodeCheck::GroupList() const {
  std::string list;
  for (const std::string& group : Groups) {
    if (!list.empty()) list += ", ";
    list += group;
  }
  return list;
}

// Returns when the values are acceptable or cannot be checked, and raises otherwise. An empty code
// passes whatever the variation holds.
void TaxCodeCheck::Check() {
  TzSQLConnection* connection = CurrentConnection();
  if (!ControlAlive || connection == nullptr) return;
  const std::string code = TrimmedValue(Code);
  if (code.empty()) return;
  Load(*connection);
  int32_t codeValue = 0;
  if (!TryStrToInt(code, codeValue) || !HasCode(codeValue)) {
    throw Exception("Código de imposto " + Echoed(code) + " não encontrado nos grupos " +
                    GroupList() + ".");
  }
  const std::string variation = TrimmedValue(Variation);
  int32_t variationValue = 0;
  // A code without a variation is enough, once some row has that code.
  if (variation.empty()) return;
  // Both numbers must come from one row: with (5, 1) and (7, 2), code 5 with variation 2 is
  // refused.
  if (!TryStrToInt(variation, variationValue) || !Rows.contains({codeValue, variationValue})) {
    throw Exception("Variação " + Echoed(variation) + " do código de imposto " + Echoed(code) +
                    " não encontrada nos grupos " + GroupList() + ".");
  }
}

}  // namespace

iControleImposto::~iControleImposto() = default;

struct TzControleImposto::Impl {
  std::shared_ptr<TaxCodeCheck> Check = std::make_shared<TaxCodeCheck>();
  bool ValidatorsAdded = false;
};

TzControleImposto::TzControleImposto() {
  fault::Checkpoint("TzControleImposto.Create");
  impl_ = std::make_unique<Impl>();
}

TzControleImposto::~TzControleImposto() {
  // The validators' shared pointers keep the state itself alive; the flag makes their later calls
  // return before they read a field.
  impl_->Check->ControlAlive = false;
}

std::unique_ptr<iControleImposto> TzControleImposto::AddImpostoGrupo(const std::string& group) {
  fault::Checkpoint("TzControleImposto.AddImpostoGrupo");
  impl_->Check->Groups.push_back(group);
  // Makes the next check read the rows again, now with this group, even on the same connection.
  impl_->Check->LoadedFrom = 0;
  return std::make_unique<iControleImposto>();
}

// Call before CriarControleImposto, which adds validators only to the fields known at its first
// call.
void TzControleImposto::SetCodigoImposto(TzParamField& field) {
  fault::Checkpoint("TzControleImposto.SetCodigoImposto");
  impl_->Check->Code = &field;
}

void TzControleImposto::SetVariacaoImposto(TzParamField& field) {
  fault::Checkpoint("TzControleImposto.SetVariacaoImposto");
  impl_->Check->Variation = &field;
}

std::unique_ptr<iControleImposto> TzControleImposto::CriarControleImposto() {
  fault::Checkpoint("TzControleImposto.CriarControleImposto");
  if (!impl_->ValidatorsAdded) {
    const std::shared_ptr<TaxCodeCheck> check = impl_->Check;
    // Both fields run the same check, so validating either one tests the code and variation
    // together.
    for (TzParamField* field : {check->Code, check->Variation}) {
      if (field != nullptr) field->AddValidator([check] { check->Check(); });
    }
    impl_->ValidatorsAdded = true;
  }
  return std::make_unique<iControleImposto>();
}

const std::vector<std::string>& TzControleImposto::Grupos() const {
  fault::Checkpoint("TzControleImposto.Grupos");
  return impl_->Check->Groups;
}
