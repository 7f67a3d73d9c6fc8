/*
 * Loads a layout and returns just its report id, title, version and parameters, without building a
 * report.
 */
#include "host_command/report_declarations.h"

#include "platform/engine/layout.h"

ReportDeclarations ReadReportDeclarations(const std::string& layoutPath) {
  const Layout layout = LoadLayout(layoutPath);
  return {layout.Report.Id, layout.Report.Title, layout.Report.Version, layout.Parameters};
}
