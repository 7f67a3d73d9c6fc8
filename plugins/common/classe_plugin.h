// The report class a plug-in library hands to the host through ClassDll. Each plug-in defines
// ClasseDoPlugin() once, beside its report object, as a TClassePlugin of that object's type;
// plugins/common/exports.cpp, shared by every plug-in, exports it.
#pragma once

#include <memory>
#include <utility>

#include "retidos/plugin/report.h"

namespace retidos::plugins {

// The class descriptor of the report object TRelatorio: its Create builds one on the host's
// report, once the host has checked the names of the layout the report uses (nomes). A
// constructor that raises leaves nothing behind: the members already built are released.
template <class TRelatorio>
class TClassePlugin final : public TzrwBaseDllClass {
 public:
  explicit TClassePlugin(const char* nome, TNomesDoLayout nomes = {})
      : nome_(nome), nomes_(std::move(nomes)) {}

  const char* ClassName() const override { return nome_; }
  std::unique_ptr<TzrwBaseDll> Create(TzrwReport* _ARep) const override {
    return std::make_unique<TRelatorio>(_ARep);
  }
  TNomesDoLayout NomesDoLayout() const override { return nomes_; }

 private:
  const char* nome_;
  TNomesDoLayout nomes_;
};

const TzrwBaseDllClass& ClasseDoPlugin();

// "[versao: 1.0.0.0]": the version the report's layout declares (report.version), which the
// build hands to the plug-in's objects.
std::string VersaoDoRelatorio();

}  // namespace retidos::plugins
