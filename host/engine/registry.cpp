// Placement of report objects in the low 2 GiB of the address space and the registry of the live
// ones, so that a report's address survives a round trip through a 32-bit integer and an
// unknown value can be told apart without touching it.
#include "host/engine/registry.h"

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <set>

#include "host/rtl/fault_injection.h"
#include "retidos/plugin/report.h"

namespace fault = retidos::host::fault;

namespace {

// Each report gets a mapping of its own; its size is kept in front of the object for the unmap.
constexpr std::size_t kPrefix = alignof(std::max_align_t);

}  // namespace

namespace retidos::host {
namespace {

std::set<std::uintptr_t>& LiveReports() {
  static std::set<std::uintptr_t> live;
  return live;
}

}  // namespace

void RegisterLiveReport(std::uintptr_t address) {
  LiveReports().insert(address);
}

void UnregisterLiveReport(std::uintptr_t address) noexcept {
  LiveReports().erase(address);
}

bool IsLiveReport(std::uintptr_t address) {
  return LiveReports().count(address) != 0;
}

}  // namespace retidos::host

using retidos::host::IsLiveReport;

void* TzrwReport::operator new(std::size_t size) {
  const std::size_t total = size + kPrefix;
  void* base =
      mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (base == MAP_FAILED) throw std::bad_alloc();
  *static_cast<std::size_t*>(base) = total;
  return static_cast<std::byte*>(base) + kPrefix;
}

void TzrwReport::operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* base = static_cast<std::byte*>(pointer) - kPrefix;
  munmap(base, *static_cast<std::size_t*>(base));
}

TzrwReport* TzrwReport::FindLive(std::intptr_t address) {
  fault::Checkpoint("TzrwReport.FindLive");
  const auto key = static_cast<std::uintptr_t>(address);
  return IsLiveReport(key) ? reinterpret_cast<TzrwReport*>(key) : nullptr;
}

int32_t TzrwReport::PackedAddress() const {
  fault::Checkpoint("TzrwReport.PackedAddress");
  const auto address = reinterpret_cast<std::intptr_t>(this);
  // Only reports made with new live low enough; one on the stack has no 32-bit address.
  if (address != static_cast<int32_t>(address)) {
    throw Exception("O relatório não está num endereço de 32 bits.");
  }
  return static_cast<int32_t>(address);
}
