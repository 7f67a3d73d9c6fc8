// What a built plug-in library defines for the dynamic linker, as nm reads it, and what every
// report plug-in must define: its two C functions, and the type information of the host's
// exception that a library raising it carries. A symbol of the plug-in's own classes here would
// mean they leaked out of its hidden visibility or out of its namespace.
#pragma once

#include <string>
#include <vector>

namespace plugin_exports {

// The names as the object file holds them (mangled), one per symbol; empty when nm fails.
std::vector<std::string> SimbolosDefinidos(const std::string& biblioteca);

std::vector<std::string> SimbolosDeTodoPlugin();

}  // namespace plugin_exports
