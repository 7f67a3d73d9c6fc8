// The report plug-in, loaded by file name: its two exports, ClassDll and Imprimir.
#pragma once

#include <cstdint>
#include <string>

#include "retidos/plugin/report.h"

namespace retidos::app {

class PluginLibrary {
 public:
  // Loads the library and finds both exports. Raises UsageError when the file does not exist, and
  // Exception when it cannot be loaded or lacks an export.
  explicit PluginLibrary(const std::string& path);
  // Releases the library; its code stays mapped until the process ends. REQUIRES: no object the
  // plug-in built is still alive.
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // The report class (ClassDll); raises when the plug-in returns none or was built for another
  // version of the host's interface.
  const TzrwBaseDllClass& ReportClass() const;
  // One run of the report on the host report at that packed address; its exceptions pass on.
  void Imprimir(int32_t address) const;

 private:
  using ClassDllFunction = const TzrwBaseDllClass* (*)();
  using ImprimirFunction = void (*)(int32_t);

  void* Symbol(const char* name) const;

  std::string path_;
  void* handle_;
  ClassDllFunction classDll_;
  ImprimirFunction imprimir_;
};

}  // namespace retidos::app
