// Plain-text rendering: a fixed-width character grid per page, pages separated by form feeds.
#pragma once

#include "host/render/renderer.h"

namespace retidos::host::text {

// A run's box becomes character cells: column round((X - MarginLeft) / TextCellWidth), row
// floor(Y / TextRowHeight). The text is aligned inside the box's cells and cut to them; later
// runs overwrite earlier ones where they overlap. A rule becomes a row of dashes on the row
// above its line (on the line's own row when the line holds no text), where that row holds no
// text. Lines end with "\n" and carry no trailing blanks; "\f" separates pages.
class TextRenderer : public Renderer {
 public:
  void Render(const Document& document, const std::string& path) override;
};

}  // namespace retidos::host::text
