/*
 * Makes a private folder under the temporary root and removes it with the object that made it.
 * Construction first sweeps the root for folders whose names carry the id of a process that has
 * ended, then makes its own and registers it for removal on a signal.
 */
#include "host/rtl/scratch_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>

#include "host/rtl/file_error.h"
#include "host/rtl/temporary_file.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace {

constexpr std::string_view kPrefix = "retidos-";

// The process that made a scratch folder of that name ("retidos-<process>-XXXXXX"); 0 when the
// name is not one.
pid_t MakerOf(std::string_view name) {
  if (!name.starts_with(kPrefix)) return 0;
  name.remove_prefix(kPrefix.size());
  const size_t dash = name.find('-');
  // The 7 is the dash plus the six characters that mkdtemp fills in: "412-Ab3xYz" has size 10 and
  // its dash at 3.
  if (dash == 0 || dash == std::string_view::npos || name.size() - dash != 7) return 0;
  if (name.substr(0, dash).find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return static_cast<pid_t>(std::strtol(std::string(name.substr(0, dash)).c_str(), nullptr, 10));
}

// Removes the folders that runs killed outright left there, once a process for each root.
void RemoveStaleFolders(const std::string& root) {
  static std::mutex mutex;
  static std::set<std::string> swept;
  {
    const std::lock_guard lock(mutex);
    // The first caller for a root goes on; the lock is released before the directory walk.
    if (!swept.insert(root).second) return;
  }
  // With an error_code, a root that cannot be opened gives an empty walk instead of an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    const pid_t maker = MakerOf(entry.path().filename().string());
    std::error_code ignored;
    if (maker > 0 && ProcessGone(maker)) std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace

std::string SystemTemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/var/tmp";
}

ScratchFolder::ScratchFolder() {
  const std::string root = SystemTemporaryFolder();
  RemoveStaleFolders(root);
  std::string pattern = root + "/" + std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX";
  // mkdtemp writes the final name over the X's in pattern itself, so path_ is taken from it
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw Exception("Não foi possível criar a pasta temporária em " + root + ": " +
                    FileErrorCause(errno) + ".");
  }
  path_ = pattern;
  signalled_.emplace(path_);
}

ScratchFolder::~ScratchFolder() {
  signalled_.reset();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace retidos::host
