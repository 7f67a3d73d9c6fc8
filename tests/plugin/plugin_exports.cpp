#include "tests/plugin/plugin_exports.h"

#include "tests/support/command_output.h"
#include "tests/support/read_file.h"

namespace plugin_exports {

std::vector<std::string> SimbolosDefinidos(const std::string& biblioteca) {
  const CommandOutput saida =
      RunCommand("nm -D --defined-only --format=just-symbols " + biblioteca + " 2>/dev/null");
  if (saida.Status != 0) return {};
  return Lines(saida.Out);
}

std::vector<std::string> SimbolosDeTodoPlugin() {
  return {"ClassDll", "Imprimir", "_ZTI9Exception", "_ZTS9Exception", "_ZTV9Exception"};
}

}  // namespace plugin_exports
