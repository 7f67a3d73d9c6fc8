// Named statement parameters (":Name") rewritten to the positional markers of a database, so that
// values bind by position in order of appearance: a name that appears twice takes two values.
#pragma once

#include <string>
#include <string_view>

namespace retidos::host {

struct PositionalStatement {
  std::string Text;
  int ParameterCount = 0;
};

// Replaces every ":Name" (a colon, then a letter or "_", then letters, digits or "_") by the
// marker followed by its position from 1 ("$1", "?1", ...). Quoted text ('...' and "..."), "::"
// casts and comments (-- to the end of the line, /* ... */) are copied unchanged. Exported for
// the tests.
PositionalStatement ToPositional(std::string_view sql, char marker);

// Raises when a statement with that many parameters is given another number of values.
void CheckParameterCount(int parameters, size_t values);

}  // namespace retidos::host
