/*
 * Deletes the file when its owner is destroyed, unless a rename to the final name has succeeded
 * before.
 */
#include "platform/render/scratch_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/rtl.h"

ScratchFile::~ScratchFile() {
  if (!moved_) std::remove(path_.c_str());
}

void ScratchFile::MoveTo(const std::string& target) {
  if (std::rename(path_.c_str(), target.c_str()) != 0) {
    throw Exception("Não foi possível gravar " + target + ": " + std::strerror(errno) + ".");
  }
  moved_ = true;
}
