// The report engine: report fields, labels, sections and the pages they fill.
#include <algorithm>
#include <utility>

#include "host/report.h"
#include "platform/engine/registry.h"
#include "platform/engine/report_impl.h"
#include "platform/rtl/fault_injection.h"

namespace {

// Keeps the order of items, so a position found through a NameIndex over these names is also the
// item's index.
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
  // Writes false rather than the earlier value, so two scopes on one flag must not nest.
  // PrintSection keeps to that by not calling StartPage while inPageHeader is set.
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// --- TzrwReport::Impl ---

TzrwReport::Impl::Impl(TzrwReport& report, const std::string& layoutPath)
    : self(report),
      layout(LoadLayout(layoutPath)),
      fieldValues(layout.Fields.size()),
      fieldSet(layout.Fields.size(), 0),
      fieldFresh(layout.Fields.size(), 0),
      fieldIndex(layout.Fields),
      labelIndex(NamesOf(layout.Labels)),
      paginator(static_cast<int>(layout.MarginTop),
                static_cast<int>(layout.PageHeight - layout.MarginBottom)) {
  // Each slot keeps a pointer to its LayoutLabel, so layout.Labels must not change after this
  // loop.
  for (const LayoutLabel& label : layout.Labels)
    labels.push_back(std::make_unique<LabelSlot>(label));
  params.Index = NameIndex(NamesOf(layout.Parameters));
  for (const LayoutParameter& parameter : layout.Parameters) {
    params.Params.push_back(std::make_unique<ScreenParam>(parameter));
  }
  // Builds a table indexed by section number, with nullptr in the gaps: sections 1 and 4 give five
  // slots, of which 0, 2 and 3 are empty. The entries point into layout.Sections, which must
  // therefore stay as loaded.
  for (const LayoutSection& section : layout.Sections) {
    const auto number = static_cast<size_t>(section.Number);
    if (sections.size() <= number) sections.resize(number + 1, nullptr);
    sections[number] = &section;
  }
  document.PageWidth = layout.PageWidth;
  document.PageHeight = layout.PageHeight;
  document.MarginLeft = layout.MarginLeft;
  document.MarginRight = layout.MarginRight;
  document.Fonts = layout.Fonts;
  document.TextCellWidth = layout.TextCellWidth;
  document.TextRowHeight = layout.TextRowHeight;
  paginator.Reset();
}

int TzrwReport::Impl::FieldIndex(std::string_view name) const {
  const int index = fieldIndex.Find(name);
  if (index < 0) {
    throw Exception("Campo " + std::string(name) + " não encontrado no layout " + layout.Path +
                    ".");
  }
  return index;
}

LabelSlot& TzrwReport::Impl::Label(std::string_view name) const {
  const int index = labelIndex.Find(name);
  if (index < 0) {
    throw Exception("Etiqueta " + std::string(name) + " não encontrada no layout " + layout.Path +
                    ".");
  }
  return *labels[static_cast<size_t>(index)];
}

// Valid numbers start at 1; zero, gaps in the numbering and numbers past the table all raise the
// same message.
const LayoutSection& TzrwReport::Impl::Section(int number) const {
  const auto index = static_cast<size_t>(number);
  if (number <= 0 || index >= sections.size() || sections[index] == nullptr) {
    throw Exception("Seção " + std::to_string(number) + " não encontrada no layout " + layout.Path +
                    ".");
  }
  return *sections[index];
}

// The view points into fieldValues, so it must not be kept across a new value for the field or a
// ResetRun.
std::string_view TzrwReport::Impl::FieldText(std::string_view name) const {
  const int index = fieldIndex.Find(name);
  if (index < 0) return {};
  return fieldValues[static_cast<size_t>(index)];
}

std::string TzrwReport::Impl::ParamText(std::string_view name) const {
  const ScreenParam* param = params.Find(name);
  return param == nullptr ? std::string() : param->FieldState.Value;
}

// The section is looked up before anything else, so an unknown number raises without touching the
// count or the page.
void TzrwReport::Impl::PrintSection(int number) {
  const LayoutSection& section = Section(number);
  ++printedSections;
  // The page header's own lines never start a page: the header is what starts one.
  if (!inPageHeader && paginator.NeedsNewPage(section.Height)) StartPage();
  // DrawSection writes to the last page, so one must be open even when no page change was called
  // for.
  if (!paginator.PageOpen()) OpenPage();
  // Traced before the handler runs: the event shows the values at the time of the call, while
  // DrawSection draws whatever the handler has left in them.
  TracePrint(number);
  // The handler is not re-entered by what it prints itself.
  if (onPrintSection && !inPageHeader) onPrintSection(&self, number);
  DrawSection(section);
}

// The page is opened before the handler runs, so that what it prints for section 1 lands on the
// new page. While inPageHeader is set, PrintSection neither starts a page nor calls the handler,
// which would otherwise recurse. MarkBodyStart comes last so that the header's lines are placed
// before the mark. Without a handler the page simply has no header.
void TzrwReport::Impl::StartPage() {
  OpenPage();
  {
    FlagScope header(inPageHeader);
    if (onPrintSection) onPrintSection(&self, 1);
  }
  paginator.MarkBodyStart();
}

// The paginator and the document advance together: one hands out the y positions, the other holds
// the page that receives the lines.
void TzrwReport::Impl::OpenPage() {
  paginator.OpenPage();
  document.Pages.Add();
  if (trace != nullptr) {
    trace->Write({{"ev", "pageheader"}, {"page", paginator.PageCount()}});
  }
}

void TzrwReport::Impl::DrawSection(const LayoutSection& section) {
  const int y = paginator.Place(section.Height);
  Page& page = CurrentPage();
  // The line goes in before its items, because AddRun attaches each run to the latest line and
  // raises when there is none.
  page.AddLine(y, section.Height, section.RuleAbove);
  for (const LayoutItem& item : section.Items) {
    if (item.ItemKind == LayoutItem::Kind::kLabel) {
      const TzrwLabel::Impl& label = labels[static_cast<size_t>(item.Label)]->State;
      // A hidden label draws nothing, yet the section keeps its full height because its line is
      // already placed.
      if (!label.Visible) continue;
      page.AddRun(label.Left, label.Definition->Width, label.Flag ? Align::kRight : Align::kLeft,
                  label.Definition->Font, label.Caption);
      continue;
    }
    // An item tied to a label follows the label's current Left, so moving the label moves the item
    // too. A negative Label means the item's own X applies.
    const int x = item.Label < 0 ? item.X : labels[static_cast<size_t>(item.Label)]->State.Left;
    // TakeFresh runs only for "once" items, so an ordinary item showing the same field does not
    // use up its freshness.
    if (item.Once && !TakeFresh(item.Field)) continue;
    const std::string& text = item.ItemKind == LayoutItem::Kind::kField
                                  ? fieldValues[static_cast<size_t>(item.Field)]
                                  : item.Text;
    page.AddRun(x, item.Width, item.Alignment, item.Font, text);
  }
  // The lower rule is a line of zero height with its rule above: a section at y 40 with height 12
  // gets it at 52.
  if (section.RuleBelow) page.AddLine(y + section.Height, 0, true);
}

// A "once" item shows its field only on the first section printed after the field was set.
bool TzrwReport::Impl::TakeFresh(int field) {
  // Reading the mark also clears it, so of two "once" items on the same field, even within one
  // section, only the first is drawn.
  const auto index = static_cast<size_t>(field);
  const bool fresh = fieldFresh[index] != 0;
  fieldFresh[index] = 0;
  return fresh;
}

// Clears what printing leaves behind but keeps the parameter values, the handler and the companies
// data set. The strings are emptied in place, so field indexes stay valid.
void TzrwReport::Impl::ResetRun() {
  for (std::string& value : fieldValues) value.clear();
  std::fill(fieldSet.begin(), fieldSet.end(), 0);
  std::fill(fieldFresh.begin(), fieldFresh.end(), 0);
  for (const auto& label : labels) label->State.Reset();
  document.Pages.Clear();
  paginator.Reset();
  printedSections = 0;
}

// Records the fields set in this run and the label attributes written, leaving out untouched
// defaults. The marks are not cleared here, so a value set once appears again in each later print
// event until ResetRun.
void TzrwReport::Impl::TracePrint(int number) const {
  if (trace == nullptr) return;
  Trace::Event fields = Trace::Event::object();
  for (size_t i = 0; i < fieldValues.size(); ++i) {
    if (fieldSet[i] != 0) fields[layout.Fields[i]] = fieldValues[i];
  }
  Trace::Event written = Trace::Event::object();
  for (const auto& slot : labels) {
    const TzrwLabel::Impl& label = slot->State;
    if (label.Written == 0) continue;
    Trace::Event attributes = Trace::Event::object();
    // The bits combine: a Written of 9 (1 + 8) yields "visible" and "caption" and nothing else.
    if (label.Written & kWroteVisible) attributes["visible"] = label.Visible;
    if (label.Written & kWroteLeft) attributes["left"] = label.Left;
    if (label.Written & kWroteFlag) attributes["flag"] = label.Flag;
    if (label.Written & kWroteCaption) attributes["caption"] = label.Caption;
    written[label.Definition->Name] = std::move(attributes);
  }
  trace->Write({{"ev", "print"}, {"section", number}, {"fields", fields}, {"labels", written}});
}

// --- TzrwReport ---

TzrwReport::TzrwReport(const std::string& layoutPath)
    : impl_(std::make_unique<Impl>(*this, layoutPath)) {
  // Reached only once impl_ is built, so a layout that fails to load leaves no address in the
  // registry.
  RegisterLiveReport(reinterpret_cast<std::uintptr_t>(this));
}

TzrwReport::~TzrwReport() {
  // The address leaves the registry while the state still exists, because impl_ is destroyed only
  // after this body.
  UnregisterLiveReport(reinterpret_cast<std::uintptr_t>(this));
}

// An unknown parameter raises here, whereas ParamText answers it with an empty string.
std::string TzrwReport::RepParam(std::string_view name) {
  fault::Checkpoint("TzrwReport.RepParam");
  return impl_->params.Get(name).FieldState.Value;
}

// Despite sharing a name with the reader above, this overload writes a report field and returns an
// empty string. Each call marks the field as set, for the trace, and as fresh, for "once" items,
// even when the value is empty or unchanged.
std::string TzrwReport::RepParam(std::string_view field, std::string_view value) {
  fault::Checkpoint("TzrwReport.RepParam");
  const auto index = static_cast<size_t>(impl_->FieldIndex(field));
  impl_->fieldValues[index].assign(value);  // reuses the field's buffer
  impl_->fieldSet[index] = 1;
  impl_->fieldFresh[index] = 1;
  return std::string();
}

// The reference leads into a heap-allocated slot, so it stays valid for as long as the report
// exists.
TzrwLabel& TzrwReport::LabelByName(std::string_view name) {
  fault::Checkpoint("TzrwReport.LabelByName");
  return impl_->Label(name).Face;
}

void TzrwReport::SetCodeObjCaption(std::string_view name, const std::string& caption) {
  fault::Checkpoint("TzrwReport.SetCodeObjCaption");
  TzrwLabel::Impl& label = impl_->Label(name).State;
  label.Caption = caption;
  // The trace lists a caption only when this bit is set; drawing uses Caption either way.
  label.Written |= kWroteCaption;
}

void TzrwReport::RepPrintSection(int section) {
  fault::Checkpoint("TzrwReport.RepPrintSection");
  impl_->PrintSection(section);
}

// Only answers the question: it opens no page and prints nothing, though an unknown section
// raises.
bool TzrwReport::CodeCanPrintSection(int section) {
  fault::Checkpoint("TzrwReport.CodeCanPrintSection");
  const bool fits = impl_->paginator.Fits(impl_->Section(section).Height);
  if (impl_->trace != nullptr) {
    impl_->trace->Write({{"ev", "canprint"}, {"section", section}, {"result", fits}});
  }
  return fits;
}

// Passing false does nothing; in particular it does not take back an earlier true. No page is
// opened here, as that is left to the next PrintSection.
void TzrwReport::SetCSLIsPageEnd(bool value) {
  fault::Checkpoint("TzrwReport.SetCSLIsPageEnd");
  if (!value) return;
  impl_->paginator.EndPage();
  if (impl_->trace != nullptr) impl_->trace->Write({{"ev", "newpage"}});
}

// Has the same effect on the pages as SetCSLIsPageEnd; the two differ only in the event they
// trace.
void TzrwReport::RepEndOfPage(bool value) {
  fault::Checkpoint("TzrwReport.RepEndOfPage");
  if (!value) return;
  impl_->paginator.EndPage();
  if (impl_->trace != nullptr) impl_->trace->Write({{"ev", "pageend"}});
}

void TzrwReport::CSLShowProgress(int position, int count) {
  fault::Checkpoint("TzrwReport.CSLShowProgress");
  if (impl_->trace != nullptr) {
    impl_->trace->Write({{"ev", "progress"}, {"i", position}, {"n", count}});
  }
  // The callback is empty when no run has supplied one, and calling an empty std::function throws.
  if (impl_->progress) impl_->progress(position, count);
}

void TzrwReport::SetOnPrintSection(TPrintSectionEvent handler) {
  fault::Checkpoint("TzrwReport.SetOnPrintSection");
  impl_->onPrintSection = std::move(handler);
}

// A release: the handler is gone even when the call then reports a failure.
void TzrwReport::ClearOnPrintSection() {
  impl_->onPrintSection = nullptr;
  fault::Checkpoint("TzrwReport.ClearOnPrintSection");
}

bool TzrwReport::HasOnPrintSection() const {
  fault::Checkpoint("TzrwReport.HasOnPrintSection");
  return static_cast<bool>(impl_->onPrintSection);
}

TzClientDataSet* TzrwReport::Companies() {
  fault::Checkpoint("TzrwReport.Companies");
  // The data set is part of the report's own state: the caller must not delete it or use it after
  // the report is gone.
  return &impl_->companies;
}
