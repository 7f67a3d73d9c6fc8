#include "host/rtl/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

#include "host/rtl/file_error.h"
#include "host/rtl/signal_cleanup.h"
#include "retidos/command/errors.h"

namespace retidos::host {

namespace {

constexpr std::string_view kMark = ".retidos-";
constexpr std::string_view kSuffix = ".tmp";

struct LiveFile {
  std::string Output;
  std::string Folder;
};

// The live temporary files by Path(), so that messages name the output they stand for. Renderers
// use them from several threads.
std::mutex g_mutex;
std::map<std::string, std::string> g_live;  // Path() -> the output it stands for
std::set<std::string> g_swept;  // folders already cleared of stale files by this process
std::atomic<unsigned> g_sequence = 0;

bool WantNamedFiles() {
  const char* setting = std::getenv("RETIDOS_NAMED_TEMPORARY_FILES");
  return setting != nullptr && std::string_view(setting) == "1";
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// A hidden name in the folder that no other file of this process or another one has.
std::string HiddenName(const LiveFile& file) {
  std::string name = ".";
  name.append(std::filesystem::path(file.Output).filename().string()).append(kMark);
  name.append(std::to_string(getpid())).append("-").append(std::to_string(++g_sequence));
  name.append(kSuffix);
  return (std::filesystem::path(file.Folder) / name).string();
}

// The process that made a hidden temporary file of that name; 0 when the name is not one.
pid_t MakerOf(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kSuffix)) return 0;
  name.remove_suffix(kSuffix.size());
  const size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos) return 0;
  const std::string_view numbers = name.substr(mark + kMark.size());
  const size_t dash = numbers.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == numbers.size()) return 0;
  if (numbers.find_first_not_of("0123456789-") != std::string_view::npos) return 0;
  if (numbers.find('-', dash + 1) != std::string_view::npos) return 0;
  return static_cast<pid_t>(std::strtol(std::string(numbers.substr(0, dash)).c_str(), nullptr, 10));
}

// Removes the hidden temporary files that processes no longer running left in the folder.
void RemoveStaleFiles(const std::string& folder) {
  {
    const std::lock_guard lock(g_mutex);
    if (!g_swept.insert(folder).second) return;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    const pid_t maker = MakerOf(entry->d_name);
    if (maker > 0 && ProcessGone(maker)) unlinkat(dirfd(dir.get()), entry->d_name, 0);
  }
}

[[noreturn]] void Fail(const std::string& output, int error) {
  throw OutputError("Não foi possível gravar o arquivo de saída " + output + ": " +
                    FileErrorCause(error) + ".");
}

}  // namespace

bool ProcessGone(pid_t pid) {
  return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

TemporaryFile::TemporaryFile(const std::string& target) {
  const LiveFile file{target, FolderOf(target)};
  output_ = file.Output;
  folder_ = file.Folder;
  RemoveStaleFiles(folder_);
  if (!WantNamedFiles()) {
    descriptor_ = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // Kernels and file systems without unnamed files answer with one of these.
    if (descriptor_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      Fail(output_, errno);
    }
  }
  if (descriptor_ >= 0) {
    path_ = "/proc/self/fd/" + std::to_string(descriptor_);
  } else {
    path_ = HiddenName(file);
    // Registered before it exists, so that no signal finds it unregistered.
    signalled_.emplace(path_);
    descriptor_ = open(path_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (descriptor_ < 0) Fail(output_, errno);
  }
  const std::lock_guard lock(g_mutex);
  g_live.emplace(path_, file.Output);
}

TemporaryFile::~TemporaryFile() {
  // The name is removed before its registration goes (with signalled_, after this body).
  if (signalled_ && !committed_) unlink(path_.c_str());
  if (descriptor_ >= 0) close(descriptor_);
  const std::lock_guard lock(g_mutex);
  g_live.erase(path_);
}

void TemporaryFile::Commit() {
  if (signalled_) {
    if (std::rename(path_.c_str(), output_.c_str()) != 0) Fail(output_, errno);
    committed_ = true;
    return;
  }
  const std::string linked = HiddenName({output_, folder_});
  const signal_cleanup::RemovedOnSignal signalled(linked);
  if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, linked.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    Fail(output_, errno);
  }
  if (std::rename(linked.c_str(), output_.c_str()) != 0) {
    const int error = errno;
    unlink(linked.c_str());
    Fail(output_, error);
  }
  committed_ = true;
}

std::string ShownPath(const std::string& path) {
  const std::lock_guard lock(g_mutex);
  const auto found = g_live.find(path);
  return found == g_live.end() ? path : found->second;
}

}  // namespace retidos::host
