#include "retidos/command/report_declarations.h"

#include "host/engine/layout.h"

namespace retidos::host {

ReportDeclarations ReadReportDeclarations(const std::string& layoutPath) {
  const Layout layout = LoadLayout(layoutPath);
  return {layout.Report.Id, layout.Report.Title, layout.Report.Version, layout.Report.Library,
          layout.Parameters};
}

}  // namespace retidos::host
