// How messages echo what the user gave, and how the command shows a message on its terminal.
#pragma once

#include <string>
#include <string_view>

#include "retidos/plugin/export.h"

namespace retidos::host {

// User text as a message echoes it: its first 200 characters (code points), then "…" when
// there were more. A message is for reading, not a copy of the value.
HOST_API std::string Echoed(std::string_view text);

// Bytes (a BLOB) as a message shows them, as SQL writes a BLOB: "x'00FF'", the first 100 bytes
// and then "…" when there were more.
HOST_API std::string EchoedBytes(std::string_view bytes);

// The message as the command writes it on standard error: every control character (C0, DEL and
// C1) shown escaped, "\x1b" or "\u009b", and every byte that is not part of valid UTF-8 (a file
// name of another encoding, a cell's raw bytes) as "\xff", so that echoed text never drives the
// terminal nor reaches it as raw bytes.
HOST_API std::string ForTerminal(std::string_view message);

// The text ending with its period: a text of another's (a database's, a library's) becomes the
// end of a sentence of ours.
HOST_API std::string Sentence(std::string text);

}  // namespace retidos::host
