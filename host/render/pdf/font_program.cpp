/*
 * Finds a font file through fontconfig and loads it with HarfBuzz. Matching yields a key of path
 * and face index, which the constructor splits again to open the face. From the face come the font
 * object, the vertical metrics, the bounding box and the name, all read once and kept in font
 * units where they are measures.
 */
#include "host/render/pdf/font_program.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>

#include <array>

#include "retidos/plugin/rtl.h"

namespace retidos::host::pdf {

namespace {

[[noreturn]] void FontNotFound(const std::string& family) {
  throw Exception("Fonte não encontrada: " + family + ".");
}

// The font file fontconfig matches for the family and weight, as "<path>#<face index>".
std::string MatchFile(const FontRequest& request) {
  OwnedPtr<FcPattern, FcPatternDestroy> pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(request.Family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions must come before the match: they apply the configured aliases and fill in
  // the properties left open.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  OwnedPtr<FcPattern, FcPatternDestroy> match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* file = nullptr;
  int index = 0;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
    FontNotFound(request.Family);
  }
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  // The path belongs to the match, so it is copied before that is released.
  std::string key(reinterpret_cast<const char*>(file));
  key += '#';
  key += std::to_string(index);
  return key;
}

std::string PostScriptNameOf(hb_face_t* face) {
  std::array<char, 128> name{};
  unsigned size = name.size();
  // The size goes in as the buffer's room and comes back as the text's length, 0 when the font has
  // no such name.
  hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, name.data());
  std::string text(name.data(), size);
  // A name goes into the file as a PDF name: keep the characters that need no escape.
  std::erase_if(text, [](char c) {
    return c <= ' ' || c > '~' || std::string_view("()<>[]{}/%#").find(c) != std::string_view::npos;
  });
  return text.empty() ? "Font" : text;
}

// The unsigned casts keep a low byte from spreading its sign: FF 38 gives -200.
int16_t BigEndian16(const char* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(bytes[0]) << 8 |
                                                    static_cast<unsigned char>(bytes[1])));
}

}  // namespace

std::string FontProgram::FileOf(const FontRequest& request) {
  return MatchFile(request);
}

FontProgram::FontProgram(const std::string& file, const std::string& family) {
  // The last '#' is the separator, as the path may hold others.
  const size_t hash = file.rfind('#');
  OwnedPtr<hb_blob_t, hb_blob_destroy> blob(
      hb_blob_create_from_file_or_fail(file.substr(0, hash).c_str()));
  if (!blob) FontNotFound(family);
  face_.reset(hb_face_create(blob.get(), static_cast<unsigned>(std::stoi(file.substr(hash + 1)))));
  // HarfBuzz gives an empty face, not null, for data it cannot read.
  if (hb_face_get_glyph_count(face_.get()) == 0) FontNotFound(family);
  hb_face_make_immutable(face_.get());
  unitsPerEm_ = static_cast<int>(hb_face_get_upem(face_.get()));
  font_.reset(hb_font_create(face_.get()));
  hb_font_set_scale(font_.get(), unitsPerEm_, unitsPerEm_);
  hb_font_make_immutable(font_.get());
  hb_font_extents_t extents{};
  hb_font_get_h_extents(font_.get(), &extents);
  ascent_ = extents.ascender;
  // HarfBuzz reports the descender as negative; it is stored as a positive distance.
  descent_ = -extents.descender;
  // The ascent stands in when no cap height is found.
  hb_position_t capHeight = ascent_;
  hb_ot_metrics_get_position(font_.get(), HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight);
  capHeight_ = capHeight;
  OwnedPtr<hb_blob_t, hb_blob_destroy> head(
      hb_face_reference_table(face_.get(), HB_TAG('h', 'e', 'a', 'd')));
  unsigned length = 0;
  const char* bytes = hb_blob_get_data(head.get(), &length);
  // The four box values take bytes 36 to 43 of the table; with a shorter one the box stays zero.
  if (length >= 44) {
    for (int i = 0; i < 4; ++i) box_[i] = BigEndian16(bytes + 36 + 2 * i);
  }
  postScriptName_ = PostScriptNameOf(face_.get());
}

}  // namespace retidos::host::pdf
