/*
 * Keeps the last drawn heading of each continued group that is still open, one slot per nesting
 * level, outermost first. Follow is fed the sections in the order they are drawn and updates the
 * slots; Repeated then reads them for the section that starts a page. Closing a level also closes
 * the levels inside it.
 */
#include "host/engine/continued_headings.h"

#include <algorithm>

using retidos::host::LineDeclaration;
using retidos::host::Overflow;
using retidos::host::PrintedSection;
using retidos::host::SinkContext;

namespace {

constexpr char kContinued[] = " (continuação)";
// The largest size_t, so std::min in Repeated leaves the limit as it was when a group is not
// continued.
constexpr size_t kNone = static_cast<size_t>(-1);

}  // namespace

ContinuedHeadings::ContinuedHeadings(const SinkContext& context)
    : rows_(*context.Rows), builder_(context), open_(rows_.Continued.size()) {}

size_t ContinuedHeadings::LevelOf(int group) const {
  const auto at = std::find(rows_.Continued.begin(), rows_.Continued.end(), group);
  return at == rows_.Continued.end() ? kNone : static_cast<size_t>(at - rows_.Continued.begin());
}

void ContinuedHeadings::CloseFrom(size_t level) {
  for (size_t l = level; l < open_.size(); ++l) open_[l].reset();
}

void ContinuedHeadings::Follow(const PrintedSection& section, int height,
                               const std::function<std::vector<LineRun>()>& drawn) {
  const LineDeclaration* line = builder_.Track(section);
  if (line == nullptr) return;
  for (const int group : line->Closes) {
    if (const size_t level = LevelOf(group); level != kNone) CloseFrom(level);
  }
  for (const int group : line->Clears) {
    if (const size_t level = LevelOf(group); level != kNone) CloseFrom(level);
  }
  const size_t level = line->Holds < 0 ? kNone : LevelOf(line->Holds);
  if (level == kNone) return;
  // With levels 0 to 2 open, a new heading at level 1 drops 1 and 2 and keeps 0.
  CloseFrom(level);
  std::vector<LineRun> runs = drawn();
  // A heading made of number runs alone is kept without the mark.
  const auto text = std::find_if(runs.begin(), runs.end(),
                                 [](const LineRun& run) { return run.Fit != Overflow::kNumber; });
  if (text != runs.end()) text->Text += kContinued;
  open_[level] = RepeatedLine{height, std::move(runs)};
}

// The pointers lead into open_, so they hold only until a later Follow resets or replaces those
// slots.
std::vector<const RepeatedLine*> ContinuedHeadings::Repeated(const PrintedSection& first) {
  size_t limit = open_.size();
  if (const LineDeclaration* line = builder_.LineOf(first); line != nullptr) {
    if (line->Holds >= 0) limit = std::min(limit, LevelOf(line->Holds));
    for (const int group : line->Closes) limit = std::min(limit, LevelOf(group));
  }
  std::vector<const RepeatedLine*> lines;
  for (size_t level = 0; level < limit; ++level) {
    if (open_[level]) lines.push_back(&*open_[level]);
  }
  return lines;
}
