/*
 * Turns a report's printed sections back into typed rows, guided by declared lines, columns and
 * column groups. For each section, Take drops old state when the company or pass changes, picks
 * the first line declaration that applies, fills one reused row and then updates the groups for
 * later sections. Held values stay until cleared, replaced or dropped with the pass; recorded ones
 * wait in a queue and are recalled once each, oldest first. Because of this state, sections must
 * arrive in printed order.
 */
#include "host/render/rows/report_rows.h"

#include "host/render/rows/printed_values.h"

namespace retidos::host {

namespace {

std::string_view ShownText(const PrintedSection& section, std::string_view field) {
  // A field the section does not show counts as empty, whatever text it has.
  return section.Shows(field) ? section.FieldText(field) : std::string_view();
}

}  // namespace

RowBuilder::RowBuilder(const SinkContext& context)
    : rows_(*context.Rows),
      locale_(context.Locale),
      held_(rows_.Groups.size()),
      recorded_(rows_.Groups.size()),
      recalled_(rows_.Groups.size()) {
  row_.Cells.resize(rows_.Columns.size());
  for (size_t group = 0; group < held_.size(); ++group) {
    // One string per column of the group, so that Show and Hold can index them without checking
    // sizes.
    for (auto& values : held_[group].Values) values.resize(rows_.Groups[group].size());
  }
}

const Row* RowBuilder::Take(const PrintedSection& section) {
  FollowPass(section);
  const LineDeclaration* line = LineOf(section);
  if (line == nullptr) return nullptr;
  Fill(*line, section);
  // The order matters. The row is filled from the groups as they stood before this line, Record
  // copies them before a clear can empty them, and Hold comes last so that a line can clear a
  // group and hold it anew.
  for (const int group : line->Records) Record(group);
  for (const int group : line->Clears) held_[static_cast<size_t>(group)].IsHeld = false;
  if (line->Holds >= 0) Hold(line->Holds);
  // A line without a kind, such as a heading that only holds values, has done its work on the
  // groups but yields no row and is not counted.
  if (line->Kind < 0) return nullptr;
  ++taken_;
  return &row_;
}

// Makes the same choice of line as Take but moves only the held flags, which is what Within
// conditions read. No values are stored, so calling Take on the same builder afterwards could show
// a group's older values.
const LineDeclaration* RowBuilder::Track(const PrintedSection& section) {
  FollowPass(section);
  const LineDeclaration* line = LineOf(section);
  if (line == nullptr) return nullptr;
  for (const int group : line->Clears) held_[static_cast<size_t>(group)].IsHeld = false;
  if (line->Holds >= 0) held_[static_cast<size_t>(line->Holds)].IsHeld = true;
  return line;
}

const LineDeclaration* RowBuilder::LineOf(const PrintedSection& section) {
  const auto lines = rows_.BySection.find(section.Number);
  if (lines == rows_.BySection.end()) return nullptr;
  // The first match wins, so a narrow declaration must stand before a broader one for the same
  // section.
  for (const size_t index : lines->second) {
    const LineDeclaration& line = rows_.Lines[index];
    if (Applies(line, section)) return &line;
  }
  return nullptr;
}

bool RowBuilder::Applies(const LineDeclaration& line, const PrintedSection& section) {
  // Negative asks nothing, 1 requires content, and 0 requires that there is none.
  if (line.Content >= 0 && section.HasContent != (line.Content == 1)) return false;
  if (!line.EmptyField.empty() && !ShownText(section, line.EmptyField).empty()) return false;
  if (line.Within >= 0 && !held_[static_cast<size_t>(line.Within)].IsHeld) return false;
  if (line.MatchField.empty()) return true;
  const std::string_view text = ShownText(section, line.MatchField);
  for (const int index : line.MatchTexts) {
    // A match leaves its values in parts_, where SourceText finds them when Fill runs for this
    // line.
    if (rows_.Texts[static_cast<size_t>(index)].Split(text, parts_)) return true;
  }
  return false;
}

void RowBuilder::FollowPass(const PrintedSection& section) {
  const std::string_view pass = section.FieldText(rows_.PassField);
  if (section.CompanyCode == companyCode_ && pass == pass_) return;
  if (section.CompanyCode != companyCode_) {
    companyCode_ = section.CompanyCode;
    company_ = std::to_string(companyCode_);
    company_.append(" - ").append(section.CompanyName);
  }
  pass_ = pass;
  // Nothing crosses into another company or pass: held values are hidden by their flag, and
  // records not yet recalled are dropped.
  for (Held& held : held_) held.IsHeld = false;
  for (auto& queue : recorded_) queue.clear();
}

void RowBuilder::Fill(const LineDeclaration& line, const PrintedSection& section) {
  const bool makesRow = line.Kind >= 0;
  row_.Kind = makesRow ? std::string_view(rows_.Kinds[static_cast<size_t>(line.Kind)].Name) : "";
  row_.Total = makesRow && rows_.Kinds[static_cast<size_t>(line.Kind)].Total;
  // Later steps overwrite earlier ones in the same column: carried groups, taken groups, fills,
  // then recalls. An empty text overwrites too, so a fill whose sources are all empty blanks what
  // a group had shown.
  for (Cell& cell : row_.Cells) cell = {};
  Set(rows_.KindColumn, row_.Kind);
  Set(rows_.CompanyColumn, company_);
  if (rows_.PassColumn) Set(*rows_.PassColumn, pass_);
  for (const int group : rows_.Carry) Show(group);
  for (const int group : line.Takes) Show(group);
  for (const ColumnFill& fill : line.Fills) {
    std::string_view text;
    for (const ColumnSource& source : fill.Sources) {
      text = SourceText(source, fill.Column, section);
      // Sources are tried in order and the first with text wins, so a held value can stand in for
      // a field left blank.
      if (!text.empty()) break;
    }
    Set(fill.Column, text);
  }
  for (const int group : line.Recalls) Recall(group);
}

// Shows a held group's values in their columns (nothing when it is not held).
void RowBuilder::Show(int group) {
  const Held& held = held_[static_cast<size_t>(group)];
  const std::vector<size_t>& columns = rows_.Groups[static_cast<size_t>(group)];
  for (size_t i = 0; i < columns.size(); ++i) {
    Set(columns[i], held.IsHeld ? std::string_view(held.Values[held.Current][i]) : "");
  }
}

std::string_view RowBuilder::SourceText(const ColumnSource& source, size_t column,
                                        const PrintedSection& section) const {
  switch (source.Origin) {
    case ColumnSource::From::kField:
      return ShownText(section, source.Name);
    case ColumnSource::From::kPart:
      return PartOf(parts_, source.Name);
    case ColumnSource::From::kHeld: {
      const Held& held = held_[static_cast<size_t>(source.Group)];
      if (!held.IsHeld) return {};
      const std::vector<size_t>& columns = rows_.Groups[static_cast<size_t>(source.Group)];
      // A held source gives only the value held for the very column being filled; a group without
      // that column gives nothing.
      for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == column) return held.Values[held.Current][i];
      }
      return {};
    }
  }
  return {};
}

void RowBuilder::Hold(int group) {
  Held& held = held_[static_cast<size_t>(group)];
  const std::vector<size_t>& columns = rows_.Groups[static_cast<size_t>(group)];
  // The new values go into the spare of the two sets, so the set this row was filled from stays
  // unchanged until the next Hold of the group.
  const size_t next = 1 - held.Current;
  for (size_t i = 0; i < columns.size(); ++i) {
    held.Values[next][i].assign(row_.Cells[columns[i]].Text);
  }
  held.Current = next;
  held.IsHeld = true;
}

void RowBuilder::Record(int group) {
  const Held& held = held_[static_cast<size_t>(group)];
  const size_t width = rows_.Groups[static_cast<size_t>(group)].size();
  // A group that is not held queues empty strings, which keeps later recalls in step with their
  // records.
  recorded_[static_cast<size_t>(group)].push_back(held.IsHeld ? held.Values[held.Current]
                                                              : std::vector<std::string>(width));
}

// A recall with nothing queued shows the group empty.
void RowBuilder::Recall(int group) {
  auto& queue = recorded_[static_cast<size_t>(group)];
  std::vector<std::string>& values = recalled_[static_cast<size_t>(group)];
  const std::vector<size_t>& columns = rows_.Groups[static_cast<size_t>(group)];
  if (queue.empty()) {
    values.assign(columns.size(), std::string());
  } else {
    // Moved out so that the strings outlive the queue entry removed next.
    values = std::move(queue.front());
    queue.pop_front();
  }
  for (size_t i = 0; i < columns.size(); ++i) Set(columns[i], values[i]);
}

void RowBuilder::Set(size_t column, std::string_view text) {
  Cell& cell = row_.Cells[column];
  cell.Text = text;
  // Reset first, as Fill may set a column more than once. A text that cannot be read keeps its
  // Text without a value: under pt_BR an amount "1.234,50" gives 1234.5, while "abc" stays text
  // only.
  cell.HasValue = false;
  if (text.empty()) return;
  switch (rows_.Columns[column].Type) {
    case ColumnType::kText:
      break;
    case ColumnType::kInteger:
      cell.HasValue = printed_values::ReadWholeNumber(text, cell.Value);
      break;
    case ColumnType::kDate:
      cell.HasValue = printed_values::ReadDate(text, cell.Value);
      break;
    case ColumnType::kAmount:
      cell.HasValue = printed_values::ReadAmount(text, locale_, cell.Value);
      break;
  }
}

}  // namespace retidos::host
