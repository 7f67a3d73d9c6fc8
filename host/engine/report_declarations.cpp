#include "retidos/command/report_declarations.h"

#include <algorithm>

#include "host/engine/layout.h"

namespace retidos::host {

namespace {

std::vector<std::string> PeriodOf(const HeaderStyle& header) {
  std::vector<std::string> period;
  for (const std::string& name : {header.PeriodFrom, header.PeriodTo}) {
    if (!name.empty() && std::find(period.begin(), period.end(), name) == period.end()) {
      period.push_back(name);
    }
  }
  return period;
}

}  // namespace

ReportDeclarations ReadReportDeclarations(const std::string& layoutPath) {
  const Layout layout = LoadLayout(layoutPath);
  return {layout.Report.Id,  layout.Report.Title, layout.Report.Version,  layout.Report.Library,
          layout.Parameters, layout.Messages,     PeriodOf(layout.Header)};
}

std::string ParameterOfMessage(const std::vector<DeclaredMessage>& declared,
                               std::string_view message) {
  const DeclaredMessage* found = nullptr;
  for (const DeclaredMessage& each : declared) {
    if (!each.Prefix && each.Text == message) return each.Parameter;
    const bool begins = each.Prefix && message.starts_with(each.Text);
    if (begins && (found == nullptr || each.Text.size() > found->Text.size())) found = &each;
  }
  return found == nullptr ? std::string() : found->Parameter;
}

ReportDeclarations ReadReportIdentity(const std::string& layoutPath) {
  ReportIdentity identity = LoadReportIdentity(layoutPath);
  return {std::move(identity.Id),
          std::move(identity.Title),
          std::move(identity.Version),
          std::move(identity.Library),
          {},
          {},
          {}};
}

}  // namespace retidos::host
