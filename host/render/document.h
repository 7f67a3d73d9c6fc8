// A report's output as the renderers draw it: its properties, page size and fonts, and the
// finished pages with their numbering.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/render/font_request.h"
#include "host/render/page.h"
#include "host/render/page_store.h"

namespace retidos::host {

struct Document {
  std::string Title;          // the PDF's title, when not empty
  std::string Subject;        // the PDF's subject, when not empty
  double PageWidth = 595.28;  // A4 portrait, points
  double PageHeight = 841.89;
  double MarginLeft = 28;
  double MarginRight = 28;
  std::vector<FontRequest> Fonts;  // at least one
  PageStore Pages;
  // The page count of each numbering group: pages are numbered "n de m" within their group (a
  // company of its own, or the whole run as one group).
  std::vector<uint32_t> GroupPageCounts;
  // Text columns of the plain-text rendering: one character cell is this many points wide.
  double TextCellWidth = 4.2;
  // Text rows: one row is this many points high.
  double TextRowHeight = 10;

  // The page count that "{PAGES}" stands for on the page: its group's, or the document's when
  // the page belongs to no recorded group.
  size_t PageCountOf(const Page& page) const {
    return page.Group() < GroupPageCounts.size() ? GroupPageCounts[page.Group()] : Pages.Count();
  }
};

}  // namespace retidos::host
