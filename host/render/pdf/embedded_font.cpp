/*
 * Embeds one font program as a subset, in six objects numbered upward from the one the caller
 * gives. Page text keeps the program's own glyph ids as character codes, while HarfBuzz renumbers
 * the glyphs in the subset file. The widths and the Unicode map are therefore keyed by the old
 * ids, and the CIDToGIDMap table leads from those to the new ones. The used-glyph map must be
 * complete by then: a glyph it lacks has no width or text entry.
 */
#include "host/render/pdf/embedded_font.h"

#include <hb-subset.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/render/pdf/owned_ptr.h"
#include "host/render/pdf/pdf_syntax.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host::pdf {

namespace {

// The subset's glyphs, renumbered from 0, and the program's glyph each old id became.
struct Subset {
  std::string File;
  std::vector<uint16_t> NewGlyphOf;  // by the program's glyph id, up to the highest used
};

// Works in three steps: input, plan, execution. The plan has to stay alive after the execution,
// since the old-to-new mapping read at the end belongs to it.
Subset MakeSubset(const FontProgram& program, const GlyphTexts& used) {
  OwnedPtr<hb_subset_input_t, hb_subset_input_destroy> input(hb_subset_input_create_or_fail());
  if (!input) throw std::bad_alloc();
  hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
  // Glyph 0, the missing-glyph shape, goes in even when unused: ids without a new glyph point to
  // it below.
  hb_set_add(glyphs, 0);
  for (const auto& [glyph, text] : used.Map()) hb_set_add(glyphs, glyph);
  // The reader positions glyphs by the widths given; the layout tables are not needed.
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'),
                             HB_TAG('G', 'D', 'E', 'F'), HB_TAG('k', 'e', 'r', 'n')}) {
    hb_set_add(dropped, tag);
  }
  OwnedPtr<hb_subset_plan_t, hb_subset_plan_destroy> plan(
      hb_subset_plan_create_or_fail(program.Face(), input.get()));
  if (!plan) throw Exception("Não foi possível embutir a fonte " + program.PostScriptName() + ".");
  OwnedPtr<hb_face_t, hb_face_destroy> face(hb_subset_plan_execute_or_fail(plan.get()));
  if (!face) throw Exception("Não foi possível embutir a fonte " + program.PostScriptName() + ".");
  OwnedPtr<hb_blob_t, hb_blob_destroy> blob(hb_face_reference_blob(face.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob.get(), &length);
  Subset subset{std::string(data, length), {}};
  const hb_map_t* mapping = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
  const uint16_t highest = used.Map().empty() ? 0 : used.Map().rbegin()->first;
  subset.NewGlyphOf.resize(highest + 1u, 0);
  // The counter is wider than a glyph id; a 16-bit one would wrap past 65535 and never end.
  for (uint32_t old = 0; old <= highest; ++old) {
    // Ids left out of the subset keep the 0 from the resize. With 70 as the highest used id the
    // table has 71 entries.
    const hb_codepoint_t now = hb_map_get(mapping, old);
    if (now != HB_MAP_VALUE_INVALID) subset.NewGlyphOf[old] = static_cast<uint16_t>(now);
  }
  return subset;
}

// The six capital letters that mark a subset's name, drawn from the glyphs it holds.
std::string SubsetTag(const GlyphTexts& used) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const auto& [glyph, text] : used.Map()) hash = (hash ^ glyph) * 0x100000001B3ull;
  std::string tag;
  // Takes base-26 digits, lowest first: a hash of 27 would give BBAAAA.
  for (int i = 0; i < 6; ++i, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag;
}

// Converts font units to thousandths of an em: 1024 units at 2048 per em give 500.
double PerMille(const FontProgram& program, double units) {
  return units * 1000 / program.UnitsPerEm();
}

// Builds the /W array, where each stretch of consecutive ids is its first id and a list of widths.
// Glyphs 3, 4 and 7 with widths 500, 600 and 250 give [3 [500 600] 7 [250]]; no glyphs give [].
std::string Widths(const FontProgram& program, const GlyphTexts& used) {
  std::string widths = "[";
  int64_t next = -1;
  for (const auto& [glyph, text] : used.Map()) {
    if (glyph != next) {
      if (next >= 0) widths += "] ";
      AppendInteger(widths, glyph);
      widths += " [";
    } else {
      widths += ' ';
    }
    // Whole thousandths, rounded down: the pages' text positions were made for these widths.
    AppendInteger(widths, static_cast<int64_t>(PerMille(
                              program, hb_font_get_glyph_h_advance(program.Font(), glyph))));
    next = glyph + 1;
  }
  if (next >= 0) widths += ']';
  return widths + ']';
}

// Builds the CMap that turns character codes back into text. Codes take four hex digits to match
// the two-byte code space declared here.
std::string ToUnicodeMap(const GlyphTexts& used) {
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  const auto& texts = used.Map();
  // At most 100 entries a block.
  for (auto entry = texts.begin(); entry != texts.end();) {
    // The announced count must equal the lines that follow: 250 glyphs make blocks of 100, 100 and
    // 50.
    const size_t block =
        std::min<size_t>(100, static_cast<size_t>(std::distance(entry, texts.end())));
    AppendInteger(map, static_cast<int64_t>(block));
    map += " beginbfchar\n";
    for (size_t i = 0; i < block; ++i, ++entry) {
      map += '<';
      AppendHex(map, entry->first, 4);
      map += "> <";
      for (const char32_t c : entry->second) AppendUtf16Hex(map, c);
      map += ">\n";
    }
    map += "endbfchar\n";
  }
  return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

std::string Descriptor(const FontProgram& program, const std::string& name, uint32_t file) {
  std::string text = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) text += ' ';
    AppendNumber(text, PerMille(program, program.BoundingBox()[i]));
  }
  text += "] /ItalicAngle 0 /Ascent ";
  AppendNumber(text, PerMille(program, program.Ascent()));
  text += " /Descent ";
  // FontProgram keeps the descent positive, while PDF wants it negative below the baseline.
  AppendNumber(text, -PerMille(program, program.Descent()));
  text += " /CapHeight ";
  AppendNumber(text, PerMille(program, program.CapHeight()));
  text += " /StemV 80 /FontFile2 ";
  AppendReference(text, file);
  return text + " >>";
}

}  // namespace

void WriteEmbeddedFont(PdfFile& file, Deflater& deflater, const FontProgram& program,
                       const GlyphTexts& used, uint32_t first) {
  // These offsets must stay within kObjectsPerFont: with first at 10, the font takes objects 10 to
  // 15.
  const uint32_t cidFont = first + 1, descriptor = first + 2, fontFile = first + 3,
                 cidToGid = first + 4, toUnicode = first + 5;
  const std::string name = SubsetTag(used) + "+" + program.PostScriptName();
  const Subset subset = MakeSubset(program, used);

  std::string text = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                     " /Encoding /Identity-H /DescendantFonts [";
  AppendReference(text, cidFont);
  text += "] /ToUnicode ";
  AppendReference(text, toUnicode);
  file.Object(first, text + " >>");

  text = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
         " /FontDescriptor ";
  AppendReference(text, descriptor);
  text += " /CIDToGIDMap ";
  AppendReference(text, cidToGid);
  file.Object(cidFont, text + " /DW 1000 /W " + Widths(program, used) + " >>");

  file.Object(descriptor, Descriptor(program, name, fontFile));

  std::string compressed;
  deflater.Compress(subset.File, compressed);
  text = "/Length1 ";
  AppendInteger(text, static_cast<int64_t>(subset.File.size()));
  file.CompressedStream(fontFile, compressed, text);

  std::string map;
  // Two bytes per old glyph id, high byte first: if glyph 70 became 300 (0x012C), bytes 140 and
  // 141 hold 01 and 2C.
  for (const uint16_t glyph : subset.NewGlyphOf) {
    map += static_cast<char>(glyph >> 8);
    map += static_cast<char>(glyph & 0xFF);
  }
  deflater.Compress(map, compressed);
  file.CompressedStream(cidToGid, compressed);

  deflater.Compress(ToUnicodeMap(used), compressed);
  file.CompressedStream(toUnicode, compressed);
}

}  // namespace retidos::host::pdf
