#include "tests/plugin/plugin_exports.h"

#include "tests/support/dynamic_symbols.h"

namespace plugin_exports {

namespace {

// "typeinfo for Exception", "typeinfo name for Exception" or "vtable for Exception": the type
// information of a class outside every namespace and template.
bool InformacaoDeTipoGlobal(const std::string& simbolo) {
  for (const std::string prefixo : {"typeinfo for ", "typeinfo name for ", "vtable for "}) {
    if (simbolo.starts_with(prefixo)) {
      return simbolo.find_first_of(":<", prefixo.size()) == std::string::npos;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> SimbolosDoPlugin(const std::string& biblioteca) {
  std::vector<std::string> simbolos = DefinedDynamicSymbols(biblioteca);
  std::erase_if(simbolos, InformacaoDeTipoGlobal);
  return simbolos;
}

}  // namespace plugin_exports
