// The report class a plug-in library hands to the host through ClassDll: each plug-in defines
// it once, beside its report object; plugins/common/exports.cpp, shared by every plug-in, exports
// it.
#pragma once

#include "retidos/plugin/report.h"

namespace retidos::plugins {

const TzrwBaseDllClass& ClasseDoPlugin();

}  // namespace retidos::plugins
