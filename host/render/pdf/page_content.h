// The content stream of a page: what a page shows, in PDF's drawing operators.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/document.h"
#include "host/render/page.h"
#include "host/render/pdf/text_operators.h"
#include "host/render/pdf/text_shaper.h"
#include "host/render/run_text.h"

namespace retidos::host::pdf {

// A document font as the pages use it: the program (resource "/F<index>") and the size.
struct PdfFontUse {
  size_t Program = 0;
  double Size = 8;
};

// Writes pages as content streams, for one thread. Texts are set in their fonts on the line's
// centre by their ascent and descent, aligned inside their box. A text wider than its box is
// cut with "…" (nothing shows when not even that fits) or, for a number, set smaller to fit
// whole. A rule is a thin line across the body at its line's top. "{PAGES}" stands for the
// page count of the page's numbering group. The glyphs of each document font are shown
// together, in the order of the runs, after the texts shown on their own (those that needed
// full shaping and numbers set smaller).
class PageContent {
 public:
  // REQUIRES: programs outlive the writer; every use names one of them.
  PageContent(const Document& document, const std::vector<std::unique_ptr<FontProgram>>& programs,
              std::vector<PdfFontUse> uses);

  // Replaces out with the page's content, "{PAGES}" standing for pageCount. Raises
  // std::logic_error when a run names a font the document lacks.
  void Write(const Page& page, size_t pageCount, std::string& out);
  // The glyphs drawn so far, per program.
  std::vector<GlyphTexts> UsedGlyphs() const;

 private:
  // Glyphs shown together in one font and size.
  struct Shown {
    size_t Program = 0;
    double Size = 0;
    std::vector<PlacedGlyph> Glyphs;
  };

  void PlaceRun(const Line& line, const TextRun& run, std::string_view text);
  size_t KeptGlyphs(const ShapedText& shaped, std::string_view text, double textWidth,
                    double ellipsis, double room) const;
  Shown& OnItsOwn(size_t program, double size);
  void WriteRules(const Page& page, std::string& out) const;

  const Document& document_;
  std::vector<PdfFontUse> uses_;
  std::vector<TextShaper> shapers_;  // per program
  std::vector<Shown> byFont_;        // per document font
  std::vector<Shown> onTheirOwn_;    // the texts shown on their own, one each
  size_t onTheirOwnCount_ = 0;
  std::vector<double> pen_;  // the current run's glyph positions, in points from its start
  RunText runText_;
};

}  // namespace retidos::host::pdf
