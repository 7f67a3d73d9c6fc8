// The report class a plug-in library hands to the host through ClassDll: each plug-in defines
// it once, in this namespace, beside its report object (which lives in the plug-in's own
// namespace); plugins/common/exports.cpp, shared by every plug-in, exports it.
#pragma once

#include "retidos/plugin/report.h"

namespace retidos::plugins {

const TzrwBaseDllClass& ClasseDoPlugin();

}  // namespace retidos::plugins
