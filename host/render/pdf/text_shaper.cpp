/*
 * Turns UTF-8 text into glyphs with advances and offsets in font units. Shape first tries one
 * glyph per code point from a cache of looked-up characters; when one character needs more, the
 * whole text goes through HarfBuzz and the result is kept under the text. The first way marks
 * characters as used, the second records cluster texts, and UsedGlyphs joins both into one map.
 * The caches change during calls without locks, so a shaper belongs to one thread.
 */
#include "host/render/pdf/text_shaper.h"

#include <utility>

#include "retidos/command/code_points.h"

namespace retidos::host::pdf {

namespace {

// Whether the code point is drawn by more than its own glyph at its own advance: combining
// marks and zero-width characters, which shaping places or removes.
bool NeedsShaping(char32_t codePoint) {
  // Its category is FORMAT, so without this test the switch would send it to full shaping.
  if (codePoint == 0x00AD) return false;  // the soft hyphen shows as a hyphen
  // Hangul vowels and final consonants (U+1160 to U+11FF) are letters by category but join the
  // syllable before them, so the switch would miss them.
  if (codePoint == 0x200B || (codePoint >= 0x1160 && codePoint < 0x1200)) return true;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), codePoint)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
      return true;
    default:
      return false;
  }
}

std::u32string CodePoints(std::string_view text) {
  std::u32string result;
  for (size_t pos = 0; pos < text.size();) result += NextCodePoint(text, pos);
  return result;
}

}  // namespace

void GlyphTexts::Add(uint16_t glyph, std::u32string text) {
  // The text is copied here, not moved, because the comparison below still needs it when the glyph
  // is already present.
  auto [entry, inserted] = texts_.try_emplace(glyph, text);
  if (!inserted && text < entry->second) entry->second = std::move(text);
}

void GlyphTexts::Merge(const GlyphTexts& other) {
  for (const auto& [glyph, text] : other.texts_) Add(glyph, text);
}

TextShaper::TextShaper(const FontProgram& program)
    : program_(program), table_(kTableSize), buffer_(hb_buffer_create()) {}

TextShaper::CodePoint& TextShaper::Look(char32_t codePoint) {
  // References stay valid while other code points are added: the table keeps its size and an
  // unordered_map does not move its elements.
  CodePoint& entry = codePoint < kTableSize ? table_[codePoint] : others_[codePoint];
  if (entry.Kind == CodePoint::kUnknown) entry = LookUp(codePoint);
  return entry;
}

TextShaper::CodePoint TextShaper::LookUp(char32_t codePoint) const {
  CodePoint entry;
  // Complex is the answer unless all tests pass; it is cached too, so a character the font lacks
  // is looked up once.
  entry.Kind = CodePoint::kComplex;
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(program_.Font(), codePoint, &glyph) || glyph > 0xFFFF ||
      NeedsShaping(codePoint)) {
    return entry;
  }
  entry.Glyph = static_cast<uint16_t>(glyph);
  entry.Advance = hb_font_get_glyph_h_advance(program_.Font(), glyph);
  entry.Kind = CodePoint::kNominal;
  return entry;
}

const ShapedText& TextShaper::Shape(std::string_view text) {
  if (ShapeNominal(text)) return scratch_;
  if (const auto found = shaped_.find(std::string(text)); found != shaped_.end()) {
    return found->second;
  }
  // Nothing is evicted: once 16384 texts are kept, new ones are shaped into scratch_ each time,
  // which bounds the memory.
  if (shaped_.size() >= kCacheLimit) {
    ShapeFully(text, scratch_);
    return scratch_;
  }
  ShapedText& entry = shaped_[std::string(text)];
  ShapeFully(text, entry);
  return entry;
}

// Lays the text out with one glyph per code point at its advance; false when some character
// needs full shaping.
bool TextShaper::ShapeNominal(std::string_view text) {
  scratch_.Glyphs.clear();
  scratch_.Nominal = true;
  for (size_t pos = 0; pos < text.size();) {
    const auto start = static_cast<uint32_t>(pos);
    CodePoint& entry = Look(NextCodePoint(text, pos));
    // The glyphs before this one stay marked as used, though the full layout may not draw them.
    // The partial scratch_ is never returned.
    if (entry.Kind != CodePoint::kNominal) return false;
    entry.Used = true;
    scratch_.Glyphs.push_back({entry.Glyph, true, start, entry.Advance, 0, 0});
  }
  return true;
}

void TextShaper::ShapeFully(std::string_view text, ShapedText& out) {
  hb_buffer_t* buffer = buffer_.get();
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0,
                     static_cast<int>(text.size()));
  // Clearing the buffer also dropped the previous text's script and direction, which hb_shape
  // needs, so they are guessed again for each text.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(program_.Font(), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  out.Glyphs.clear();
  out.Nominal = false;
  for (unsigned i = 0; i < count; ++i) {
    const uint32_t cluster = infos[i].cluster;
    // Glyphs of one cluster share its byte offset: a letter and a combining mark drawn as two
    // glyphs both carry the letter's offset, and only the first allows a cut before it.
    const bool starts = i == 0 || cluster != infos[i - 1].cluster;
    const auto glyph = static_cast<uint16_t>(infos[i].codepoint);
    out.Glyphs.push_back({glyph, starts, cluster, positions[i].x_advance, positions[i].x_offset,
                          positions[i].y_offset});
    if (!starts) continue;
    // The glyph that starts a cluster stands for the cluster's text.
    uint32_t end = static_cast<uint32_t>(text.size());
    for (unsigned j = i + 1; j < count; ++j) {
      if (infos[j].cluster != cluster) {
        end = infos[j].cluster;
        break;
      }
    }
    // The font's missing glyph reads back as the replacement character.
    if (glyph == 0) {
      complexTexts_.Add(glyph, U"\uFFFD");
    } else if (end > cluster) {
      complexTexts_.Add(glyph, CodePoints(text.substr(cluster, end - cluster)));
    }
  }
}

uint16_t TextShaper::EllipsisGlyph() {
  // Zero means not chosen yet; the choice is made once per shaper.
  if (ellipsis_ == 0) ellipsis_ = Look(U'\u2026').Kind == CodePoint::kNominal ? U'\u2026' : U'.';
  CodePoint& entry = Look(ellipsis_);
  entry.Used = true;
  return entry.Glyph;
}

int32_t TextShaper::EllipsisAdvance() {
  // Called for its effect: it settles ellipsis_, which is still 0 when the advance is asked for
  // first.
  EllipsisGlyph();
  return Look(ellipsis_).Advance;
}

GlyphTexts TextShaper::UsedGlyphs() const {
  GlyphTexts texts = complexTexts_;
  for (char32_t codePoint = 0; codePoint < kTableSize; ++codePoint) {
    if (table_[codePoint].Used) texts.Add(table_[codePoint].Glyph, {codePoint});
  }
  // The map's order is unspecified, but Add keeps the smallest text, so the result is the same in
  // any order.
  for (const auto& [codePoint, entry] : others_) {
    if (entry.Used) texts.Add(entry.Glyph, {codePoint});
  }
  return texts;
}

}  // namespace retidos::host::pdf
