// The text object of a page: placed glyphs written as PDF text operators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace retidos::host::pdf {

// A glyph where the page shows it: its origin in points from the page's top-left corner (the
// content stream flips the y axis once for the whole page), and its advance in points.
struct PlacedGlyph {
  uint16_t Glyph = 0;
  double X = 0;
  double Y = 0;
  double Advance = 0;
};

// Writes glyphs as strings along text lines. The reader places each glyph of a string by the
// font's widths, which the file gives in whole thousandths of an em rounded down; the string
// moves the pen to a glyph that does not follow its predecessor by a kerning adjustment in
// whole thousandths (none below three), measured from where the exact advances would put it.
// A new line starts when the baseline changes or when a string's gaps add up to more than ten
// ems. Text extraction tools see the same positions as in the files the program wrote before,
// so that the columns they rebuild stay the same.
class TextOperators {
 public:
  // Appends to out. REQUIRES: out outlives the writer.
  explicit TextOperators(std::string& out) : out_(out) {}

  // Starts the page's text object.
  void Begin();
  // Shows glyphs of one font (resource "/F<font>") at one size.
  void Show(size_t font, double size, const std::vector<PlacedGlyph>& glyphs);
  // Ends the text object, when one was begun.
  void End();

 private:
  struct Pending {
    uint16_t Glyph;
    double X;        // in text space: ems at the current size, from the line's origin
    double Advance;  // in ems
  };

  void Add(size_t font, const PlacedGlyph& glyph);
  void SetMatrix(double size, double x, double y);
  void MoveTo(double x, double y);
  void Flush();
  void FlushPositioned();

  std::string& out_;
  bool inText_ = false;
  bool newObject_ = false;
  size_t font_ = 0;
  double size_ = 0;
  double originX_ = 0;  // the text line's origin, in points
  double originY_ = 0;
  double penX_ = 0;     // where the reader's pen stands, in ems from the origin
  double stringX_ = 0;  // the pen plus the advances of the pending glyphs, without their gaps
  std::vector<Pending> pending_;
};

}  // namespace retidos::host::pdf
