// The inside of the report engine: the state behind TzrwReport, its labels and its parameter
// screen, shared by the engine's sources (report, screen, standard header, run).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/report.h"
#include "platform/engine/layout.h"
#include "platform/engine/name_index.h"
#include "platform/engine/paginator.h"
#include "platform/engine/trace.h"
#include "platform/render/page_model.h"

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

struct TzrwReport::Impl {
  Impl(TzrwReport& self, const std::string& layoutPath);

  // --- Fields, labels, sections ---
  // REQUIRES nothing; raises naming the layout when the name or number is unknown.
  int FieldIndex(std::string_view name) const;
  LabelSlot& Label(std::string_view name) const;
  const LayoutSection& Section(int number) const;
  // The current text of a report field, empty when the layout has no such field.
  std::string_view FieldText(std::string_view name) const;
  // The current value of a parameter, empty when the screen has no such parameter.
  std::string ParamText(std::string_view name) const;

  // --- Pages ---
  // Prints a section for the plug-in: a new page first when needed, the trace, the handler,
  // then the section's items.
  void PrintSection(int number);
  // Opens the next page, records it and has the page-header handler print section 1.
  void StartPage();
  // Opens the next page without calling the handler.
  void OpenPage();
  // Lays out a section's items at the cursor of the current page.
  // REQUIRES: a page is open.
  void DrawSection(const LayoutSection& section);
  bool TakeFresh(int field);
  Page& CurrentPage() { return document.Pages.Last(); }

  // --- Run ---
  // Clears pages, field values and label writes for a new run.
  void ResetRun();
  void TracePrint(int number) const;

  TzrwReport& self;
  Layout layout;
  std::vector<std::string> fieldValues;  // by field index
  std::vector<uint8_t> fieldSet;         // whether the plug-in set the field in this run
  std::vector<uint8_t> fieldFresh;       // set since a "once" item last showed it
  NameIndex fieldIndex;
  NameIndex labelIndex;
  std::vector<std::unique_ptr<LabelSlot>> labels;  // layout order
  TzpqPowerParam::Impl params;
  TzpqPowerParam paramsFace{&params};
  std::vector<const LayoutSection*> sections;  // by section number; nullptr where none
  Document document;
  Paginator paginator;
  TPrintSectionEvent onPrintSection;
  Trace* trace = nullptr;  // set by the run while it records; nullptr costs one test per call
  std::function<void(int, int)> progress;
  TzClientDataSet companies;
  long printedSections = 0;
  bool inPageHeader = false;  // the handler is printing the page header now
};
