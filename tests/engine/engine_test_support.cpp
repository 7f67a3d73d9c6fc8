/*
 * Supplies the engine's tests with layouts and run options, and turns what a report laid out back
 * into values they can compare. The page readers go through Internals(report) to the document
 * being filled, so they show what is there at the moment of the call. PagesOf copies the pages out
 * of the store one by one, while DocumentOf returns a reference that must not be used after the
 * report is gone.
 */
#include "tests/engine/engine_test_support.h"

#include <algorithm>

#include "host/engine/report_impl.h"

namespace retidos::host {

std::string ProductLayoutPath() {
  return std::string(RETIDOS_SOURCE_DIR) +
         "/plugins/impostos_retidos/layouts/relatorio_impostos_retidos.json";
}

std::string SmallLayoutText() {
  return R"({
  "page": {"width": 200, "height": 100, "marginLeft": 10, "marginRight": 10, "marginTop": 10,
           "marginBottom": 10},
  "fonts": [{"family": "DejaVu Sans", "size": 7}],
  "header": {"lineHeight": 10, "titleHeight": 10},
  "fields": ["RCampo"],
  "labels": [{"name": "etiTotal", "caption": "Total", "left": 30, "width": 50}],
  "parameters": [{"name": "pModelo", "default": "1"}],
  "sections": [
    {"number": 1, "height": 10, "items": [{"label": "etiTotal"}]},
    {"number": 9, "height": 20, "items": [{"field": "RCampo", "at": "etiTotal", "width": 60}]},
    {"number": 14, "height": 30}
  ]
})";
}

RunOptions InMemoryTrace() {
  RunOptions options;
  options.TraceInMemory = true;
  return options;
}

std::unique_ptr<TzrwReport> MakeReport(const std::string& layoutPath) {
  return std::make_unique<TzrwReport>(layoutPath);
}

std::vector<Page> PagesOf(TzrwReport& report) {
  const PageStore& store = Internals(report).Pages().Output().Pages;
  std::vector<Page> pages;
  for (size_t i = 0; i < store.Count(); ++i) pages.push_back(store.Load(i));
  return pages;
}

const Document& DocumentOf(TzrwReport& report) {
  return Internals(report).Pages().Output();
}

std::vector<std::string> PageTexts(const Page& page) {
  const std::vector<Line>& lines = page.Lines();
  std::vector<size_t> order(lines.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so lines at the same Y keep the order they were added in, and their joined text does
  // too.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return lines[a].Y < lines[b].Y; });
  std::vector<std::string> texts;
  const Line* previous = nullptr;
  for (const size_t index : order) {
    const Line& line = lines[index];
    // Looks only at the line just before: heights 10, 20, 10 at one Y give three texts, not two.
    const bool sameRow =
        previous != nullptr && previous->Y == line.Y && previous->Height == line.Height;
    // The first line gets here because previous is null, so texts.back() has an element to refer
    // to.
    if (!sameRow) texts.emplace_back();
    std::string& text = texts.back();
    for (uint16_t i = 0; i < line.RunCount; ++i) {
      if (!text.empty()) text += "|";
      text += page.Text(page.Run(line.FirstRun + i));
    }
    previous = &line;
  }
  return texts;
}

}  // namespace retidos::host
