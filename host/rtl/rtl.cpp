// The root object, the exception class and the user's locale.
#include "retidos/plugin/rtl.h"

TObject::~TObject() = default;

namespace {

// The message is read back as a C string: a NUL byte inside it (from a value the user typed)
// is written as "\0" so that the rest of the message is not lost.
std::string WithoutNulBytes(const std::string& message) {
  if (message.find('\0') == std::string::npos) return message;
  std::string shown;
  for (const char c : message) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

}  // namespace

Exception::Exception(const std::string& message) : std::runtime_error(WithoutNulBytes(message)) {}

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
