/*
 * Has nm list the symbols and splits its output into lines; nm's error text is discarded, so a
 * failure shows only as an empty list.
 */
#include "tests/support/dynamic_symbols.h"

#include "tests/support/command_output.h"
#include "tests/support/read_file.h"

std::vector<std::string> DefinedDynamicSymbols(const std::string& library) {
  const CommandOutput output = RunCommand("nm -D --defined-only --demangle --format=just-symbols " +
                                          library + " 2>/dev/null");
  if (output.Status != 0) return {};
  return Lines(output.Out);
}
