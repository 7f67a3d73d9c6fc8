// The report's version, as its layout declares it: cmake/retidos_add_report.cmake reads the
// layout's report.version into RETIDOS_REPORT_VERSION when it builds the report.
#include "plugins/common/classe_plugin.h"

namespace retidos::plugins {

std::string VersaoDoRelatorio() {
  return "[versao: " RETIDOS_REPORT_VERSION ".0]";
}

}  // namespace retidos::plugins
