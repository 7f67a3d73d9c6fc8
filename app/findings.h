// What `retidos check` lists: kinds of fault, each with a line for every place it found.
#pragma once

#include <string>
#include <vector>

namespace retidos::app {

struct Finding {
  std::string Title;               // "Chave repetida"
  std::string One;                 // what a line counts: "chave"
  std::string Many;                // "chaves"
  std::vector<std::string> Lines;  // "EMPRESA CODIGOEMPRESA=1 (2 linhas)"
};

}  // namespace retidos::app
