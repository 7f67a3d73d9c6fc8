// How a report's printed lines become spreadsheet rows, as the report declares it beside its
// layout (the layout file's "texts" and "rows" objects). The host knows no report's sections,
// fields or captions: it reads them from here.
//
// "texts": {"name": [pieces...]}: the composite texts a field may hold (composite_text.h).
// "rows": {
//   "columns":  [{"name", "type"}]: the row's columns in order; type "text", "integer",
//               "date" (a printed date) or "amount" (a printed number of the run's locale).
//   "kindColumn": the column that names the line's kind; "companyColumn": the column of the
//               company the page shows ("7 - Name").
//   "pass":     {"field", "column"}: a field whose change (or the company's) starts every held
//               value afresh; the column (optional) shows its text.
//   "kinds":    [{"name", "total"}]: the line kinds; a total is shown in bold.
//   "groups":   {"name": [columns]}: values a line holds for the lines below it (a heading's
//               establishment, a document's number and date); a group may have no column (a
//               mark that a block has begun).
//   "carry":    [groups]: the groups every row shows.
//   "continued": [groups]: groups whose heading line (the line that holds the group) is printed
//               again, followed by " (continuação)", below the column headings of a page that
//               begins inside the group; outermost first. A heading line of one of them ends the
//               groups listed after it; a line ends a group it clears after it, and the groups
//               it "closes" before it.
//   "lines":    [line...]: for each printed section, the first line whose conditions hold says
//               what it does; a section no line declares does nothing.
// }
// A line: "section" (number) and the conditions, all optional: "content" (whether the section
// printed any value), "empty": field (the field shows nothing), "within": group (the group is
// held), "match": {"field", "text" | "texts": [names]} (the field's text is made of that
// composite text, whose parts the columns may use). What it does: "kind" (it makes a row of that
// kind; without a kind it only holds and clears), "takes": [groups] (shown beside the carried
// ones), "columns": {"column": [sources]} (the first source with a text fills the column; an empty
// list empties it): {"field": name} (the text the section shows of it), {"part": name} (of the
// matched text), {"held": group} (the group's value of that column); "clears": [groups] (no
// longer held) and "holds": group (keeps the line's values of the group's columns, after the
// clears); "closes": [groups] (continued groups that ended before this line); "records": [groups]
// (queues the groups' values as they are held at this line, in print order, until the pass ends)
// and "recalls": [groups] (shows, after its columns, the oldest queued values of each group not
// yet recalled: a closing summary that lists the breaks in the order they were totalled takes
// what was held at each break's total).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/render/rows/composite_text.h"

namespace retidos::host {

enum class ColumnType : uint8_t { kText, kInteger, kDate, kAmount };

// A column of the spreadsheet rows: its heading and the type its cells are written as (named
// apart from the dataset's Column, a different type in the same library).
struct SheetColumn {
  std::string Name;
  ColumnType Type = ColumnType::kText;
};

struct LineKindDeclaration {
  std::string Name;
  bool Total = false;
};

struct ColumnSource {
  enum class From : uint8_t { kField, kPart, kHeld };
  From Origin = From::kField;
  std::string Name;  // the field or the part
  int Group = -1;    // kHeld
};

struct ColumnFill {
  size_t Column = 0;
  std::vector<ColumnSource> Sources;
};

struct LineDeclaration {
  int Section = 0;
  int Content = -1;             // -1: either; 0: no content; 1: some
  std::string EmptyField;       // the field must show nothing
  int Within = -1;              // the group must be held
  std::string MatchField;       // the field whose text must be one of MatchTexts
  std::vector<int> MatchTexts;  // indexes into RowDeclarations::Texts
  int Kind = -1;                // the row's kind; -1: no row
  std::vector<int> Takes;
  std::vector<ColumnFill> Fills;
  std::vector<int> Clears;
  std::vector<int> Closes;  // continued groups that end before this line
  int Holds = -1;
  std::vector<int> Records;  // groups whose values, as held now, are queued for a later line
  std::vector<int> Recalls;  // groups whose oldest queued values this line shows
};

struct RowDeclarations {
  std::vector<SheetColumn> Columns;
  size_t KindColumn = 0;
  size_t CompanyColumn = 0;
  std::string PassField;
  std::optional<size_t> PassColumn;  // none: no column shows the pass
  std::vector<LineKindDeclaration> Kinds;
  std::vector<std::vector<size_t>> Groups;  // each group's columns
  std::vector<int> Carry;
  // The groups whose heading line a page that begins inside them repeats, outermost first.
  std::vector<int> Continued;
  std::vector<CompositeText> Texts;
  std::vector<std::string> TextNames;
  std::vector<LineDeclaration> Lines;
  // The lines of each section number, in declaration order.
  std::map<int, std::vector<size_t>> BySection;  // indexes into Lines

  int TextIndex(std::string_view name) const;
};

// Reads one "rows" declaration of a layout file, with the "texts" of the file's root; raises
// std::invalid_argument with the problem (a name that is not declared, an entry of the wrong
// kind).
// REQUIRES: root is a JSON object.
RowDeclarations ReadRowDeclarations(const nlohmann::json& root, const nlohmann::json& rows);

}  // namespace retidos::host
