// The registry of live reports: addresses of the TzrwReport objects that exist now.
#pragma once

#include <cstdint>

namespace retidos::host {

void RegisterLiveReport(std::uintptr_t address);
void UnregisterLiveReport(std::uintptr_t address) noexcept;
bool IsLiveReport(std::uintptr_t address);

// How many plug-in report objects (TzrwBaseDll) exist now; a run that releases what it built
// leaves this as it found it.
long LivePluginObjectCount();

}  // namespace retidos::host
