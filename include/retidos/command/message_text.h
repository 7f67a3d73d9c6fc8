// How messages echo what the user gave, and how the command shows a message on its terminal.
#pragma once

#include <string>
#include <string_view>

#include "retidos/plugin/export.h"

namespace retidos::host {

// User text as a message echoes it: its first 200 characters (code points), then "…" when
// there were more. A message is for reading, not a copy of the value.
HOST_API std::string Echoed(std::string_view text);

// The message as the command writes it on standard error: every control character (C0, DEL and
// C1) shown escaped, "\x1b" or "\u009b", so that echoed text never drives the terminal.
HOST_API std::string ForTerminal(std::string_view message);

// The text ending with its period: a text of another's (a database's, a library's) becomes the
// end of a sentence of ours.
HOST_API std::string Sentence(std::string text);

}  // namespace retidos::host
