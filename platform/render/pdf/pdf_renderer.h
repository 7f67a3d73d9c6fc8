// PDF rendering with cairo and pango.
#pragma once

#include <cstddef>
#include <string>

#include "platform/render/page_model.h"

// Draws each page at the document's size. Texts are set in their fonts and aligned inside their
// box; one wider than its box is elided with "…", or, when it is a number, set in the smaller
// size that fits; a rule is a thin line across the body at its line's top. Each distinct code
// point of a font is looked up through pango once and lines are drawn as glyph runs; texts that
// need full shaping (a character the font lacks, combining marks) go through a pango layout.
// Long documents are drawn in page ranges side by side. "{PAGES}" stands for the page count of
// each page's numbering group.
class PdfRenderer : public Renderer {
 public:
  void Render(const Document& document, const std::string& path) override;
};

// A contiguous range of a document's pages.
struct PageSpan {
  size_t First = 0;
  size_t Count = 0;
};

// Draws the pages of the span into one PDF file at path, with the document's metadata. Every
// cairo and pango object is the call's own, so calls may run on several threads at once.
// "{PAGES}" stands for the page count of the page's numbering group.
void DrawPdfPages(const Document& document, PageSpan pages, const std::string& path);

// Raises the error of an output file that could not be written, with its cause.
[[noreturn]] void FailPdfOutput(const std::string& path, const std::string& cause);
