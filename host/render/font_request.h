// A font as a document asks for it: the renderers find the font program by family and weight.
#pragma once

#include <string>

namespace retidos::host {

struct FontRequest {
  std::string Family = "DejaVu Sans";
  double Size = 8;  // points
  bool Bold = false;
};

}  // namespace retidos::host
