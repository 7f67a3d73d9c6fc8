// A run of text on a line that the engine places itself.
#pragma once

#include <cstdint>
#include <string>

#include "host/render/page.h"

namespace retidos::host {

// One run of text on a line that the engine places itself (the standard header's lines, the
// repeated headings): its box, its font, its text and how it is fitted.
struct LineRun {
  int X;
  int Width;
  Align Alignment;
  uint8_t Font;
  std::string Text;
  Overflow Fit = Overflow::kEllipsis;
};

}  // namespace retidos::host
