// A plug-in's only two exports, the same in every report library: the report class its sources
// define (plugins/common/classe_plugin.h) and one run on a host report. Everything else in the
// library has hidden visibility.
#include <cstdint>
#include <memory>

#include "plugins/common/classe_plugin.h"
#include "retidos/plugin/report.h"
#include "retidos/plugin/rtl.h"

#define RETIDOS_EXPORT extern "C" __attribute__((visibility("default")))

namespace retidos::plugins {
namespace {

// The report class; written once, while the library is loaded, and never cleared.
const TzrwBaseDllClass* FClassDll = nullptr;

[[maybe_unused]] const bool kClasseRegistrada = [] {
  FClassDll = &ClasseDoPlugin();
  return true;
}();

}  // namespace
}  // namespace retidos::plugins

using retidos::plugins::FClassDll;

RETIDOS_EXPORT const TzrwBaseDllClass* ClassDll() {
  return FClassDll;
}

// One run of the report on the host report at the packed address. The address is only looked up
// in the host's registry of live reports, never dereferenced, so a stale or random value is
// refused like any other. The report object is freed on every way out.
RETIDOS_EXPORT void Imprimir(int32_t AEndereco) {
  TzrwReport* rep = TzrwReport::FindLive(static_cast<std::intptr_t>(AEndereco));
  if (rep == nullptr) {
    throw Exception("Erro: Endereço: " + IntToHex(AEndereco, 8) + " nao é de relatório.");
  }
  if (FClassDll == nullptr) throw Exception("FClassDll está nil.");
  const std::unique_ptr<TzrwBaseDll> relatorio = FClassDll->Create(rep);
  relatorio->ImprimirInterno();
}
