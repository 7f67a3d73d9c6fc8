// Sets the locale for one test and restores pt_BR afterwards.
#pragma once

#include "retidos/plugin/rtl.h"

namespace retidos::host {

class LocaleGuard {
 public:
  explicit LocaleGuard(TLocale locale) { SetLocale(locale); }
  ~LocaleGuard() { SetLocale(TLocale::ptBR); }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;
};

}  // namespace retidos::host
