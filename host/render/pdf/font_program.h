// One font file of a document as the PDF writer embeds it: the file fontconfig picks for a
// family and weight, read once, with HarfBuzz's view of it in font units.
#pragma once

#include <hb.h>

#include <cstdint>
#include <string>

#include "host/render/font_request.h"
#include "host/render/pdf/owned_ptr.h"

namespace retidos::host::pdf {

class FontProgram {
 public:
  // The file fontconfig matches for the font's family and weight, as "<path>#<face index>":
  // fonts that differ only in size share it. Raises as the constructor does.
  static std::string FileOf(const FontRequest& font);
  // Reads the file FileOf gave; raises Exception `Fonte não encontrada: <family>.` when it cannot.
  FontProgram(const std::string& file, const std::string& family);

  // Shared by the worker threads: HarfBuzz objects are safe to read from several threads once
  // they are immutable, as these are.
  hb_font_t* Font() const { return font_.get(); }
  hb_face_t* Face() const { return face_.get(); }
  const std::string& PostScriptName() const { return postScriptName_; }
  int UnitsPerEm() const { return unitsPerEm_; }
  // Vertical metrics in font units, descent as a positive distance below the baseline.
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  int CapHeight() const { return capHeight_; }
  // The font's bounding box: xMin, yMin, xMax, yMax in font units.
  const int16_t* BoundingBox() const { return box_; }

 private:
  OwnedPtr<hb_face_t, hb_face_destroy> face_;
  OwnedPtr<hb_font_t, hb_font_destroy> font_;
  std::string postScriptName_;
  int unitsPerEm_ = 1000;
  int ascent_ = 0;
  int descent_ = 0;
  int capHeight_ = 0;
  int16_t box_[4] = {};
};

}  // namespace retidos::host::pdf
