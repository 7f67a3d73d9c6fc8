/*
 * Loads a report plug-in and keeps its two exported functions as typed pointers for as long as the
 * object lives. The constructor either finds both or throws, so the other methods call them
 * without a null check. ReportClass checks the interface version, but Imprimir does not, so a
 * caller that wants the check must call ReportClass first.
 */
#include "app/plugin_library.h"

#include <dlfcn.h>

#include <filesystem>

#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

void* Load(const std::string& path) {
  // Checked first so that a missing file is a usage error, apart from a library that exists but
  // fails to load.
  if (!std::filesystem::exists(path))
    throw host::UsageError("Plug-in não encontrado: " + host::Echoed(path) + ".");
  // The code stays mapped after dlclose: an exception the plug-in threw may still be on its way
  // up, and its destructor is the plug-in's.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    throw Exception("Não foi possível carregar o plug-in " + path + ": " + dlerror() + ".");
  }
  return handle;
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : path_(path), handle_(Load(path)) {
  try {
    classDll_ = reinterpret_cast<ClassDllFunction>(Symbol("ClassDll"));
    imprimir_ = reinterpret_cast<ImprimirFunction>(Symbol("Imprimir"));
  } catch (...) {
    // The destructor does not run when the constructor throws, so the handle is released here.
    dlclose(handle_);
    throw;
  }
}

PluginLibrary::~PluginLibrary() {
  dlclose(handle_);
}

void* PluginLibrary::Symbol(const char* name) const {
  void* symbol = dlsym(handle_, name);
  if (symbol == nullptr) {
    throw Exception("O plug-in " + path_ + " não exporta a função " + name + ".");
  }
  return symbol;
}

const TzrwBaseDllClass& PluginLibrary::ReportClass() const {
  const TzrwBaseDllClass* reportClass = classDll_();
  if (reportClass == nullptr) {
    throw Exception("O plug-in " + path_ + " não informou a classe do relatório.");
  }
  // Compared for equality: a plug-in built for an older version is refused just as a newer one is.
  if (reportClass->InterfaceVersion() != kHostInterfaceVersion) {
    throw Exception("O plug-in " + path_ + " foi feito para a versão " +
                    std::to_string(reportClass->InterfaceVersion()) +
                    " da interface do hospedeiro, e este hospedeiro é da versão " +
                    std::to_string(kHostInterfaceVersion) + ".");
  }
  return *reportClass;
}

void PluginLibrary::Imprimir(int32_t address) const {
  imprimir_(address);
}

}  // namespace retidos::app
