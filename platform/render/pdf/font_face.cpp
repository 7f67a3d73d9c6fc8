/*
 * Loads a font through pango, takes its metrics from cairo and decides which code points can be
 * drawn by glyph index alone. The constructor sets the scaled font before its first LookUp, which
 * measures with it; later lookups come through the cache in Glyph.
 */
#include "platform/render/pdf/font_face.h"

#include <hb.h>

#include "host/rtl.h"

FontFace::FontFace(PangoContext* context, const FontSpec& spec)
    : description_(pango_font_description_new()), table_(kTableSize), looked_(kTableSize) {
  pango_font_description_set_family(description_.get(), spec.Family.c_str());
  // An absolute size is in device units times PANGO_SCALE (1024), not points, so a Size of 10 is
  // passed as 10240.
  pango_font_description_set_absolute_size(description_.get(), spec.Size * PANGO_SCALE);
  pango_font_description_set_weight(description_.get(),
                                    spec.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  font_.reset(
      pango_font_map_load_font(pango_context_get_font_map(context), context, description_.get()));
  if (!font_) throw Exception("Fonte não encontrada: " + spec.Family + ".");
  scaledFont_ = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font_.get()));
  if (scaledFont_ == nullptr) throw Exception("Fonte não encontrada: " + spec.Family + ".");
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaledFont_, &extents);
  ascent_ = extents.ascent;
  descent_ = extents.descent;
  ellipsis_ = LookUp(U'\u2026');
  if (!ellipsis_.Simple) ellipsis_ = LookUp(U'.');
}

GlyphInfo FontFace::LookUp(char32_t codePoint) const {
  GlyphInfo info;
  hb_codepoint_t glyph = 0;
  hb_font_t* hbFont = pango_font_get_hb_font(font_.get());
  if (hbFont == nullptr || !hb_font_get_nominal_glyph(hbFont, codePoint, &glyph)) return info;
  // A font may have a glyph for a mark, but its place depends on the neighbouring characters, so
  // it stays not Simple.
  if (g_unichar_ismark(codePoint) || g_unichar_iszerowidth(codePoint)) return info;
  cairo_glyph_t cairoGlyph = {glyph, 0, 0};
  cairo_text_extents_t extents;
  cairo_scaled_font_glyph_extents(scaledFont_, &cairoGlyph, 1, &extents);
  info.Index = glyph;
  info.Advance = extents.x_advance;
  info.Simple = true;
  return info;
}
