/*
 * Keeps the cursor and the page state; Place does not check the bottom edge, so callers ask
 * NeedsNewPage or Fits first.
 */
#include "host/engine/paginator.h"

namespace retidos::host {

void Paginator::Reset() {
  cursor_ = top_;
  bodyStart_ = top_;
  headerHeight_ = 0;
  pageCount_ = 0;
  pageOpen_ = false;
}

void Paginator::OpenPage() {
  cursor_ = top_;
  bodyStart_ = top_;
  ++pageCount_;
  pageOpen_ = true;
}

int Paginator::Place(int height) {
  const int top = cursor_;
  cursor_ += height;
  return top;
}

}  // namespace retidos::host
