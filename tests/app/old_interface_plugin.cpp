// A plug-in built for an older version of the host's interface: its class says version 1. The
// host must refuse it before building or running anything of it.
#include <cstdint>
#include <memory>

#include "retidos/plugin/report.h"
#include "retidos/plugin/rtl.h"

#define RETIDOS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class OldClass final : public TzrwBaseDllClass {
 public:
  OldClass() : TzrwBaseDllClass(1) {}
  const char* ClassName() const override { return "TAntigo"; }
  std::unique_ptr<TzrwBaseDll> Create(TzrwReport*) const override {
    throw Exception("O hospedeiro construiu o relatório de um plug-in de outra versão.");
  }
};

const OldClass kClass;

}  // namespace

RETIDOS_EXPORT const TzrwBaseDllClass* ClassDll() {
  return &kClass;
}

RETIDOS_EXPORT void Imprimir(int32_t) {
  throw Exception("O hospedeiro chamou um plug-in de outra versão.");
}
