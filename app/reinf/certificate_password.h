// The certificate's password: the first line of a file, or of standard input. Never an option's
// value, so that it shows in no process list, history or message.
#pragma once

#include <istream>
#include <string>

namespace retidos::app::reinf {

// The first line of the file (without its line end); raises UsageError naming the file when it
// cannot be read or is empty.
std::string PasswordFromFile(const std::string& path);
// The first line of in (standard input); raises UsageError when there is none.
std::string PasswordFromStream(std::istream& in);

}  // namespace retidos::app::reinf
