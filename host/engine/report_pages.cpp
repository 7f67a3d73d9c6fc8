/*
 * Builds the document page by page: the paginator decides where a line goes, and the lines and
 * runs are added to the document's last page. One header run can be held back until the page shows
 * content or ends, so it must be settled before another page is added. Numbering groups keep their
 * own page counts, and a callback learns when the earlier groups are complete.
 */
#include "host/engine/report_pages.h"

#include "host/engine/report_fields.h"

namespace retidos::host {

ReportPages::ReportPages(const Layout& layout)
    : paginator_(static_cast<int>(layout.MarginTop),
                 static_cast<int>(layout.PageHeight - layout.MarginBottom)) {
  document_.PageWidth = layout.PageWidth;
  document_.PageHeight = layout.PageHeight;
  document_.MarginLeft = layout.MarginLeft;
  document_.MarginRight = layout.MarginRight;
  document_.Fonts = layout.Fonts;
  document_.TextCellWidth = layout.TextCellWidth;
  document_.TextRowHeight = layout.TextRowHeight;
  paginator_.Reset();
}

void ReportPages::OpenPage() {
  paginator_.OpenPage();
  // Must come before Pages.Add: a run still held is drawn on the last page, which would otherwise
  // be the new one.
  FinishPage();
  std::vector<uint32_t>& groups = document_.GroupPageCounts;
  // Taken before the push below, so the first group of a run closes nothing.
  const bool groupsClosed = !groups.empty() && newNumberingGroup_;
  if (groups.empty() || newNumberingGroup_) groups.push_back(0);
  newNumberingGroup_ = false;
  document_.Pages.Add().SetNumbering(static_cast<uint32_t>(groups.size() - 1), ++groups.back());
  // The page just added is left out: with counts {2} and a new group requested, they become {2, 1}
  // and the callback gets 2 pages.
  if (groupsClosed && onPagesFinal_) onPagesFinal_(document_, document_.Pages.Count() - 1);
}

int ReportPages::PlaceLine(int height, const std::vector<LineRun>& runs) {
  const int y = paginator_.Place(height);
  Page& page = CurrentPage();
  page.AddLine(y, height);
  for (const LineRun& run : runs) {
    page.AddRun(run.X, run.Width, run.Alignment, run.Font, run.Text, run.Fit);
  }
  return y;
}

void ReportPages::DeferRun(int y, int height, LineRun run, std::string_view field,
                           const ReportFields& fields) {
  const int index = fields.Find(field);
  // Copied now, because the field may change before the run is settled.
  std::string fallback = index < 0 ? std::string() : fields.Value(index);
  deferredRun_ = {y, height, std::move(run), index, std::move(fallback), true};
}

void ReportPages::SettleDeferredRun(bool content, const ReportFields& fields) {
  if (!deferredRun_.Pending) return;
  if (!content) {
    Settle(deferredRun_.Fallback);
  } else {
    Settle(deferredRun_.Field < 0 ? std::string_view() : fields.Value(deferredRun_.Field));
  }
}

void ReportPages::Settle(std::string_view value) {
  DeferredRun& held = deferredRun_;
  held.Pending = false;
  std::string text = held.Run.Text;
  text += value;
  Page& page = CurrentPage();
  // Uses the position stored with the run, so the paginator's cursor does not move.
  page.AddLine(held.Y, held.Height);
  page.AddRun(held.Run.X, held.Run.Width, held.Run.Alignment, held.Run.Font, text);
}

void ReportPages::FinishPage() {
  if (document_.Pages.Count() > 0 && deferredRun_.Pending) Settle(deferredRun_.Fallback);
}

int ReportPages::PageNumber() const {
  return document_.Pages.Count() == 0 ? 0
                                      : static_cast<int>(document_.Pages.Last().NumberInGroup());
}

void ReportPages::CloseNumberingGroup(std::vector<std::string> values) {
  // Accepts one set of values per group: with two groups and one set stored, the next call adds
  // the second and a further call is ignored.
  if (groupValues_.size() < document_.GroupPageCounts.size()) {
    groupValues_.push_back(std::move(values));
  }
}

void ReportPages::Reset() {
  // The callback is dropped too, so a run must register its own after the reset.
  onPagesFinal_ = nullptr;
  groupValues_.clear();
  document_.Pages.Clear();
  document_.GroupPageCounts.clear();
  deferredRun_.Pending = false;
  newNumberingGroup_ = false;
  paginator_.Reset();
}

}  // namespace retidos::host
