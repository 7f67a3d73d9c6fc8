#include "host_command/report_declarations.h"

#include "platform/engine/layout.h"

ReportDeclarations ReadReportDeclarations(const std::string& layoutPath) {
  const Layout layout = LoadLayout(layoutPath);
  ReportDeclarations declared{layout.Report.Id, layout.Report.Title, layout.Report.Version, {}};
  for (const LayoutParameter& parameter : layout.Parameters) {
    const ParameterControl& control = parameter.Control;
    declared.Parameters.push_back({parameter.Name, parameter.Caption, parameter.Default,
                                   parameter.Help, control.Caption, control.Help, control.Kind,
                                   control.Options, control.Picker, control.Groups, control.Sets});
  }
  return declared;
}
