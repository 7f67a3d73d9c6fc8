// Where sections go on the pages: pure logic over section heights, apart from drawing. The
// engine asks it whether a section needs a new page, opens pages, and places each line.
#pragma once

namespace retidos::host {

class Paginator {
 public:
  // The body of a page runs from top to bottom (points from the page's top edge).
  // REQUIRES: top < bottom.
  Paginator(int top, int bottom) : top_(top), bottom_(bottom) {}

  // Back to no page at all.
  void Reset();

  // Opens the next page; the cursor goes to the top of its body.
  void OpenPage();
  // Marks the end of the page header: a section that does not fit below it is placed anyway
  // (clipped at the bottom), since a further page would not give it more room.
  void MarkBodyStart() {
    bodyStart_ = cursor_;
    headerHeight_ = cursor_ - top_;
  }
  // The page ends (SetCSLIsPageEnd / RepEndOfPage): the next section starts a new page.
  void EndPage() { pageOpen_ = false; }

  // Whether a section of that height still fits on the current page. When the next section
  // starts a new page, whether it fits below a page header as high as the last one.
  bool Fits(int height) const {
    return (pageOpen_ ? cursor_ : top_ + headerHeight_) + height <= bottom_;
  }
  // Whether a section of that height must start a new page first.
  bool NeedsNewPage(int height) const {
    return !pageOpen_ || (cursor_ + height > bottom_ && cursor_ > bodyStart_);
  }
  // Places a line of that height at the cursor and returns its top.
  // REQUIRES: a page is open.
  int Place(int height);

  bool PageOpen() const { return pageOpen_; }
  int PageCount() const { return pageCount_; }
  int Remaining() const { return pageOpen_ ? bottom_ - cursor_ : 0; }

 private:
  int top_;
  int bottom_;
  int cursor_ = 0;     // top of the next line
  int bodyStart_ = 0;  // cursor right after the page header
  int headerHeight_ = 0;
  int pageCount_ = 0;
  bool pageOpen_ = false;
};

}  // namespace retidos::host
