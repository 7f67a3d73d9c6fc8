// A font as a document asks for it: the renderers find the font program by family and weight.
#pragma once

#include <string>

struct FontSpec {
  std::string Family = "DejaVu Sans";
  double Size = 8;  // points
  bool Bold = false;
};
