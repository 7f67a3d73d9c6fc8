// The inside of the report engine: the state behind TzrwReport, its labels and its parameter
// screen, shared by the engine's sources (report, screen, standard header, run).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/engine/continued_headings.h"
#include "host/engine/layout.h"
#include "host/engine/name_index.h"
#include "host/engine/paginator.h"
#include "host/engine/trace.h"
#include "host/render/document.h"
#include "host/render/page.h"
#include "host/render/section_sink.h"
#include "host/rtl/impl_access.h"
#include "retidos/plugin/dataset.h"
#include "retidos/plugin/report.h"

// Which attributes of a label the plug-in wrote in the run (for the trace).
enum LabelWrite : uint8_t {
  kWroteVisible = 1,
  kWroteLeft = 2,
  kWroteFlag = 4,
  kWroteCaption = 8,
};

struct TzrwLabel::Impl {
  explicit Impl(const LayoutLabel& definition) : Definition(&definition) { Reset(); }
  // Back to the layout's values, nothing written.
  void Reset();

  const LayoutLabel* Definition;  // name, width and font; defaults of the attributes
  std::string Caption;
  int Left = 0;
  bool Visible = true;
  bool Flag = false;
  uint8_t Written = 0;  // LabelWrite bits
};

// A label with its public face; the face points at the state, so the pair never moves.
struct LabelSlot {
  explicit LabelSlot(const LayoutLabel& definition) : State(definition), Face(&State) {}
  TzrwLabel::Impl State;
  TzrwLabel Face;
};

struct TzParamField::Impl {
  std::string Name;
  std::string Value;
  std::vector<std::function<void()>> Validators;
};

struct TzFraControle::Impl {
  TzParamField::Impl* Data;
  TzParamField* Field;
};

struct TzpqParamItem::Impl {
  std::string Name;
};

// One parameter of the screen: its value and state, and the public objects that reach it. The
// objects point at each other, so a parameter never moves (it is kept by pointer).
struct ScreenParam {
  explicit ScreenParam(const LayoutParameter& definition);

  const LayoutParameter* Definition;
  bool Enabled = true;
  bool Required = false;
  TzParamField::Impl FieldState;
  TzParamField Field;
  TzFraControle::Impl ControlState;
  TzFraControle Control;
  TzpqParamItem::Impl ItemState;
  TzpqParamItem Item;
};

struct TzpqPowerParam::Impl {
  std::vector<std::unique_ptr<ScreenParam>> Params;  // screen order
  NameIndex Index;

  ScreenParam* Find(std::string_view name) const;
  // Raises "Parâmetro desconhecido: <nome>." when the screen has no such parameter.
  ScreenParam& Get(std::string_view name) const;
  // Every parameter back to the layout's default, enabled and optional.
  void Reset();
};

// An item of a section as it is drawn on one line: its box and its text.
struct DrawnItem {
  int X = 0;
  int Width = 0;
  retidos::host::Align Alignment = retidos::host::Align::kLeft;
  uint8_t Font = 0;
  retidos::host::Overflow Fit = retidos::host::Overflow::kEllipsis;
  bool Spills = false;  // a left-aligned text field: may run on over empty items to its right
  std::string_view Text;
  // Of a composite text whose declared part shortens: the text after that part, printed whole at
  // the end of the box when the line is full (Text is then cut instead).
  std::string_view Kept;
};

// A run of the page header whose text waits for the page's content: the prefix and the value a
// report field has when the first section with content is drawn on the page, or, on a page
// without content, the value it had when the header was drawn.
struct DeferredRun {
  int Y = 0;
  int Height = 0;
  LineRun Run;     // its text is the prefix
  int Field = -1;  // -1: the layout has no such field; it shows as empty
  std::string Fallback;
  bool Pending = false;
};

// The state behind TzrwReport. Its fields belong to the engine's core (report.cpp: these verbs
// and TzrwReport's own operations); the run, the standard header and the parameter screen go
// through the verbs.
struct TzrwReport::Impl {
 public:
  Impl(TzrwReport& self, const std::string& layoutPath);

  // --- Layout: fields, labels, sections, parameters ---
  const Layout& Definition() const { return layout_; }
  // REQUIRES nothing; raises naming the layout when the name or number is unknown.
  int FieldIndex(std::string_view name) const;
  LabelSlot& Label(std::string_view name) const;
  const LayoutSection& Section(int number) const;
  // The current text of a report field, empty when the layout has no such field.
  std::string_view FieldText(std::string_view name) const;
  // The current value of a parameter, empty when the screen has no such parameter.
  std::string ParamText(std::string_view name) const;
  // The parameter screen's state and its public face.
  TzpqPowerParam::Impl& Params() { return params_; }
  const TzpqPowerParam::Impl& Params() const { return params_; }
  TzpqPowerParam& ParamsFace() { return paramsFace_; }

  // --- Pages ---
  // Prints a section for the plug-in: a new page first when needed, the trace, the handler,
  // then the section's items, then the attached sinks.
  void PrintSection(int number);
  // Opens a page when none is open, without calling the handler (the standard header prints
  // into the page the handler is starting).
  void EnsurePage();
  // The current page ends: the next section printed starts a new page.
  void EndPage();
  // The number of the current page within its numbering group, from 1; 0 before the first page.
  int PageNumber() const;
  // The next page opened starts a page numbering group of its own (a company printed as a report
  // of its own).
  void StartNumberingGroup() { newNumberingGroup_ = true; }
  // Places a line of that height at the cursor of the current page, with its runs, and returns
  // its top.
  // REQUIRES: a page is open.
  int PlaceLine(int height, const std::vector<LineRun>& runs);
  // Holds a run of the line placed at y until the page shows content (DeferredRun): its text is
  // then run.Text followed by the value of the report field.
  // REQUIRES: a page is open.
  void DeferRun(int y, int height, LineRun run, std::string_view field);
  // Completes the current page: a run still held gets the value its field had when it was held.
  // Call when the run ends.
  void FinishPage();
  // Lays out a section's items at the cursor of the current page; returns whether it drew a
  // report field with a non-blank value. With sinks attached, notes the fields it drew.
  // REQUIRES: a page is open.
  bool DrawSection(const LayoutSection& section);

  // --- Run ---
  // Attaches a run: its trace (nullptr: not traced), its progress callback (may be empty) and
  // the sinks fed with every printed section.
  void AttachRun(Trace* trace, std::function<void(int, int)> progress,
                 std::vector<retidos::host::SectionSink*> sinks);
  // Detaches the run that attached that trace; the trace stays when another run attached its own.
  void DetachRun(const Trace* trace);
  // Whether a run records a trace now; build an event only then.
  bool Tracing() const { return trace_ != nullptr; }
  // Writes the event to the run's trace, if any.
  void Record(const Trace::Event& event) const;
  // Hands what the run's trace holds so far to its file, if any.
  void FlushTrace() const;
  // The company the standard header shows from now on, for the sinks.
  void TakeCompany(int32_t code, std::string name);
  // Clears pages, field values and label writes for a new run.
  void ResetRun();
  // The pages laid out so far.
  const retidos::host::Document& Output() const { return document_; }
  // Sets the document's properties: what a PDF reader shows as its title and subject.
  void Describe(std::string title, std::string subject) {
    document_.Title = std::move(title);
    document_.Subject = std::move(subject);
  }
  long PrintedSections() const { return printedSections_; }

 private:
  friend class TzrwReport;

  // Opens the next page, records it and has the page-header handler print section 1.
  void StartPage();
  // Opens the next page without calling the handler.
  void OpenPage();
  // Hands the printed section to the attached sinks.
  void FeedSinks(const LayoutSection& section, bool hasContent) const;
  retidos::host::PrintedSection Printed(const LayoutSection& section, bool hasContent) const;
  // A page that begins with this section: the headings of the groups still open, below the
  // column headings (drawing only: no sink sees them).
  void RepeatHeadings(const LayoutSection& section);
  void FollowHeadings(const LayoutSection& section, bool hasContent);
  // Fills drawnItems_ with what the section shows now; true when it has content: a report field
  // with a text that is not blank.
  bool CollectItems(const LayoutSection& section);
  // The width of a spilling item: up to the next item to its right that shows something, a
  // text cell short of it, or the body's right edge.
  int SpillWidth(const DrawnItem& item) const;
  void KeepEndWhole(DrawnItem& item) const;
  int WidestWidth(std::string_view text, uint8_t font) const;
  void AddRuns(retidos::host::Page& page, const DrawnItem& item, int width) const;
  // Adds the held run to the current page: with its field's current value when the page now
  // shows content, else with the value it was held with.
  void SettleDeferredRun(bool content);
  bool TakeFresh(int field);
  void NoteShown(const std::string& field);
  retidos::host::Page& CurrentPage() { return document_.Pages.Last(); }
  void TracePrint(int number) const;

  TzrwReport& self_;
  Layout layout_;
  std::vector<std::string> fieldValues_;  // by field index
  std::vector<uint8_t> fieldSet_;         // whether the plug-in set the field in this run
  std::vector<uint8_t> fieldFresh_;       // set since a "once" item last showed it
  NameIndex fieldIndex_;
  NameIndex labelIndex_;
  std::vector<std::unique_ptr<LabelSlot>> labels_;  // layout order
  TzpqPowerParam::Impl params_;
  TzpqPowerParam paramsFace_{&params_};
  std::vector<const LayoutSection*> sections_;  // by section number; nullptr where none
  std::vector<DrawnItem> drawnItems_;           // of the section being drawn
  DeferredRun deferredRun_;
  bool newNumberingGroup_ = false;
  retidos::host::Document document_;
  Paginator paginator_;
  int spillLimit_;  // the body's right edge
  int spillGap_;    // room a spilling text leaves before the next item: a text cell, rounded up
  TPrintSectionEvent onPrintSection_;
  Trace* trace_ = nullptr;  // set by the run while it records; nullptr costs one test per call
  std::function<void(int, int)> progress_;
  std::vector<retidos::host::SectionSink*>
      sinks_;  // fed with every printed section while a run attaches them
  std::unique_ptr<ContinuedHeadings> headings_;  // of the run; nullptr: the report repeats none
  std::vector<std::string> shownFields_;  // the fields the section drawn last showed, for sinks
  int32_t companyCode_ = 0;               // the company the standard header took up last
  std::string companyName_;
  TzClientDataSet companies_;
  long printedSections_ = 0;
  bool inPageHeader_ = false;  // the handler is printing the page header now
};
