#include "retidos/command/report_declarations.h"

#include "host/engine/layout.h"

namespace retidos::host {

ReportDeclarations ReadReportDeclarations(const std::string& layoutPath) {
  const Layout layout = LoadLayout(layoutPath);
  return {layout.Report.Id, layout.Report.Title, layout.Report.Version, layout.Report.Library,
          layout.Parameters};
}

ReportDeclarations ReadReportIdentity(const std::string& layoutPath) {
  ReportIdentity identity = LoadReportIdentity(layoutPath);
  return {std::move(identity.Id),
          std::move(identity.Title),
          std::move(identity.Version),
          std::move(identity.Library),
          {}};
}

}  // namespace retidos::host
