// The registry of live reports: addresses of the TzrwReport objects that exist now.
#pragma once

#include <cstdint>

void RegisterLiveReport(std::uintptr_t address);
void UnregisterLiveReport(std::uintptr_t address) noexcept;
bool IsLiveReport(std::uintptr_t address);
