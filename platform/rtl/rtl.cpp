// The root object, the exception class and the user's locale.
#include "host/rtl.h"

TObject::~TObject() = default;

Exception::Exception(const std::string& message) : std::runtime_error(message) {}

namespace {
// One process-wide setting: the host runs every call on its own thread.
TLocale g_locale = TLocale::ptBR;
}  // namespace

void SetLocale(TLocale locale) {
  g_locale = locale;
}

TLocale GetLocale() {
  return g_locale;
}
