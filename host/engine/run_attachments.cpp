/*
 * Holds what a run lends the report, passing events and printed sections on to it, and keeps the
 * run's company and section count.
 */
#include "host/engine/run_attachments.h"

#include <utility>

namespace retidos::host {

void RunAttachments::Attach(Trace* trace, std::function<void(int, int)> progress,
                            std::vector<SectionSink*> sinks, const RowDeclarations* rows) {
  trace_ = trace;
  progress_ = std::move(progress);
  sinks_ = std::move(sinks);
  headings_.reset();
  if (rows != nullptr && !rows->Continued.empty()) {
    SinkContext context;
    context.Rows = rows;
    headings_ = std::make_unique<ContinuedHeadings>(context);
  }
}

// The section count and company stay, so they can still be read after the run has ended.
void RunAttachments::Detach(const Trace* trace) {
  if (trace_ == trace) trace_ = nullptr;
  headings_.reset();
  progress_ = nullptr;
  sinks_.clear();
}

void RunAttachments::FlushTrace() const {
  if (trace_ != nullptr) trace_->Flush();
}

void RunAttachments::Feed(const PrintedSection& printed) const {
  for (SectionSink* sink : sinks_) sink->Section(printed);
}

void RunAttachments::TakeCompany(int32_t code, std::string name) {
  companyCode_ = code;
  companyName_ = std::move(name);
}

// Leaves the trace, callback and sinks alone; ReportRun::Begin resets first and attaches
// afterwards.
void RunAttachments::Reset() {
  printedSections_ = 0;
  companyCode_ = 0;
  companyName_.clear();
}

}  // namespace retidos::host
