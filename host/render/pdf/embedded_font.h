// A font program embedded in the PDF as the subset of the glyphs the pages use: a composite
// font whose character codes are the program's glyph ids, with the widths, the subset file and
// the map from each glyph to the text it stands for (so that text extracts and searches).
#pragma once

#include <cstdint>

#include "host/render/pdf/deflater.h"
#include "host/render/pdf/font_program.h"
#include "host/render/pdf/pdf_file.h"
#include "host/render/pdf/text_shaper.h"

namespace retidos::host::pdf {

// The objects one embedded font takes, from the font dictionary the pages name.
inline constexpr uint32_t kObjectsPerFont = 6;

// Writes the font's objects, numbered from first (the font dictionary) on. Raises Exception when
// HarfBuzz cannot subset the program.
void WriteEmbeddedFont(PdfFile& file, Deflater& deflater, const FontProgram& program,
                       const GlyphTexts& used, uint32_t first);

}  // namespace retidos::host::pdf
