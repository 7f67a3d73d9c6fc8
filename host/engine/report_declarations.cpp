/*
 * Answers what a report's layout file declares, and which parameter a message belongs to.
 * Constructing a LayoutFile parses the file once; Identity and Declarations then build their
 * results from that constant tree. Identity leaves the parameters, messages and period empty,
 * while Declarations loads the whole layout on each call.
 */
#include "retidos/command/report_declarations.h"

#include <algorithm>

#include "host/engine/layout.h"
#include "host/engine/layout_file_impl.h"

namespace retidos::host {

namespace {

// Skips unset names and keeps a repeated one once: with both ends set to "Mes", the result holds a
// single "Mes".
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

LayoutFile::LayoutFile(const std::string& path)
    : impl_(std::make_shared<const Impl>(Impl{path, ParseLayoutFile(path)})) {}

const std::string& LayoutFile::Path() const {
  return impl_->Path;
}

ReportDeclarations LayoutFile::Identity() const {
  ReportIdentity identity = LoadReportIdentity(impl_->Path, impl_->Root);
  return {std::move(identity.Id),
          std::move(identity.Title),
          std::move(identity.Version),
          std::move(identity.Library),
          {},
          {},
          {}};
}

ReportDeclarations LayoutFile::Declarations() const {
  const Layout layout = LoadLayout(impl_->Path, impl_->Root);
  return {layout.Report.Id,  layout.Report.Title, layout.Report.Version,  layout.Report.Library,
          layout.Parameters, layout.Messages,     PeriodOf(layout.Header)};
}

ReportDeclarations ReadReportDeclarations(const std::string& layoutPath) {
  return LayoutFile(layoutPath).Declarations();
}

std::string ParameterOfMessage(const std::vector<DeclaredMessage>& declared,
                               std::string_view message) {
  const DeclaredMessage* found = nullptr;
  for (const DeclaredMessage& each : declared) {
    // An exact text wins at once, even over a prefix matched earlier.
    if (!each.Prefix && each.Text == message) return each.Parameter;
    const bool begins = each.Prefix && message.starts_with(each.Text);
    // The longest matching prefix wins, the earlier one on a tie: for "Data inicial inválida",
    // "Data inicial" (12 characters) beats "Data" (4).
    if (begins && (found == nullptr || each.Text.size() > found->Text.size())) found = &each;
  }
  return found == nullptr ? std::string() : found->Parameter;
}

}  // namespace retidos::host
