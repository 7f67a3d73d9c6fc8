// The pages a run lays out: the document, the paginator that places each line, the page
// numbering groups and the run of the page header that waits for the page's content.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/engine/layout.h"
#include "host/engine/line_run.h"
#include "host/engine/paginator.h"
#include "host/render/document.h"
#include "host/render/page.h"

namespace retidos::host {

class ReportFields;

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

class ReportPages {
 public:
  // The layout's page size, margins, fonts and text grid.
  explicit ReportPages(const Layout& layout);

  // --- Where lines go ---
  bool NeedsNewPage(int height) const { return paginator_.NeedsNewPage(height); }
  bool Fits(int height) const { return paginator_.Fits(height); }
  bool PageOpen() const { return paginator_.PageOpen(); }
  int PageCount() const { return paginator_.PageCount(); }
  void MarkBodyStart() { paginator_.MarkBodyStart(); }
  // The current page ends: the next section printed starts a new page.
  void EndPage() { paginator_.EndPage(); }
  // Opens the next page: the page before it is completed, and the new one numbered in its group.
  void OpenPage();
  // Moves the cursor down a line of that height and returns its top.
  // REQUIRES: a page is open.
  int Place(int height) { return paginator_.Place(height); }
  Page& CurrentPage() { return document_.Pages.Last(); }

  // --- The page header's lines ---
  // Places a line of that height at the cursor of the current page, with its runs, and returns
  // its top.
  // REQUIRES: a page is open.
  int PlaceLine(int height, const std::vector<LineRun>& runs);
  // Holds a run of the line placed at y until the page shows content (DeferredRun): its text is
  // then run.Text followed by the value of the report field.
  // REQUIRES: a page is open.
  void DeferRun(int y, int height, LineRun run, std::string_view field, const ReportFields& fields);
  // Adds the held run to the current page: with its field's current value when the page now
  // shows content, else with the value it was held with.
  void SettleDeferredRun(bool content, const ReportFields& fields);
  // Completes the current page: a run still held gets the value its field had when it was held.
  // Call when the run ends.
  void FinishPage();

  // --- Numbering ---
  // The number of the current page within its numbering group, from 1; 0 before the first page.
  int PageNumber() const;
  // The next page opened starts a page numbering group of its own (a company printed as a report
  // of its own).
  void StartNumberingGroup() { newNumberingGroup_ = true; }
  // The values a folder output names and lists the last numbering group by, when that group has
  // pages and no values yet (a group is closed once: when the next one starts or the run ends).
  void CloseNumberingGroup(std::vector<std::string> values);
  // Per numbering group closed so far, its values, in group order.
  const std::vector<std::vector<std::string>>& GroupValues() const { return groupValues_; }

  // Told, when a numbering group starts after others, that every page before it is complete, and
  // the page counts of their groups (a renderer draws them beside the run); empty: no one.
  void OnPagesFinal(std::function<void(const Document&, size_t)> told) {
    onPagesFinal_ = std::move(told);
  }

  // The pages laid out so far.
  const Document& Output() const { return document_; }
  // Sets the document's properties: what a PDF reader shows as its title and subject.
  void Describe(std::string title, std::string subject) {
    document_.Title = std::move(title);
    document_.Subject = std::move(subject);
  }
  // Back to no page: a new run.
  void Reset();

 private:
  void Settle(std::string_view value);

  Document document_;
  Paginator paginator_;
  DeferredRun deferredRun_;
  bool newNumberingGroup_ = false;
  std::vector<std::vector<std::string>> groupValues_;
  std::function<void(const Document&, size_t)> onPagesFinal_;
};

}  // namespace retidos::host
