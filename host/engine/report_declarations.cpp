/*
 * Loads and checks the whole layout, then returns only its identity and parameters, without
 * building a report.
 */
#include "retidos/command/report_declarations.h"

#include "host/engine/layout.h"

using retidos::host::Layout;
using retidos::host::LoadLayout;

ReportDeclarations ReadReportDeclarations(const std::string& layoutPath) {
  const Layout layout = LoadLayout(layoutPath);
  return {layout.Report.Id, layout.Report.Title, layout.Report.Version, layout.Parameters};
}
