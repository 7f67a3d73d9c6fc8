// What a built plug-in library defines for the dynamic linker, as nm reads it. Beside its two C
// functions a plug-in carries the type information of some host classes (the host's exception,
// which it raises; with the sanitizers, the classes their checks look at): those are the host's,
// in the global namespace, where none of the plug-in's own classes is. Anything else would be the
// plug-in's own code leaking out of its hidden visibility.
#pragma once

#include <string>
#include <vector>

namespace plugin_exports {

// The library's defined dynamic symbols, demangled, but the type information of global classes;
// empty when nm fails. A sound plug-in gives {"ClassDll", "Imprimir"}.
std::vector<std::string> SimbolosDoPlugin(const std::string& biblioteca);

}  // namespace plugin_exports
