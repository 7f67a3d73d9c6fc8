#include "host/render/pdf/text_operators.h"

#include <cmath>
#include <cstdlib>

#include "host/render/pdf/pdf_syntax.h"

namespace retidos::host::pdf {

namespace {

// Positions closer than this (in ems) count as the same.
constexpr double kTolerance = 0.001;
// Gaps a string may jump before a new line starts, in ems.
constexpr double kLongestJumps = 10;

}  // namespace

void TextOperators::Begin() {
  out_ += "BT\n";
  inText_ = true;
  newObject_ = true;
}

void TextOperators::End() {
  if (!inText_) return;
  Flush();
  out_ += "ET\n";
  inText_ = false;
}

void TextOperators::Show(size_t font, double size, const std::vector<PlacedGlyph>& glyphs) {
  if (glyphs.empty()) return;
  if (!inText_) Begin();
  if (newObject_ || size != size_) {
    Flush();
    SetMatrix(size, glyphs.front().X, glyphs.front().Y);
  }
  for (const PlacedGlyph& glyph : glyphs) Add(font, glyph);
}

void TextOperators::Add(size_t font, const PlacedGlyph& glyph) {
  if (newObject_ || font != font_) {
    Flush();
    out_ += "/F";
    AppendInteger(out_, static_cast<int64_t>(font));
    out_ += " 1 Tf\n";
    font_ = font;
    newObject_ = false;
  }
  double x = (glyph.X - originX_) / size_;
  const double y = (glyph.Y - originY_) / size_;
  if (std::fabs(x - stringX_) > kLongestJumps || std::fabs(y) > kTolerance) {
    Flush();
    MoveTo(glyph.X, glyph.Y);
    x = 0;
  }
  pending_.push_back({glyph.Glyph, x, glyph.Advance / size_});
  stringX_ += glyph.Advance / size_;
}

// The text matrix: the size, the y axis turned upright again, the origin at (x, y).
void TextOperators::SetMatrix(double size, double x, double y) {
  AppendMillionths(out_, size);
  out_ += " 0 0 ";
  AppendMillionths(out_, -size);
  out_ += ' ';
  AppendMillionths(out_, x);
  out_ += ' ';
  AppendMillionths(out_, y);
  out_ += " Tm\n";
  size_ = size;
  originX_ = x;
  originY_ = y;
  penX_ = stringX_ = 0;
}

void TextOperators::MoveTo(double x, double y) {
  AppendMillionths(out_, (x - originX_) / size_);
  out_ += ' ';
  AppendMillionths(out_, (originY_ - y) / size_);
  out_ += " Td\n";
  originX_ = x;
  originY_ = y;
  penX_ = stringX_ = 0;
}

void TextOperators::Flush() {
  if (pending_.empty()) return;
  // One plain string when every glyph follows its predecessor's advance.
  double x = penX_;
  bool plain = true;
  for (const Pending& glyph : pending_) {
    if (std::fabs(glyph.X - x) > kTolerance) {
      plain = false;
      break;
    }
    x += glyph.Advance;
  }
  if (plain) {
    out_ += '(';
    for (const Pending& glyph : pending_) {
      AppendGlyph(out_, glyph.Glyph);
      penX_ += glyph.Advance;
    }
    out_ += ")Tj\n";
  } else {
    FlushPositioned();
  }
  pending_.clear();
  stringX_ = penX_;
}

void TextOperators::FlushPositioned() {
  out_ += "[(";
  for (const Pending& glyph : pending_) {
    if (glyph.X != penX_) {
      // Rounded before the pen moves, so that later adjustments make up for the rounding.
      long adjustment = std::lround(-1000.0 * (glyph.X - penX_));
      if (std::labs(adjustment) < 3) adjustment = 0;
      if (adjustment != 0) {
        out_ += ')';
        AppendInteger(out_, adjustment);
        out_ += '(';
      }
      penX_ += adjustment / -1000.0;
    }
    AppendGlyph(out_, glyph.Glyph);
    penX_ += glyph.Advance;
  }
  out_ += ")]TJ\n";
}

}  // namespace retidos::host::pdf
