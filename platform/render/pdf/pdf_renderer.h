// PDF rendering with cairo and pango.
#pragma once

#include "platform/render/page_model.h"

// Draws each page at the document's size. Texts are set in their fonts, aligned inside their
// box and elided with "…" when wider than it; a rule is a thin line across the body at its
// line's top. Each distinct code point of a font is looked up through pango once and lines are
// drawn as glyph runs; texts that need full shaping (a character the font lacks, combining
// marks) go through a pango layout.
class PdfRenderer : public Renderer {
 public:
  void Render(const Document& document, const std::string& path) override;
};
