// The headings of the groups a page begins inside (an establishment, a tax break, a document),
// drawn again below the page's column headings. Which lines open and close a group, and how the
// groups nest, is what the report declares for its rows ("continued", "holds", "clears",
// "closes").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/line_run.h"
#include "host/render/rows/report_rows.h"

namespace retidos::host {

// A heading line as it was drawn, its first text followed by " (continuação)".
struct RepeatedLine {
  int Height = 0;
  std::vector<LineRun> Runs;
};

class ContinuedHeadings {
 public:
  // REQUIRES: context.Rows is set and outlives the object.
  explicit ContinuedHeadings(const SinkContext& context);

  // The section just drawn in the body, as a line of that height; drawn gives its runs, asked for
  // only when the line is the heading of a continued group.
  void Follow(const PrintedSection& section, int height,
              const std::function<std::vector<LineRun>()>& drawn);
  // The headings a page whose first section is this one repeats, outermost first.
  std::vector<const RepeatedLine*> Repeated(const PrintedSection& first);

 private:
  size_t LevelOf(int group) const;  // rows' Continued index; npos when not continued
  void CloseFrom(size_t level);

  const RowDeclarations& rows_;
  RowBuilder builder_;
  std::vector<std::optional<RepeatedLine>> open_;  // per level
};

}  // namespace retidos::host
