// Any file given as a layout either loads or raises Exception: never a crash. Each input is
// written to a file without a name (memfd), so that the fuzzer leaves nothing behind.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "retidos/plugin/report.h"

namespace {

struct LayoutFile {
  LayoutFile() : Descriptor(memfd_create("fuzz-layout.json", MFD_CLOEXEC)) {}
  int Descriptor;
  std::string Path = "/proc/self/fd/" + std::to_string(Descriptor);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const LayoutFile file;
  if (file.Descriptor < 0 || ftruncate(file.Descriptor, 0) != 0 ||
      pwrite(file.Descriptor, data, size, 0) != static_cast<ssize_t>(size)) {
    return 0;
  }
  try {
    TzrwReport report(file.Path);
  } catch (const Exception&) {
  }
  return 0;
}
