#include "platform/render/pdf/pdf_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <ctime>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/rtl.h"
#include "platform/render/output_file.h"
#include "platform/render/pdf/font_face.h"
#include "platform/render/pdf/gobject_ptr.h"
#include "platform/render/run_text.h"
#include "platform/rtl/source_date.h"
#include "platform/rtl/temporary_file.h"

namespace {

constexpr double kRuleWidth = 0.5;

// Where cairo's output goes: the file, keeping the first error, since an exception must not
// cross cairo's C frames.
struct Sink {
  OutputFile* Out = nullptr;
  std::exception_ptr Error;
};

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  if (sink->Error) return CAIRO_STATUS_WRITE_ERROR;
  try {
    sink->Out->Write(std::string_view(reinterpret_cast<const char*>(data), length));
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    sink->Error = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

// The creation date, fixed by SOURCE_DATE_EPOCH when set so that output can be reproduced.
void SetMetadata(cairo_surface_t* surface, const Document& document) {
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "retidos");
  if (!document.Title.empty()) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, document.Title.c_str());
  }
  const std::optional<std::time_t> seconds = SourceDateEpoch();
  std::tm utc{};
  if (!seconds || gmtime_r(&*seconds, &utc) == nullptr) return;
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, date);
}

// Draws the pages of one document on a cairo context.
class PageDrawer {
 public:
  PageDrawer(const Document& document, cairo_t* cr);
  void Draw(const Page& page);

 private:
  void DrawLine(const Page& page, const Line& line);
  void DrawRules(const Page& page);
  void DrawRun(const Line& line, const TextRun& run, std::string_view text);
  bool Shape(FontFace& face, std::string_view text);
  void DrawShaped(const TextRun& run, std::string_view text, double baseline);
  double LayoutWidth(std::string_view text);
  std::string_view ElideShaped(std::string_view text, double width);
  void Elide(const FontFace& face, const TextRun& run, std::string_view text);
  void DrawShrunk(const TextRun& run, double baseline);
  void ShowBatches();
  FontFace& Face(uint8_t index);

  const Document& document_;
  cairo_t* cr_;
  RunText runText_;
  OwnedPtr<PangoFontMap, g_object_unref> fontMap_;
  OwnedPtr<PangoContext, g_object_unref> context_;
  OwnedPtr<PangoLayout, g_object_unref> layout_;  // for texts that need full shaping
  std::string elided_;                            // the elided form of such a text
  std::vector<FontFace> faces_;
  // The glyphs of the current page, per font, shown with one call per font.
  std::vector<std::vector<cairo_glyph_t>> batches_;
  std::vector<cairo_glyph_t> shaped_;  // the current run's glyphs, from x = 0
  double shapedWidth_ = 0;
};

PageDrawer::PageDrawer(const Document& document, cairo_t* cr)
    : document_(document),
      cr_(cr),
      fontMap_(pango_cairo_font_map_new()),
      context_(pango_font_map_create_context(fontMap_.get())) {
  pango_cairo_update_context(cr_, context_.get());
  layout_.reset(pango_layout_new(context_.get()));
  pango_layout_set_single_paragraph_mode(layout_.get(), TRUE);
  const std::vector<FontSpec> fallback(1);
  for (const FontSpec& spec : document.Fonts.empty() ? fallback : document.Fonts) {
    faces_.emplace_back(context_.get(), spec);
  }
  batches_.resize(faces_.size());
  cairo_set_line_width(cr_, kRuleWidth);
}

FontFace& PageDrawer::Face(uint8_t index) {
  if (index >= faces_.size()) throw std::logic_error("Run font index out of range");
  return faces_[index];
}

void PageDrawer::Draw(const Page& page) {
  runText_.SetPageCount(document_.PageCountOf(page));
  for (const Line& line : page.Lines()) DrawLine(page, line);
  ShowBatches();
  DrawRules(page);
}

// The rules of the page as one path, stroked once.
void PageDrawer::DrawRules(const Page& page) {
  bool any = false;
  for (const Line& line : page.Lines()) {
    if (!line.RuleAbove) continue;
    cairo_move_to(cr_, document_.MarginLeft, line.Y);
    cairo_line_to(cr_, document_.PageWidth - document_.MarginRight, line.Y);
    any = true;
  }
  if (any) cairo_stroke(cr_);
}

void PageDrawer::DrawLine(const Page& page, const Line& line) {
  for (uint32_t r = line.FirstRun; r < line.FirstRun + line.RunCount; ++r) {
    const TextRun& run = page.Run(r);
    if (run.Width <= 0) continue;
    DrawRun(line, run, runText_.Prepare(page.Text(run)));
  }
}

void PageDrawer::DrawRun(const Line& line, const TextRun& run, std::string_view text) {
  FontFace& face = Face(run.Font);
  // The text is centred on the line's height by its ascent and descent.
  const double baseline = line.Y + (line.Height + face.Ascent() - face.Descent()) / 2;
  if (!Shape(face, text)) {
    DrawShaped(run, text, baseline);
    return;
  }
  double x = run.X;
  if (shapedWidth_ > run.Width) {
    if (run.Fit == Overflow::kNumber) {
      DrawShrunk(run, baseline);
      return;
    }
    Elide(face, run, text);
    if (shaped_.empty()) return;
  } else if (run.Alignment == Align::kRight) {
    x += run.Width - shapedWidth_;
  } else if (run.Alignment == Align::kCenter) {
    x += (run.Width - shapedWidth_) / 2;
  }
  auto& batch = batches_[run.Font];
  for (const cairo_glyph_t& g : shaped_) batch.push_back({g.index, x + g.x, baseline});
}

// Keeps the glyphs that fit before an ellipsis, but no part of a number, and the ellipsis; none
// when not even it fits. The glyphs are the text's code points, one each.
void PageDrawer::Elide(const FontFace& face, const TextRun& run, std::string_view text) {
  const GlyphInfo& ellipsis = face.Ellipsis();
  if (ellipsis.Advance > run.Width) {
    shaped_.clear();
    return;
  }
  const auto glyphEnd = [&](size_t i) {
    return i + 1 < shaped_.size() ? shaped_[i + 1].x : shapedWidth_;
  };
  size_t kept = 0;
  while (kept < shaped_.size() && glyphEnd(kept) + ellipsis.Advance <= run.Width) ++kept;
  kept = CodePointCount(text.substr(0, ElisionEnd(text, PrefixBytes(text, kept))));
  const double ellipsisX = kept < shaped_.size() ? shaped_[kept].x : shapedWidth_;
  shaped_.resize(kept);
  shaped_.push_back({ellipsis.Index, ellipsisX, 0});
}

// A number wider than its box, set whole in the size that fills the box, on the line's baseline.
void PageDrawer::DrawShrunk(const TextRun& run, double baseline) {
  const double scale = run.Width / shapedWidth_;
  cairo_save(cr_);
  cairo_translate(cr_, run.X, baseline);
  cairo_scale(cr_, scale, scale);
  cairo_set_scaled_font(cr_, faces_[run.Font].ScaledFont());
  cairo_show_glyphs(cr_, shaped_.data(), static_cast<int>(shaped_.size()));
  cairo_restore(cr_);
}

// Lays the text out from x = 0 with the face's glyph table; false when some character needs
// full shaping.
bool PageDrawer::Shape(FontFace& face, std::string_view text) {
  shaped_.clear();
  double x = 0;
  for (size_t pos = 0; pos < text.size();) {
    const GlyphInfo& glyph = face.Glyph(NextCodePoint(text, pos));
    if (!glyph.Simple) return false;
    shaped_.push_back({glyph.Index, x, 0});
    x += glyph.Advance;
  }
  shapedWidth_ = x;
  return true;
}

// Set through a pango layout, whole and placed by hand: a number wider than its box in the
// smaller size that fills it, a text elided as the glyph runs are.
void PageDrawer::DrawShaped(const TextRun& run, std::string_view text, double baseline) {
  pango_layout_set_font_description(layout_.get(), Face(run.Font).Description());
  double width = LayoutWidth(text);
  double scale = 1;
  if (width > run.Width && run.Fit == Overflow::kNumber) {
    scale = run.Width / width;
  } else if (width > run.Width) {
    text = ElideShaped(text, run.Width);
    if (text.empty()) return;
    width = LayoutWidth(text);
  }
  double x = run.X;
  const double room = run.Width - width * scale;
  if (run.Alignment == Align::kRight) x += room;
  if (run.Alignment == Align::kCenter) x += room / 2;
  const double layoutBaseline = pango_layout_get_baseline(layout_.get()) / double{PANGO_SCALE};
  cairo_save(cr_);
  cairo_translate(cr_, x, baseline);
  cairo_scale(cr_, scale, scale);
  cairo_move_to(cr_, 0, -layoutBaseline);
  pango_cairo_show_layout(cr_, layout_.get());
  cairo_restore(cr_);
  cairo_new_path(cr_);
}

// Puts the text in the layout and returns its width.
double PageDrawer::LayoutWidth(std::string_view text) {
  pango_layout_set_text(layout_.get(), text.data(), static_cast<int>(text.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout_.get(), nullptr, &logical);
  return logical.width / double{PANGO_SCALE};
}

// The longest start of the text that fits the width with a closing "…", but no part of a number
// in it; empty when not even the "…" fits.
std::string_view PageDrawer::ElideShaped(std::string_view text, double width) {
  const auto withEllipsis = [&](size_t codePoints) {
    elided_.assign(text.substr(0, PrefixBytes(text, codePoints)));
    elided_ += "\xE2\x80\xA6";  // U+2026
    return elided_;
  };
  size_t low = 0;  // fits, unless not even the ellipsis does
  size_t high = CodePointCount(text);
  if (LayoutWidth(withEllipsis(0)) > width) return {};
  while (low + 1 < high) {
    const size_t middle = (low + high) / 2;
    if (LayoutWidth(withEllipsis(middle)) <= width) {
      low = middle;
    } else {
      high = middle;
    }
  }
  elided_.assign(text.substr(0, ElisionEnd(text, PrefixBytes(text, low))));
  elided_ += "\xE2\x80\xA6";
  return elided_;
}

void PageDrawer::ShowBatches() {
  for (size_t i = 0; i < batches_.size(); ++i) {
    auto& batch = batches_[i];
    if (batch.empty()) continue;
    cairo_set_scaled_font(cr_, faces_[i].ScaledFont());
    cairo_show_glyphs(cr_, batch.data(), static_cast<int>(batch.size()));
    batch.clear();
  }
}

}  // namespace

void FailPdfOutput(const std::string& path, const std::string& cause) {
  throw Exception("Não foi possível gravar o arquivo de saída " + ShownPath(path) + ": " + cause +
                  ".");
}

void DrawPdfPages(const Document& document, PageSpan pages, const std::string& path) {
  OutputFile out(path);
  Sink sink{&out, nullptr};
  OwnedPtr<cairo_surface_t, cairo_surface_destroy> surface(cairo_pdf_surface_create_for_stream(
      WriteChunk, &sink, document.PageWidth, document.PageHeight));
  SetMetadata(surface.get(), document);
  OwnedPtr<cairo_t, cairo_destroy> cr(cairo_create(surface.get()));
  {
    PageDrawer drawer(document, cr.get());
    for (size_t i = pages.First; i < pages.First + pages.Count; ++i) {
      drawer.Draw(document.Pages[i]);
      cairo_show_page(cr.get());
      // A write error (a full disk) stops the run at the page where it happened.
      if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) break;
    }
  }
  cr.reset();
  cairo_surface_finish(surface.get());
  if (sink.Error) std::rethrow_exception(sink.Error);
  if (const cairo_status_t status = cairo_surface_status(surface.get()); status != 0) {
    FailPdfOutput(path, cairo_status_to_string(status));
  }
  out.Close();
}
