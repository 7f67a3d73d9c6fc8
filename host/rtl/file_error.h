// The cause of a failed file operation, in the user's words.
#pragma once

#include <string>

namespace retidos::host {

// "disco cheio", "permissão negada", ... for an errno value; the system's text for the others.
std::string FileErrorCause(int error);

}  // namespace retidos::host
