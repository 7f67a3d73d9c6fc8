// Lays texts out in one font for the PDF writer, in font units from x = 0, and records which
// glyphs were used and the text each stands for (the font subset and its Unicode map).
#pragma once

#include <hb.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/render/pdf/font_program.h"
#include "host/render/pdf/owned_ptr.h"

namespace retidos::host::pdf {

struct ShapedGlyph {
  uint16_t Glyph = 0;
  bool ClusterStart = true;  // the text may be cut before this glyph
  uint32_t Cluster = 0;      // where in the text the glyph's characters start, in bytes
  int32_t Advance = 0;       // how far the glyph moves the pen
  int32_t XOffset = 0;       // where the glyph sits, from the pen
  int32_t YOffset = 0;
};

struct ShapedText {
  std::vector<ShapedGlyph> Glyphs;
  // Every glyph at the font's own advance and without offset: the text can be drawn as one
  // string, the reader placing each glyph by the font's widths.
  bool Nominal = true;
};

// The text each used glyph of a font stands for; several shapers' records merge into one.
class GlyphTexts {
 public:
  // Keeps the smallest text seen for the glyph, so that the result does not depend on the
  // order in which pages were drawn.
  void Add(uint16_t glyph, std::u32string text);
  void Merge(const GlyphTexts& other);
  const std::map<uint16_t, std::u32string>& Map() const { return texts_; }

 private:
  std::map<uint16_t, std::u32string> texts_;
};

// One thread's shaper of one font. Each code point's glyph is looked up once; a text that
// needs HarfBuzz's full shaping (a combining mark, a character the font lacks) is shaped once
// and kept, as such texts repeat (names on every line of a person's postings).
class TextShaper {
 public:
  // REQUIRES: program outlives the shaper.
  explicit TextShaper(const FontProgram& program);

  const FontProgram& Program() const { return program_; }
  // The layout of well-formed UTF-8 text; valid until the next call.
  const ShapedText& Shape(std::string_view text);
  // The glyph that marks a cut text ("…", or "." when the font lacks it) and its advance.
  uint16_t EllipsisGlyph();
  int32_t EllipsisAdvance();
  // The glyphs used so far and their texts.
  GlyphTexts UsedGlyphs() const;

 private:
  // Code points below this (Latin, punctuation, symbols up to U+2FFF) sit in a flat table.
  static constexpr char32_t kTableSize = 0x3000;
  // Fully shaped texts kept at most; beyond this they are shaped on every use.
  static constexpr size_t kCacheLimit = 1 << 14;

  struct CodePoint {
    uint16_t Glyph = 0;
    int32_t Advance = 0;
    enum : uint8_t { kUnknown, kNominal, kComplex } Kind = kUnknown;
    bool Used = false;
  };

  CodePoint& Look(char32_t codePoint);
  CodePoint LookUp(char32_t codePoint) const;
  bool ShapeNominal(std::string_view text);
  void ShapeFully(std::string_view text, ShapedText& out);

  const FontProgram& program_;
  std::vector<CodePoint> table_;
  std::unordered_map<char32_t, CodePoint> others_;
  std::unordered_map<std::string, ShapedText> shaped_;
  OwnedPtr<hb_buffer_t, hb_buffer_destroy> buffer_;
  ShapedText scratch_;
  GlyphTexts complexTexts_;
  char32_t ellipsis_ = 0;
};

}  // namespace retidos::host::pdf
