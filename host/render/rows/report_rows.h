// The report's printed lines as rows of typed data, for the outputs that hand them to
// spreadsheets (the workbook and the CSV file), made as the report declares (row_declarations.h):
// which printed sections make a row, the kind of line each row is, and the value of every column.
//
// A row is one printed line the declarations give a kind. The other lines (blank lines, headings)
// make no row: what they show is held for the columns of the rows below them.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/rows/row_declarations.h"
#include "host/render/section_sink.h"

namespace retidos::host {

// One cell. Text is what the line prints there (empty: nothing); HasValue tells whether a
// number or date column's text read back as its type, Value being then the amount, the whole
// number or the date's day number.
struct Cell {
  std::string_view Text;
  bool HasValue = false;
  double Value = 0;
};

struct Row {
  std::string_view Kind;  // the kind's name, as the kind column shows it
  bool Total = false;
  std::vector<Cell> Cells;  // one per declared column
};

// Turns the printed sections of one run, in print order, into rows.
class RowBuilder {
 public:
  // REQUIRES: context.Rows is set and outlives the builder.
  explicit RowBuilder(const SinkContext& context);

  const std::vector<SheetColumn>& Columns() const { return rows_.Columns; }
  // Reads one printed section: takes up what a heading says for the rows below it and returns
  // the row the section makes, or nullptr when it makes none. The row and its texts stay valid
  // until the next call.
  const Row* Take(const PrintedSection& section);
  // The rows Take has returned so far.
  int64_t Taken() const { return taken_; }
  // The declared line the section is, as the groups held now have it; nullptr: none.
  const LineDeclaration* LineOf(const PrintedSection& section);
  // Follows the section as Take does for which groups are held, without making its row or
  // keeping any value: for a reader that only needs to know the groups open at each line.
  // Returns the declared line; nullptr: none. REQUIRES: Take is not used on the same builder.
  const LineDeclaration* Track(const PrintedSection& section);

 private:
  // A group's values, in two buffers used in turn, so that a row may show the values a line
  // replaces.
  struct Held {
    bool IsHeld = false;
    std::array<std::vector<std::string>, 2> Values;
    size_t Current = 0;
  };

  bool Applies(const LineDeclaration& line, const PrintedSection& section);
  // A new company or pass starts every held value afresh.
  void FollowPass(const PrintedSection& section);
  void Fill(const LineDeclaration& line, const PrintedSection& section);
  void Show(int group);
  std::string_view SourceText(const ColumnSource& source, size_t column,
                              const PrintedSection& section) const;
  void Hold(int group);
  void Record(int group);
  void Recall(int group);
  void Set(size_t column, std::string_view text);

  const RowDeclarations& rows_;
  TLocale locale_;
  Row row_;
  std::vector<Held> held_;
  // Per group: the values queued by "records" lines of this pass, oldest first, and the values
  // the current line recalled (kept while its row is read).
  std::vector<std::deque<std::vector<std::string>>> recorded_;
  std::vector<std::vector<std::string>> recalled_;
  TextParts parts_;  // the parts of the text the line matched
  int32_t companyCode_ = 0;
  std::string company_;  // "7 - Name", as the company column shows it
  std::string pass_;     // the pass field's text
  int64_t taken_ = 0;
};

}  // namespace retidos::host
