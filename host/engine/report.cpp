// The report engine: report fields, labels, sections and the pages they fill.
#include <algorithm>
#include <cmath>
#include <utility>

#include "host/engine/registry.h"
#include "host/engine/report_impl.h"
#include "host/render/code_points.h"
#include "host/render/rows/composite_text.h"
#include "host/render/rows/row_declarations.h"
#include "host/rtl/fault_injection.h"
#include "retidos/plugin/report.h"

using retidos::host::Align;
using retidos::host::CodePointCount;
using retidos::host::CompositeText;
using retidos::host::Overflow;
using retidos::host::Page;
using retidos::host::PrintedSection;
using retidos::host::SectionSink;
using retidos::host::SinkContext;

namespace {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

template <typename Item>
std::vector<std::string> NamesOf(const std::vector<Item>& items) {
  std::vector<std::string> names;
  for (const Item& item : items) names.push_back(item.Name);
  return names;
}

// Sets a flag for the length of a scope, also when it is left by an exception.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// --- TzrwReport::Impl ---

TzrwReport::Impl::Impl(TzrwReport& report, const std::string& layoutPath)
    : self_(report),
      layout_(LoadLayout(layoutPath)),
      fieldValues_(layout_.Fields.size()),
      fieldSet_(layout_.Fields.size(), 0),
      fieldFresh_(layout_.Fields.size(), 0),
      fieldIndex_(layout_.Fields),
      labelIndex_(NamesOf(layout_.Labels)),
      paginator_(static_cast<int>(layout_.MarginTop),
                 static_cast<int>(layout_.PageHeight - layout_.MarginBottom)),
      spillLimit_(static_cast<int>(layout_.PageWidth - layout_.MarginRight)),
      spillGap_(static_cast<int>(std::ceil(layout_.TextCellWidth))) {
  for (const LayoutLabel& label : layout_.Labels)
    labels_.push_back(std::make_unique<LabelSlot>(label));
  params_.Index = NameIndex(NamesOf(layout_.Parameters));
  for (const LayoutParameter& parameter : layout_.Parameters) {
    params_.Params.push_back(std::make_unique<ScreenParam>(parameter));
  }
  for (const LayoutSection& section : layout_.Sections) {
    const auto number = static_cast<size_t>(section.Number);
    if (sections_.size() <= number) sections_.resize(number + 1, nullptr);
    sections_[number] = &section;
  }
  document_.PageWidth = layout_.PageWidth;
  document_.PageHeight = layout_.PageHeight;
  document_.MarginLeft = layout_.MarginLeft;
  document_.MarginRight = layout_.MarginRight;
  document_.Fonts = layout_.Fonts;
  document_.TextCellWidth = layout_.TextCellWidth;
  document_.TextRowHeight = layout_.TextRowHeight;
  paginator_.Reset();
}

int TzrwReport::Impl::FieldIndex(std::string_view name) const {
  const int index = fieldIndex_.Find(name);
  if (index < 0) {
    throw Exception("Campo " + std::string(name) + " não encontrado no layout " + layout_.Path +
                    ".");
  }
  return index;
}

LabelSlot& TzrwReport::Impl::Label(std::string_view name) const {
  const int index = labelIndex_.Find(name);
  if (index < 0) {
    throw Exception("Etiqueta " + std::string(name) + " não encontrada no layout " + layout_.Path +
                    ".");
  }
  return *labels_[static_cast<size_t>(index)];
}

const LayoutSection& TzrwReport::Impl::Section(int number) const {
  const auto index = static_cast<size_t>(number);
  if (number <= 0 || index >= sections_.size() || sections_[index] == nullptr) {
    throw Exception("Seção " + std::to_string(number) + " não encontrada no layout " +
                    layout_.Path + ".");
  }
  return *sections_[index];
}

std::string_view TzrwReport::Impl::FieldText(std::string_view name) const {
  const int index = fieldIndex_.Find(name);
  if (index < 0) return {};
  return fieldValues_[static_cast<size_t>(index)];
}

std::string TzrwReport::Impl::ParamText(std::string_view name) const {
  const ScreenParam* param = params_.Find(name);
  return param == nullptr ? std::string() : param->FieldState.Value;
}

void TzrwReport::Impl::PrintSection(int number) {
  const LayoutSection& section = Section(number);
  ++printedSections_;
  // The page header's own lines never start a page: the header is what starts one.
  if (!inPageHeader_ && paginator_.NeedsNewPage(section.Height)) {
    StartPage();
    if (headings_ != nullptr) RepeatHeadings(section);
  }
  if (!paginator_.PageOpen()) OpenPage();
  TracePrint(number);
  // The handler is not re-entered by what it prints itself.
  if (onPrintSection_ && !inPageHeader_) onPrintSection_(&self_, number);
  const bool hasContent = DrawSection(section);
  if (!sinks_.empty()) FeedSinks(section, hasContent);
  if (headings_ != nullptr && !inPageHeader_) FollowHeadings(section, hasContent);
}

PrintedSection TzrwReport::Impl::Printed(const LayoutSection& section, bool hasContent) const {
  return {section.Number, hasContent,
          shownFields_,   [this](std::string_view name) { return FieldText(name); },
          companyCode_,   companyName_};
}

void TzrwReport::Impl::FeedSinks(const LayoutSection& section, bool hasContent) const {
  const PrintedSection printed = Printed(section, hasContent);
  for (SectionSink* sink : sinks_) sink->Section(printed);
}

void TzrwReport::Impl::RepeatHeadings(const LayoutSection& section) {
  // What the section would show, to tell which line it is; drawing it later takes the fields
  // shown once, so their freshness is left as it was.
  const std::vector<uint8_t> fresh = fieldFresh_;
  const bool hasContent = CollectItems(section);
  fieldFresh_ = fresh;
  for (const RepeatedLine* line : headings_->Repeated(Printed(section, hasContent))) {
    PlaceLine(line->Height, line->Runs);
  }
  paginator_.MarkBodyStart();
}

void TzrwReport::Impl::FollowHeadings(const LayoutSection& section, bool hasContent) {
  headings_->Follow(Printed(section, hasContent), section.Height, [this] {
    std::vector<LineRun> runs;
    for (const DrawnItem& item : drawnItems_) {
      const int width = item.Spills ? SpillWidth(item) : item.Width;
      runs.push_back({item.X, width, item.Alignment, item.Font,
                      std::string(item.Text.data(), item.Text.size() + item.Kept.size()),
                      item.Fit});
    }
    return runs;
  });
}

void TzrwReport::Impl::EnsurePage() {
  if (!paginator_.PageOpen()) OpenPage();
}

void TzrwReport::Impl::EndPage() {
  paginator_.EndPage();
}

int TzrwReport::Impl::PageNumber() const {
  return document_.Pages.Count() == 0 ? 0
                                      : static_cast<int>(document_.Pages.Last().NumberInGroup());
}

int TzrwReport::Impl::PlaceLine(int height, const std::vector<LineRun>& runs) {
  const int y = paginator_.Place(height);
  Page& page = CurrentPage();
  page.AddLine(y, height);
  for (const LineRun& run : runs) {
    page.AddRun(run.X, run.Width, run.Alignment, run.Font, run.Text, run.Fit);
  }
  return y;
}

void TzrwReport::Impl::DeferRun(int y, int height, LineRun run, std::string_view field) {
  const int index = fieldIndex_.Find(field);
  std::string fallback = index < 0 ? std::string() : fieldValues_[static_cast<size_t>(index)];
  deferredRun_ = {y, height, std::move(run), index, std::move(fallback), true};
}

void TzrwReport::Impl::SettleDeferredRun(bool content) {
  DeferredRun& held = deferredRun_;
  if (!held.Pending) return;
  held.Pending = false;
  std::string text = held.Run.Text;
  if (!content) {
    text += held.Fallback;
  } else if (held.Field >= 0) {
    text += fieldValues_[static_cast<size_t>(held.Field)];
  }
  Page& page = CurrentPage();
  page.AddLine(held.Y, held.Height);
  page.AddRun(held.Run.X, held.Run.Width, held.Run.Alignment, held.Run.Font, text);
}

void TzrwReport::Impl::FinishPage() {
  if (document_.Pages.Count() > 0) SettleDeferredRun(false);
}

void TzrwReport::Impl::StartPage() {
  OpenPage();
  {
    FlagScope header(inPageHeader_);
    if (onPrintSection_) onPrintSection_(&self_, 1);
  }
  paginator_.MarkBodyStart();
}

void TzrwReport::Impl::OpenPage() {
  paginator_.OpenPage();
  FinishPage();
  std::vector<uint32_t>& groups = document_.GroupPageCounts;
  if (groups.empty() || newNumberingGroup_) groups.push_back(0);
  newNumberingGroup_ = false;
  document_.Pages.Add().SetNumbering(static_cast<uint32_t>(groups.size() - 1), ++groups.back());
  if (trace_ != nullptr) {
    trace_->Write({{"ev", "pageheader"}, {"page", paginator_.PageCount()}});
  }
}

bool TzrwReport::Impl::DrawSection(const LayoutSection& section) {
  const bool hasContent = CollectItems(section);
  if (hasContent && !inPageHeader_) SettleDeferredRun(true);
  const int y = paginator_.Place(section.Height);
  Page& page = CurrentPage();
  page.AddLine(y, section.Height, section.RuleAbove);
  for (const DrawnItem& item : drawnItems_) {
    AddRuns(page, item, item.Spills ? SpillWidth(item) : item.Width);
  }
  if (section.RuleBelow) page.AddLine(y + section.Height, 0, true);
  return hasContent;
}

bool TzrwReport::Impl::CollectItems(const LayoutSection& section) {
  drawnItems_.clear();
  shownFields_.clear();
  bool hasContent = false;
  for (const LayoutItem& item : section.Items) {
    if (item.ItemKind == LayoutItem::Kind::kLabel) {
      const TzrwLabel::Impl& label = labels_[static_cast<size_t>(item.Label)]->State;
      if (!label.Visible || label.Caption.empty()) continue;
      drawnItems_.push_back({label.Left,
                             label.Definition->Width,
                             label.Flag ? Align::kRight : Align::kLeft,
                             label.Definition->Font,
                             Overflow::kEllipsis,
                             false,
                             label.Caption,
                             {}});
      continue;
    }
    if (item.Once && !TakeFresh(item.Field)) continue;
    const bool field = item.ItemKind == LayoutItem::Kind::kField;
    if (field && (!sinks_.empty() || headings_ != nullptr))
      NoteShown(layout_.Fields[static_cast<size_t>(item.Field)]);
    const std::string& text = field ? fieldValues_[static_cast<size_t>(item.Field)] : item.Text;
    if (text.empty()) continue;
    const int x = item.Label < 0 ? item.X : labels_[static_cast<size_t>(item.Label)]->State.Left;
    const bool spills = field && item.Fit == Overflow::kEllipsis && item.Alignment == Align::kLeft;
    drawnItems_.push_back({x, item.Width, item.Alignment, item.Font, item.Fit, spills, text, {}});
    if (spills) KeepEndWhole(drawnItems_.back());
    hasContent = hasContent || (field && !IsBlank(text));
  }
  return hasContent;
}

// A composite text with a part that shortens (a person's name before the registrations): what
// follows that part is kept apart, to be printed whole.
void TzrwReport::Impl::KeepEndWhole(DrawnItem& item) const {
  if (layout_.Rows == nullptr) return;
  for (const CompositeText& text : layout_.Rows->Texts) {
    const size_t end = text.EndOfShorteningPart(item.Text);
    if (end == std::string_view::npos) continue;
    item.Kept = item.Text.substr(end);
    item.Text = item.Text.substr(0, end);
    return;
  }
}

namespace {
// The widest glyph of the report fonts, as a share of the font size (bold capitals).
constexpr double kWidestGlyph = 0.8;
}  // namespace

// The width no text of that many code points exceeds in that font, in either output: wider than
// any glyph of the report's fonts at its size, and than a cell of the text grid.
int TzrwReport::Impl::WidestWidth(std::string_view text, uint8_t font) const {
  const double size = layout_.Fonts[font].Size;
  const double perCodePoint = std::max(kWidestGlyph * size, layout_.TextCellWidth);
  return static_cast<int>(std::ceil(perCodePoint * static_cast<double>(CodePointCount(text))));
}

// One run, or, when a kept end would not fit after the whole text, the text cut before it and
// the end whole at the end of the box.
void TzrwReport::Impl::AddRuns(Page& page, const DrawnItem& item, int width) const {
  const int kept = item.Kept.empty() ? 0 : WidestWidth(item.Kept, item.Font);
  if (kept == 0 || WidestWidth(item.Text, item.Font) + kept <= width || kept >= width) {
    const std::string_view whole(item.Text.data(), item.Text.size() + item.Kept.size());
    page.AddRun(item.X, width, item.Alignment, item.Font, whole, item.Fit);
    return;
  }
  page.AddRun(item.X, width - kept, item.Alignment, item.Font, item.Text, item.Fit);
  page.AddRun(item.X + width - kept, kept, Align::kLeft, item.Font, item.Kept, item.Fit);
}

int TzrwReport::Impl::SpillWidth(const DrawnItem& item) const {
  int limit = spillLimit_;
  for (const DrawnItem& other : drawnItems_) {
    if (other.X > item.X && other.X - spillGap_ < limit) limit = other.X - spillGap_;
  }
  return std::max(item.Width, limit - item.X);
}

// Each field once, in the order its first item drew.
void TzrwReport::Impl::NoteShown(const std::string& field) {
  if (std::find(shownFields_.begin(), shownFields_.end(), field) == shownFields_.end()) {
    shownFields_.push_back(field);
  }
}

void TzrwReport::Impl::TakeCompany(int32_t code, std::string name) {
  companyCode_ = code;
  companyName_ = std::move(name);
}

// A "once" item shows its field only on the first section printed after the field was set.
bool TzrwReport::Impl::TakeFresh(int field) {
  const auto index = static_cast<size_t>(field);
  const bool fresh = fieldFresh_[index] != 0;
  fieldFresh_[index] = 0;
  return fresh;
}

void TzrwReport::Impl::AttachRun(Trace* trace, std::function<void(int, int)> progress,
                                 std::vector<SectionSink*> sinks) {
  trace_ = trace;
  progress_ = std::move(progress);
  sinks_ = std::move(sinks);
  headings_.reset();
  if (layout_.Rows != nullptr && !layout_.Rows->Continued.empty()) {
    SinkContext context;
    context.Rows = layout_.Rows.get();
    headings_ = std::make_unique<ContinuedHeadings>(context);
  }
}

void TzrwReport::Impl::DetachRun(const Trace* trace) {
  if (trace_ == trace) trace_ = nullptr;
  headings_.reset();
  progress_ = nullptr;
  sinks_.clear();
}

void TzrwReport::Impl::Record(const Trace::Event& event) const {
  if (trace_ != nullptr) trace_->Write(event);
}

void TzrwReport::Impl::FlushTrace() const {
  if (trace_ != nullptr) trace_->Flush();
}

void TzrwReport::Impl::ResetRun() {
  for (std::string& value : fieldValues_) value.clear();
  std::fill(fieldSet_.begin(), fieldSet_.end(), 0);
  std::fill(fieldFresh_.begin(), fieldFresh_.end(), 0);
  for (const auto& label : labels_) label->State.Reset();
  document_.Pages.Clear();
  document_.GroupPageCounts.clear();
  deferredRun_.Pending = false;
  newNumberingGroup_ = false;
  paginator_.Reset();
  printedSections_ = 0;
  companyCode_ = 0;
  companyName_.clear();
}

void TzrwReport::Impl::TracePrint(int number) const {
  if (trace_ == nullptr) return;
  Trace::Event fields = Trace::Event::object();
  for (size_t i = 0; i < fieldValues_.size(); ++i) {
    if (fieldSet_[i] != 0) fields[layout_.Fields[i]] = fieldValues_[i];
  }
  Trace::Event written = Trace::Event::object();
  for (const auto& slot : labels_) {
    const TzrwLabel::Impl& label = slot->State;
    if (label.Written == 0) continue;
    Trace::Event attributes = Trace::Event::object();
    if (label.Written & kWroteVisible) attributes["visible"] = label.Visible;
    if (label.Written & kWroteLeft) attributes["left"] = label.Left;
    if (label.Written & kWroteFlag) attributes["flag"] = label.Flag;
    if (label.Written & kWroteCaption) attributes["caption"] = label.Caption;
    written[label.Definition->Name] = std::move(attributes);
  }
  trace_->Write({{"ev", "print"}, {"section", number}, {"fields", fields}, {"labels", written}});
}

// --- TzrwReport ---

TzrwReport::TzrwReport(const std::string& layoutPath)
    : impl_(std::make_unique<Impl>(*this, layoutPath)) {
  RegisterLiveReport(reinterpret_cast<std::uintptr_t>(this));
}

TzrwReport::~TzrwReport() {
  UnregisterLiveReport(reinterpret_cast<std::uintptr_t>(this));
}

std::string TzrwReport::RepParam(std::string_view name) {
  fault::Checkpoint("TzrwReport.RepParam");
  return impl_->params_.Get(name).FieldState.Value;
}

std::string TzrwReport::RepParam(std::string_view field, std::string_view value) {
  fault::Checkpoint("TzrwReport.RepParam");
  const auto index = static_cast<size_t>(impl_->FieldIndex(field));
  impl_->fieldValues_[index].assign(value);  // reuses the field's buffer
  impl_->fieldSet_[index] = 1;
  impl_->fieldFresh_[index] = 1;
  return std::string();
}

TzrwLabel& TzrwReport::LabelByName(std::string_view name) {
  fault::Checkpoint("TzrwReport.LabelByName");
  return impl_->Label(name).Face;
}

void TzrwReport::SetCodeObjCaption(std::string_view name, const std::string& caption) {
  fault::Checkpoint("TzrwReport.SetCodeObjCaption");
  TzrwLabel::Impl& label = impl_->Label(name).State;
  label.Caption = caption;
  label.Written |= kWroteCaption;
}

void TzrwReport::RepPrintSection(int section) {
  fault::Checkpoint("TzrwReport.RepPrintSection");
  impl_->PrintSection(section);
}

bool TzrwReport::CodeCanPrintSection(int section) {
  fault::Checkpoint("TzrwReport.CodeCanPrintSection");
  const bool fits = impl_->paginator_.Fits(impl_->Section(section).Height);
  if (impl_->trace_ != nullptr) {
    impl_->trace_->Write({{"ev", "canprint"}, {"section", section}, {"result", fits}});
  }
  return fits;
}

void TzrwReport::SetCSLIsPageEnd(bool value) {
  fault::Checkpoint("TzrwReport.SetCSLIsPageEnd");
  if (!value) return;
  impl_->paginator_.EndPage();
  if (impl_->trace_ != nullptr) impl_->trace_->Write({{"ev", "newpage"}});
}

void TzrwReport::RepEndOfPage(bool value) {
  fault::Checkpoint("TzrwReport.RepEndOfPage");
  if (!value) return;
  impl_->paginator_.EndPage();
  if (impl_->trace_ != nullptr) impl_->trace_->Write({{"ev", "pageend"}});
}

void TzrwReport::CSLShowProgress(int position, int count) {
  fault::Checkpoint("TzrwReport.CSLShowProgress");
  if (impl_->trace_ != nullptr) {
    impl_->trace_->Write({{"ev", "progress"}, {"i", position}, {"n", count}});
  }
  if (impl_->progress_) impl_->progress_(position, count);
}

void TzrwReport::SetOnPrintSection(TPrintSectionEvent handler) {
  fault::Checkpoint("TzrwReport.SetOnPrintSection");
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
  return &impl_->companies_;
}
