// The state behind TzrwReport: the stages of the report engine put together (its fields and
// labels, the parameter screen, the band layout of a line, the pages and what a run attaches),
// and the verbs that need more than one of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/engine/band_layout.h"
#include "host/engine/layout.h"
#include "host/engine/report_fields.h"
#include "host/engine/report_pages.h"
#include "host/engine/run_attachments.h"
#include "host/engine/screen_state.h"
#include "host/engine/trace.h"
#include "host/render/section_sink.h"
#include "host/rtl/impl_access.h"
#include "retidos/plugin/dataset.h"
#include "retidos/plugin/report.h"

struct TzrwReport::Impl {
 public:
  Impl(TzrwReport& self, retidos::host::Layout layout);

  const retidos::host::Layout& Definition() const { return layout_; }
  retidos::host::ReportFields& Fields() { return fields_; }
  const retidos::host::ReportFields& Fields() const { return fields_; }
  // The parameter screen's state and its public face.
  TzpqPowerParam::Impl& Params() { return params_; }
  const TzpqPowerParam::Impl& Params() const { return params_; }
  TzpqPowerParam& ParamsFace() { return paramsFace_; }
  retidos::host::ReportPages& Pages() { return pages_; }
  const retidos::host::ReportPages& Pages() const { return pages_; }
  retidos::host::RunAttachments& Run() { return run_; }
  const retidos::host::RunAttachments& Run() const { return run_; }

  // Prints a section for the plug-in: a new page first when needed, the trace, the handler,
  // then the section's items, then the attached sinks.
  void PrintSection(int number);
  // Opens a page when none is open, without calling the handler (the standard header prints
  // into the page the handler is starting).
  void EnsurePage();
  // Lays out a section's items at the cursor of the current page; returns whether it drew a
  // report field with a non-blank value. With sinks attached, notes the fields it drew.
  // REQUIRES: a page is open.
  bool DrawSection(const retidos::host::LayoutSection& section);

  // The rows of a run: those the layout declares, or those of its rows parameter's current value
  // (nullptr when that value has none).
  const retidos::host::RowDeclarations* RunRows() const;
  // Attaches a run (RunAttachments::Attach), with the continued headings the run's rows
  // declare.
  void AttachRun(retidos::host::Trace* trace, std::function<void(int, int)> progress,
                 std::vector<retidos::host::SectionSink*> sinks);
  // Clears pages, field values and label writes for a new run.
  void ResetRun();

 private:
  friend class TzrwReport;

  // Opens the next page, records it and has the page-header handler print section 1.
  void StartPage();
  // Opens the next page without calling the handler.
  void OpenPage();
  retidos::host::PrintedSection Printed(const retidos::host::LayoutSection& section,
                                        bool hasContent) const;
  // A page that begins with this section: the headings of the groups still open, below the
  // column headings (drawing only: no sink sees them).
  void RepeatHeadings(const retidos::host::LayoutSection& section);
  void FollowHeadings(const retidos::host::LayoutSection& section, bool hasContent);
  // Whether the band layout notes the fields a section shows: for the sinks and the headings.
  bool NotesShown() const { return run_.HasSinks() || run_.Headings() != nullptr; }
  void TracePrint(int number) const;

  TzrwReport& self_;
  retidos::host::Layout layout_;
  retidos::host::ReportFields fields_;
  TzpqPowerParam::Impl params_;
  TzpqPowerParam paramsFace_{&params_};
  retidos::host::BandLayout band_;
  retidos::host::ReportPages pages_;
  retidos::host::RunAttachments run_;
  TPrintSectionEvent onPrintSection_;
  TzClientDataSet companies_;
  bool inPageHeader_ = false;  // the handler is printing the page header now
};
