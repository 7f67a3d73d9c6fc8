// What a shared library defines for the dynamic linker, as nm reads it.
#pragma once

#include <string>
#include <vector>

// The library's defined dynamic symbols, demangled, one per entry; empty when nm fails.
std::vector<std::string> DefinedDynamicSymbols(const std::string& library);
