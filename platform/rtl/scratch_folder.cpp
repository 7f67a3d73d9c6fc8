/*
 * Creates a uniquely named temporary folder on construction and removes it with its contents on
 * destruction.
 */
#include "platform/rtl/scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "host/rtl.h"
#include "platform/rtl/file_error.h"

std::string SystemTemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/var/tmp";
}

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the X characters in place, so pattern then holds the real path.
  std::string pattern = SystemTemporaryFolder() + "/retidos-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw Exception("Não foi possível criar a pasta temporária em " + SystemTemporaryFolder() +
                    ": " + FileErrorCause(errno) + ".");
  }
  path_ = pattern;
  signalled_.emplace(path_);
}

ScratchFolder::~ScratchFolder() {
  signalled_.reset();
  // With an error_code, a failed removal does not throw from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
