// PDF rendering: page content written directly, with HarfBuzz for the text and its fonts.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/render/renderer.h"

namespace retidos::host::pdf {

// Writes A4 (the document's size) pages whose texts are set in the document's fonts, embedded
// as subsets with the map back to Unicode, and the document's properties (title, subject, the
// program as creator; the dates are SOURCE_DATE_EPOCH's when set, so that output can be
// reproduced byte for byte). "{PAGES}" stands for the page count of each page's numbering group.
// The content of the pages is made on as many threads as the process may use and written in page
// order.
class EarlyPages;

// Pages the run has completed are drawn on threads beside it (PagesFinal), the rest in Render.
class PdfRenderer : public Renderer {
 public:
  PdfRenderer();
  ~PdfRenderer() override;
  void PagesFinal(const Document& document, size_t pages) override;
  // The pages drawn so far beside the run, from the first.
  size_t PagesDrawnBeside() const;
  void Render(const Document& document, const std::string& path) override;

 private:
  std::unique_ptr<EarlyPages> early_;
};

// A document's fonts matched, read and made ready for shaping, once for all the files set in
// them: a folder of statements draws each of its files with the same fonts.
struct PdfFonts;
// Raises Exception naming a font file that cannot be read.
std::shared_ptr<const PdfFonts> LoadPdfFonts(const Document& document);

// Writes the document as a PDF file at path, its pages' content made on `threads` threads
// (at least one), set in `fonts` (the document's, loaded here when null). Raises Exception naming
// the path when it cannot be written, and the first error of any thread once all have ended.
void WritePdf(const Document& document, const std::string& path, size_t threads,
              std::shared_ptr<const PdfFonts> fonts = nullptr);

}  // namespace retidos::host::pdf
