// One font of a document as the PDF renderer draws it: the cairo font pango picked for the
// description, its metrics, and the glyph of each code point, looked up once.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/page_model.h"
#include "platform/render/pdf/gobject_ptr.h"

struct GlyphInfo {
  uint32_t Index = 0;
  double Advance = 0;
  // False when the code point needs full shaping: the font lacks it (another font must stand in),
  // or it is a combining mark or a zero-width character.
  bool Simple = false;
};

class FontFace {
 public:
  // REQUIRES: context belongs to a pango cairo font map and outlives the face.
  FontFace(PangoContext* context, const FontSpec& spec);

  const PangoFontDescription* Description() const { return description_.get(); }
  cairo_scaled_font_t* ScaledFont() const { return scaledFont_; }
  double Ascent() const { return ascent_; }
  double Descent() const { return descent_; }
  const GlyphInfo& Ellipsis() const { return ellipsis_; }

  const GlyphInfo& Glyph(char32_t codePoint) {
    if (codePoint < kTableSize) {
      GlyphInfo& entry = table_[codePoint];
      if (!looked_[codePoint]) {
        entry = LookUp(codePoint);
        looked_[codePoint] = true;
      }
      return entry;
    }
    const auto found = others_.find(codePoint);
    if (found != others_.end()) return found->second;
    return others_.emplace(codePoint, LookUp(codePoint)).first->second;
  }

 private:
  // Code points below this (Latin, punctuation, symbols up to U+2FFF) sit in a flat table.
  static constexpr char32_t kTableSize = 0x3000;

  GlyphInfo LookUp(char32_t codePoint) const;

  OwnedPtr<PangoFontDescription, pango_font_description_free> description_;
  OwnedPtr<PangoFont, g_object_unref> font_;
  cairo_scaled_font_t* scaledFont_ = nullptr;  // owned by font_
  double ascent_ = 0;
  double descent_ = 0;
  GlyphInfo ellipsis_;
  std::vector<GlyphInfo> table_;
  std::vector<bool> looked_;
  std::unordered_map<char32_t, GlyphInfo> others_;
};
