/*
 * Builds a page as flat arrays of lines and text runs plus one text buffer that the runs address
 * by offset and length. A line must be added before its runs, since AddRun attaches to the latest
 * line. The remaining functions choose a renderer from the output path's suffix.
 */
#include "platform/render/page_model.h"

#include <limits>
#include <stdexcept>

#include "host/rtl.h"
#include "platform/render/pdf/pdf_renderer.h"
#include "platform/render/text/text_renderer.h"

size_t Page::AddLine(int y, int height, bool ruleAbove) {
  Line line;
  // Stored in 16 bits, so y and height must lie between -32768 and 32767.
  line.Y = static_cast<int16_t>(y);
  line.Height = static_cast<int16_t>(height);
  // The index the next run will get: with 7 runs stored, this line's runs start at 7 and RunCount
  // tells how many follow.
  line.FirstRun = static_cast<uint32_t>(runs_.size());
  line.RuleAbove = ruleAbove;
  lines_.push_back(line);
  return lines_.size() - 1;
}

void Page::AddRun(int x, int width, Align alignment, uint8_t font, std::string_view text) {
  // Tested before the check for a line, so empty text is ignored even on a page without lines.
  if (text.empty()) return;
  if (lines_.empty()) throw std::logic_error("Page::AddRun called before Page::AddLine");
  Line& line = lines_.back();
  // The flat buffers are indexed with 32 bits and a line counts its runs in 16.
  if (line.RunCount == std::numeric_limits<uint16_t>::max() ||
      text_.size() + text.size() > std::numeric_limits<uint32_t>::max()) {
    throw std::logic_error("Page buffers overflow");
  }
  TextRun run;
  run.X = static_cast<int16_t>(x);
  run.Width = static_cast<int16_t>(width);
  run.Alignment = alignment;
  run.Font = font;
  // Taken before the append: with 20 bytes stored, "abc" gets offset 20 and length 3, and the
  // buffer grows to 23.
  run.TextOffset = static_cast<uint32_t>(text_.size());
  run.TextLength = static_cast<uint32_t>(text.size());
  text_.append(text);
  runs_.push_back(run);
  ++line.RunCount;
}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> MakeRenderer(OutputFormat format) {
  if (format == OutputFormat::kPdf) return std::make_unique<PdfRenderer>();
  return std::make_unique<TextRenderer>();
}

namespace {

bool EndsWithIgnoringCase(const std::string& path, std::string_view suffix) {
  return path.size() >= suffix.size() &&
         SameText(std::string_view(path).substr(path.size() - suffix.size()), suffix);
}

}  // namespace

OutputFormat FormatForPath(const std::string& path) {
  if (path == "-" || EndsWithIgnoringCase(path, ".txt")) return OutputFormat::kText;
  if (EndsWithIgnoringCase(path, ".pdf")) return OutputFormat::kPdf;
  throw Exception("Formato de saída não suportado: " + path + " (use .pdf, .txt ou -).");
}
