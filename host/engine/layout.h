// The report layout as the engine loads it from its JSON file: the page, the fonts, the numbered
// sections with their heights and items, the report fields, the labels and the parameters of the
// screen.
//
// File format (one JSON object):
//   "page":       {"width", "height", "marginLeft", "marginRight", "marginTop", "marginBottom"}
//                 in points; "textCellWidth", "textRowHeight" for the plain-text rendering.
//   "fonts":      [{"family", "size", "bold"}], referred to by index; at least one.
//   "report":     {"id", "title", "version"}: the report's identity.
//   "header":     {"lineHeight", "titleHeight", "font", "boldFont", "titleFont"}: the standard
//                 page header's lines; "periodFrom", "periodTo" (parameters), "breakField" and
//                 "typeField" (report fields): what it shows of the report; "breakCaption": what
//                 the break field's text follows ("Quebra" unless told).
//   "fields":     ["RModelo", ...]: the report fields the plug-in may set.
//   "labels":     [{"name", "caption", "left", "width", "visible", "flag", "font"}].
//   "parameters": [{"name", "caption", "default", "help", "control"}], in screen order: the
//                 caption of the screen and of the outputs' parameter lists, the default, the
//                 lines of `run --help` and how the web page shows it: {"caption", "help",
//                 "kind", "options": [[value, caption]], "picker", "groups", "sets"}.
//   "texts", "rows": how printed lines become spreadsheet rows (optional;
//                 host/render/rows/row_declarations.h). A report whose lines differ from one
//                 run to another declares "rows": {"parameter": name, "choices": {value: rows}}:
//                 the rows of each value of that parameter.
//   "messages":   [{"text": "Data inicial inválida.", "parameter": "pDataInicial"}] (optional):
//                 the report's messages that concern a parameter, for a screen to show them at
//                 its field; "prefix" in place of "text" for a message that carries a value, by
//                 the text it begins with.
//   "sections":   [{"number", "height", "ruleAbove", "ruleBelow", "items": [...]}]; an item is
//                 {"field": name} (the field's current text), {"text": "..."} (a fixed text) or
//                 {"label": name} (the label's caption where its Left is, when it is visible),
//                 placed with "x" (points from the page's left edge) or "at": a label name (its
//                 current Left), "width", "align" ("left", "right", "center") and "font". A field
//                 item with "once": true shows its value only on the first section printed after
//                 the field was set: for a value that belongs to one line (a total) while the
//                 field keeps it for later sections. "kind": "number" (an amount, a rate, a
//                 date, a document or registration number) is never shown in part: when it does
//                 not fit its width the renderers show it smaller or visibly not at all; "text"
//                 (the default) may be shortened with "…". A left-aligned text field runs on
//                 over the items to its right that show nothing on that line.
//
// A label's Flag marks a heading over a numeric column: its caption is then right-aligned in the
// label's width (as the numbers under it are); without the flag it is left-aligned.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/font_request.h"
#include "host/render/page.h"
#include "host/render/rows/row_declarations.h"
#include "retidos/command/report_declarations.h"

namespace retidos::host {

struct LayoutItem {
  enum class Kind : uint8_t { kField, kText, kLabel };
  Kind ItemKind = Kind::kText;
  int Field = -1;    // kField: index into Layout::Fields
  int Label = -1;    // kLabel: the label drawn; otherwise the label whose Left places the item
  std::string Text;  // kText
  int X = 0;         // when no label places the item
  int Width = 0;
  Align Alignment = Align::kLeft;
  uint8_t Font = 0;
  bool Once = false;  // kField: shown only on the first section printed after the field was set
  Overflow Fit = Overflow::kEllipsis;  // "kind": "number" gives kNumber
};

struct LayoutSection {
  int Number = 0;
  int Height = 0;
  bool RuleAbove = false;
  bool RuleBelow = false;
  std::vector<LayoutItem> Items;
};

struct LayoutLabel {
  std::string Name;
  std::string Caption;
  int Left = 30;
  int Width = 60;
  bool Visible = true;
  bool Flag = false;
  uint8_t Font = 0;
};

// A parameter of the screen as the layout declares it (retidos/command/report_declarations.h).
using LayoutParameter = DeclaredParameter;

struct HeaderStyle {
  int LineHeight = 11;
  int TitleHeight = 16;
  uint8_t Font = 0;
  uint8_t BoldFont = 0;
  uint8_t TitleFont = 0;
  // What the header shows of the report: the parameters of the period, the field of the break
  // and the field of the movement type of the page's content (empty: the header leaves it out).
  std::string PeriodFrom;
  std::string PeriodTo;
  std::string BreakField;
  std::string BreakCaption = "Quebra";
  std::string TypeField;
};

// Who the report is: the id it is installed and chosen by, its title (the header's and the
// outputs' properties), its version and the file name of its plug-in library, which the command
// looks for among the installed libraries.
struct ReportIdentity {
  std::string Id;
  std::string Title;
  std::string Version;
  std::string Library;  // "lib<name>.so"
};

// How a folder output (--output PASTA/) divides a report's pages: one PDF per page numbering
// group (a company, or a person, printed as a document of its own), named by the values of
// NameFields joined by "_", and one line per file in the folder's indice.csv. Each value is the
// one the report field held when the group ended: at its last page, the group's totals.
struct SplitDeclaration {
  struct IndexColumn {
    std::string Caption;
    std::string Field;  // empty: the column of the file's name
  };
  std::vector<std::string> NameFields;
  std::vector<IndexColumn> Index;
};

struct Layout {
  std::string Path;  // the file it came from, for messages
  double PageWidth = 595.28;
  double PageHeight = 841.89;
  double MarginLeft = 28;
  double MarginRight = 28;
  double MarginTop = 28;
  double MarginBottom = 28;
  double TextCellWidth = 4.2;
  double TextRowHeight = 10;
  std::vector<FontRequest> Fonts;
  HeaderStyle Header;
  std::vector<std::string> Fields;
  std::vector<LayoutLabel> Labels;
  std::vector<LayoutParameter> Parameters;
  std::vector<LayoutSection> Sections;
  ReportIdentity Report;
  std::shared_ptr<const RowDeclarations> Rows;  // nullptr: the report declares no rows
  // Rows chosen by a parameter: its name (empty: Rows serves every run) and each value's rows.
  std::string RowsParameter;
  std::map<std::string, std::shared_ptr<const RowDeclarations>, std::less<>> RowsByValue;
  std::optional<SplitDeclaration> Split;  // none: the report is not written as a folder
  std::vector<DeclaredMessage> Messages;

  // Index of the name in Fields / Labels, or -1.
  int FieldIndex(std::string_view name) const;
  int LabelIndex(std::string_view name) const;
  // Whether Parameters has one of that name.
  bool DeclaresParameter(std::string_view name) const;
  // The section of that number, or nullptr.
  const LayoutSection* Section(int number) const;
  // The rows of a run whose RowsParameter has that value; nullptr when there are none.
  const RowDeclarations* RowsFor(std::string_view value) const;
};

// The layout file read whole and its JSON parsed. Raises Exception naming the file when it is
// missing or unreadable or its JSON is malformed.
nlohmann::json ParseLayoutFile(const std::string& path);
// Checks the parsed layout of the file at path. Raises Exception naming the file and the problem:
// a missing or mistyped entry, a duplicate name, or an item that names a field, label or font the
// layout does not declare.
Layout LoadLayout(const std::string& path, const nlohmann::json& root);
// Reads and checks the layout file: ParseLayoutFile, then the check above.
Layout LoadLayout(const std::string& path);
// The report identity of the parsed layout, without checking the rest of it (the list of
// installed reports). Raises as LoadLayout does for its "report".
ReportIdentity LoadReportIdentity(const std::string& path, const nlohmann::json& root);

}  // namespace retidos::host
