#include "host/rtl/signal_cleanup.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace signal_cleanup {

namespace {

// A PDF of a million postings has about a hundred parts; a run never holds more files at once.
constexpr size_t kSlots = 512;
constexpr size_t kPathBytes = 4096;

// The handler reads the slots while other threads change them: a slot's path is written before
// it is marked ready and is not reused while it is.
struct Slot {
  std::atomic<bool> Claimed = false;
  std::atomic<bool> Ready = false;
  char Path[kPathBytes];
};

std::array<Slot, kSlots> g_slots;

// Removes the registered files and (empty) folders, then lets the signal end the process as it
// would have.
extern "C" void RemoveAndReraise(int signal) {
  for (Slot& slot : g_slots) {
    if (slot.Ready.load() && unlink(slot.Path) != 0) rmdir(slot.Path);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = RemoveAndReraise;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

}  // namespace

int Register(const std::string& path) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  if (path.size() >= kPathBytes) throw Exception("Caminho longo demais: " + path + ".");
  for (size_t i = 0; i < kSlots; ++i) {
    bool free = false;
    if (!g_slots[i].Claimed.compare_exchange_strong(free, true)) continue;
    std::memcpy(g_slots[i].Path, path.c_str(), path.size() + 1);
    g_slots[i].Ready = true;
    return static_cast<int>(i);
  }
  throw Exception("Arquivos temporários demais abertos ao mesmo tempo.");
}

void Unregister(int slot) {
  g_slots[static_cast<size_t>(slot)].Ready = false;
  g_slots[static_cast<size_t>(slot)].Claimed = false;
}

}  // namespace signal_cleanup

}  // namespace retidos::host
