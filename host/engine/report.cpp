// The report engine's composition: a section printed for the plug-in goes through the pages, the
// band layout, the trace and the run's sinks; and TzrwReport's own operations.
#include <utility>

#include "host/engine/band_layout.h"
#include "host/engine/label_state.h"
#include "host/engine/layout.h"
#include "host/engine/layout_file_impl.h"
#include "host/engine/registry.h"
#include "host/engine/report_fields.h"
#include "host/engine/report_impl.h"
#include "host/engine/report_pages.h"
#include "host/engine/run_attachments.h"
#include "host/engine/trace.h"
#include "host/rtl/fault_injection.h"
#include "retidos/plugin/report.h"
#include "retidos/plugin/rtl.h"

using retidos::host::kWroteCaption;
using retidos::host::LayoutSection;
using retidos::host::LoadLayout;
using retidos::host::MeasuresOf;
using retidos::host::Page;
using retidos::host::PrintedSection;
using retidos::host::RegisterLiveReport;
using retidos::host::RepeatedLine;
using retidos::host::RowDeclarations;
using retidos::host::SectionSink;
using retidos::host::TextsByField;
using retidos::host::Trace;
using retidos::host::UnregisterLiveReport;

namespace fault = retidos::host::fault;

namespace {

// Sets a flag for the length of a scope, also when it is left by an exception.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  // Clears the flag instead of restoring its earlier value, so two scopes on the same flag must
  // not nest: the inner one would drop it for the rest of the outer.
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// --- TzrwReport::Impl ---

TzrwReport::Impl::Impl(TzrwReport& report, retidos::host::Layout layout)
    : self_(report),
      layout_(std::move(layout)),
      fields_(layout_),
      params_(layout_.Parameters),
      band_(MeasuresOf(layout_), TextsByField(layout_)),
      pages_(layout_) {}

// Makes room first (new page, header, repeated headings), then lets the handler act, then draws,
// and last tells the sinks and the headings. The handler runs before the fields are collected, so
// what it sets there is still drawn, while the trace has already recorded the earlier values.
void TzrwReport::Impl::PrintSection(int number) {
  const LayoutSection& section = fields_.Section(number);
  run_.CountSection();
  // The page header's own lines never start a page: the header is what starts one.
  if (!inPageHeader_ && pages_.NeedsNewPage(section.Height)) {
    StartPage();
    if (run_.Headings() != nullptr) RepeatHeadings(section);
  }
  // Still closed here in two cases: a line of the page header, which skips the step above, or a
  // header handler that ended the page it was given. Placing a line requires an open page.
  if (!pages_.PageOpen()) OpenPage();
  TracePrint(number);
  // The handler is not re-entered by what it prints itself.
  if (onPrintSection_ && !inPageHeader_) onPrintSection_(&self_, number);
  const bool hasContent = DrawSection(section);
  if (run_.HasSinks()) run_.Feed(Printed(section, hasContent));
  if (run_.Headings() != nullptr && !inPageHeader_) FollowHeadings(section, hasContent);
}

// Describes the section last collected into band_, so Collect must have run for it first. The text
// lookup reads the fields when it is called, not as they were when this was built.
PrintedSection TzrwReport::Impl::Printed(const LayoutSection& section, bool hasContent) const {
  return {section.Number,      hasContent,
          band_.ShownFields(), [this](std::string_view name) { return fields_.Text(name); },
          run_.CompanyCode(),  run_.CompanyName()};
}

void TzrwReport::Impl::RepeatHeadings(const LayoutSection& section) {
  // What the section would show, to tell which line it is; drawing it later takes the fields
  // shown once, so their freshness is left as it was.
  const std::vector<uint8_t> fresh = fields_.Freshness();
  const bool hasContent = band_.Collect(section, fields_, NotesShown());
  fields_.RestoreFreshness(fresh);
  for (const RepeatedLine* line : run_.Headings()->Repeated(Printed(section, hasContent))) {
    pages_.PlaceLine(line->Height, line->Runs);
  }
  // StartPage marked the body before these lines were placed, so it is marked again below them.
  // With a body top of 28, a header ending at 100 and 20 points of headings, the header height
  // becomes 92 instead of 72, and Fits counts the headings when asked about the next page.
  pages_.MarkBodyStart();
}

// The runs are handed over as a function, so they are fetched only on request; band_ must still
// hold this section at that time.
void TzrwReport::Impl::FollowHeadings(const LayoutSection& section, bool hasContent) {
  run_.Headings()->Follow(Printed(section, hasContent), section.Height,
                          [this] { return band_.Runs(); });
}

// Opens a page without calling the handler for a header, unlike StartPage.
void TzrwReport::Impl::EnsurePage() {
  if (!pages_.PageOpen()) OpenPage();
}

void TzrwReport::Impl::StartPage() {
  OpenPage();
  {
    // While the flag is up, what the handler prints goes through PrintSection without starting a
    // page, calling the handler again or touching the headings. Otherwise the header would ask for
    // a header of its own.
    FlagScope header(inPageHeader_);
    if (onPrintSection_) onPrintSection_(&self_, 1);
  }
  pages_.MarkBodyStart();
}

void TzrwReport::Impl::OpenPage() {
  pages_.OpenPage();
  if (run_.Tracing()) run_.Record({{"ev", "pageheader"}, {"page", pages_.PageCount()}});
}

// Collect comes first because it tells whether there is content and fills the runs added below. A
// deferred run is settled before Place moves the cursor, and only for a section with content
// outside the page header.
bool TzrwReport::Impl::DrawSection(const LayoutSection& section) {
  const bool hasContent = band_.Collect(section, fields_, NotesShown());
  if (hasContent && !inPageHeader_) pages_.SettleDeferredRun(true, fields_);
  const int y = pages_.Place(section.Height);
  Page& page = pages_.CurrentPage();
  page.AddLine(y, section.Height, section.RuleAbove);
  band_.AddRuns(page);
  // The lower rule is a line of no height at the section's end: a section at 100 with height 11
  // gets it at 111.
  if (section.RuleBelow) page.AddLine(y + section.Height, 0, true);
  return hasContent;
}

// The value is trimmed before the lookup, so blanks around it do not change the choice.
const RowDeclarations* TzrwReport::Impl::RunRows() const {
  return layout_.RowsFor(Trim(params_.Text(layout_.RowsParameter)));
}

void TzrwReport::Impl::AttachRun(Trace* trace, std::function<void(int, int)> progress,
                                 std::vector<SectionSink*> sinks) {
  // The rows are chosen now, so the parameters need their final values before this call.
  run_.Attach(trace, std::move(progress), std::move(sinks), RunRows());
}

// The parameters, the handler and the companies are kept for the next run.
void TzrwReport::Impl::ResetRun() {
  fields_.Reset();
  pages_.Reset();
  run_.Reset();
}

void TzrwReport::Impl::TracePrint(int number) const {
  if (!run_.Tracing()) return;
  run_.Record({{"ev", "print"},
               {"section", number},
               {"fields", fields_.SetFields()},
               {"labels", fields_.WrittenLabels()}});
}

// --- TzrwReport ---

TzrwReport::TzrwReport(const std::string& layoutPath)
    : impl_(std::make_unique<Impl>(*this, LoadLayout(layoutPath))) {
  // Comes after the layout has loaded: if loading raises, no address is left in the registry,
  // since the destructor would not run to remove it.
  RegisterLiveReport(reinterpret_cast<std::uintptr_t>(this));
}

TzrwReport::TzrwReport(const retidos::host::LayoutFile& layout)
    : impl_(std::make_unique<Impl>(*this, LoadLayout(layout.Path(), Internals(layout).Root))) {
  RegisterLiveReport(reinterpret_cast<std::uintptr_t>(this));
}

TzrwReport::~TzrwReport() {
  // Runs before impl_ is destroyed, so FindLive stops returning this report while its parts are
  // still whole.
  UnregisterLiveReport(reinterpret_cast<std::uintptr_t>(this));
}

std::string TzrwReport::RepParam(std::string_view name) {
  fault::Checkpoint("TzrwReport.RepParam");
  return impl_->params_.Get(name).FieldState.Value;
}

// Despite sharing its name with the reader of screen parameters above, this one sets a report
// field; the result is always an empty string.
std::string TzrwReport::RepParam(std::string_view field, std::string_view value) {
  fault::Checkpoint("TzrwReport.RepParam");
  impl_->fields_.Set(impl_->fields_.FieldIndex(field), value);
  return std::string();
}

TzrwLabel& TzrwReport::LabelByName(std::string_view name) {
  fault::Checkpoint("TzrwReport.LabelByName");
  return impl_->fields_.Label(name).Face;
}

void TzrwReport::SetCodeObjCaption(std::string_view name, const std::string& caption) {
  fault::Checkpoint("TzrwReport.SetCodeObjCaption");
  TzrwLabel::Impl& label = impl_->fields_.Label(name).State;
  label.Caption = caption;
  // Adds its mark to those already there, even when the caption is the same as before.
  label.Written |= kWroteCaption;
}

void TzrwReport::RepPrintSection(int section) {
  fault::Checkpoint("TzrwReport.RepPrintSection");
  impl_->PrintSection(section);
}

// Only asks: no page is opened and the cursor stays. A section ending exactly at the bottom fits:
// with the bottom at 813 and the cursor at 790, a height of 23 fits and 24 does not.
bool TzrwReport::CodeCanPrintSection(int section) {
  fault::Checkpoint("TzrwReport.CodeCanPrintSection");
  const bool fits = impl_->pages_.Fits(impl_->fields_.Section(section).Height);
  if (impl_->run_.Tracing()) {
    impl_->run_.Record({{"ev", "canprint"}, {"section", section}, {"result", fits}});
  }
  return fits;
}

void TzrwReport::SetCSLIsPageEnd(bool value) {
  fault::Checkpoint("TzrwReport.SetCSLIsPageEnd");
  // False does nothing; it does not reopen a page already ended.
  if (!value) return;
  impl_->pages_.EndPage();
  if (impl_->run_.Tracing()) impl_->run_.Record({{"ev", "newpage"}});
}

void TzrwReport::RepEndOfPage(bool value) {
  fault::Checkpoint("TzrwReport.RepEndOfPage");
  if (!value) return;
  // Has the same effect on the pages as SetCSLIsPageEnd, but the trace tells the two apart. The
  // new page opens only when something is next printed.
  impl_->pages_.EndPage();
  if (impl_->run_.Tracing()) impl_->run_.Record({{"ev", "pageend"}});
}

void TzrwReport::CSLShowProgress(int position, int count) {
  fault::Checkpoint("TzrwReport.CSLShowProgress");
  if (impl_->run_.Tracing()) {
    impl_->run_.Record({{"ev", "progress"}, {"i", position}, {"n", count}});
  }
  impl_->run_.Progress(position, count);
}

void TzrwReport::SetOnPrintSection(TPrintSectionEvent handler) {
  fault::Checkpoint("TzrwReport.SetOnPrintSection");
  // Set after the checkpoint, so a failure reported there leaves the former handler in place.
  impl_->onPrintSection_ = std::move(handler);
}

// A release: the handler is gone even when the call then reports a failure.
void TzrwReport::ClearOnPrintSection() {
  impl_->onPrintSection_ = nullptr;
  fault::Checkpoint("TzrwReport.ClearOnPrintSection");
}

bool TzrwReport::HasOnPrintSection() const {
  fault::Checkpoint("TzrwReport.HasOnPrintSection");
  return static_cast<bool>(impl_->onPrintSection_);
}

TzClientDataSet* TzrwReport::Companies() {
  fault::Checkpoint("TzrwReport.Companies");
  // The report keeps ownership: the pointer is good only while the report exists.
  return &impl_->companies_;
}
