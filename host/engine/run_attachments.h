// What a run attaches to the report while it lasts: its trace, its progress callback, the sinks
// fed with every printed section and the continued headings they follow; and what the run keeps
// for the sinks (the company the standard header took up) and for its end (how many sections
// were printed).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/engine/continued_headings.h"
#include "host/engine/trace.h"
#include "host/render/rows/row_declarations.h"
#include "host/render/section_sink.h"

namespace retidos::host {

class RunAttachments {
 public:
  // Attaches a run: its trace (nullptr: not traced), its progress callback (may be empty) and
  // the sinks. With rows that declare continued groups, the run repeats their headings.
  void Attach(Trace* trace, std::function<void(int, int)> progress, std::vector<SectionSink*> sinks,
              const RowDeclarations* rows);
  // Detaches the run that attached that trace; the trace stays when another run attached its own.
  void Detach(const Trace* trace);

  // Whether a run records a trace now; build an event only then.
  bool Tracing() const { return trace_ != nullptr; }
  // Writes the event to the run's trace, if any.
  void Record(const Trace::Event& event) const {
    if (trace_ != nullptr) trace_->Write(event);
  }
  // Hands what the run's trace holds so far to its file, if any.
  void FlushTrace() const;
  // Tells the run's progress callback, if any.
  void Progress(int position, int count) const {
    if (progress_) progress_(position, count);
  }

  bool HasSinks() const { return !sinks_.empty(); }
  void Feed(const PrintedSection& printed) const;
  // The run's continued headings; nullptr: the report repeats none.
  ContinuedHeadings* Headings() const { return headings_.get(); }

  // The company the standard header shows from now on, for the sinks.
  void TakeCompany(int32_t code, std::string name);
  int32_t CompanyCode() const { return companyCode_; }
  const std::string& CompanyName() const { return companyName_; }

  void CountSection() { ++printedSections_; }
  long PrintedSections() const { return printedSections_; }

  // No section printed, no company: a new run.
  void Reset();

 private:
  Trace* trace_ = nullptr;  // set by the run while it records; nullptr costs one test per call
  std::function<void(int, int)> progress_;
  std::vector<SectionSink*> sinks_;  // fed with every printed section while a run attaches them
  std::unique_ptr<ContinuedHeadings> headings_;
  int32_t companyCode_ = 0;  // the company the standard header took up last
  std::string companyName_;
  long printedSections_ = 0;
};

}  // namespace retidos::host
