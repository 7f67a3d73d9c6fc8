// Renders a long synthetic report (detail lines of codes, names and amounts) to PDF and to text,
// and reports pages per second (of wall time: the PDF is made on several threads) for each.
//
//   render-bench [--benchmark_filter=Pdf]     (the argument is the page count)
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "host/render/document.h"
#include "host/render/font_request.h"
#include "host/render/output_registry.h"
#include "host/render/page.h"

using retidos::host::Align;
using retidos::host::Document;
using retidos::host::FontRequest;
using retidos::host::FormatForPath;
using retidos::host::Page;

namespace retidos::host {

namespace {

// The detail lines start at 64 and are 12 high, so the last of the 60 starts at 64 + 12 * 59 =
// 772.
constexpr int kLinesPerPage = 60;

// A deterministic mix of values: codes and names repeat as in real books, amounts vary.
class Values {
 public:
  // The splitmix64 generator: the state advances by a constant and the shifts and multiplications
  // mix a copy of it. Unsigned arithmetic wraps, so overflow is part of the method.
  uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // An amount as the report prints it, like "12.345,67".
  std::string Amount() {
    // 0 to 9,999,999 cents, so the largest amount is 99.999,99.
    const uint64_t cents = Next() % 10000000;
    const std::string digits = std::to_string(cents / 100);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
      // A point goes before a digit when the digits left are a multiple of three, but not before
      // the first: 12345 has three left at index 2 and becomes 12.345.
      if (i > 0 && (digits.size() - i) % 3 == 0) text += '.';
      text += digits[i];
    }
    text += ',';
    // The two digits of the cents are written one by one to keep a leading zero: 5 cents give
    // 0,05.
    text += static_cast<char>('0' + cents % 100 / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
  }

 private:
  // A fixed start, and Report makes a new object for each document, so the short report has the
  // same pages as the beginning of the long one.
  uint64_t state_ = 7;
};

// AddDetail picks from this list and from kTaxes with % 6, so both need six entries.
const char* const kNames[] = {"Construtora São João Ltda",    "Comércio de Peças Ribeirão S.A.",
                              "Transportes Araújo & Filhos",  "Serviços Contábeis Bragança",
                              "Indústria Metalúrgica Paraná", "Açougue e Mercearia Conceição"};
const char* const kTaxes[] = {"IRRF", "ISS", "INSS", "PIS", "COFINS", "CSLL"};

// AddRun takes no vertical position, so every group of runs follows the AddLine that opens its
// line.
void AddHeader(Page& page, int number) {
  page.AddLine(28, 14);
  page.AddRun(28, 300, Align::kLeft, 1, "Relação de Impostos Retidos");
  page.AddRun(400, 167, Align::kRight, 0, "Página " + std::to_string(number) + " de {PAGES}");
  page.AddLine(46, 12, true);
  // Ten captions at steps of 54 put the last at 28 + 9 * 54 = 514, ending at 564, inside the right
  // edge of 567 used by the page number.
  int x = 28;
  for (const char* caption : {"Data", "Espécie", "Série", "Número", "Pessoa", "Imposto", "Base",
                              "Alíquota", "Valor", "Saída"}) {
    page.AddRun(x, 50, Align::kLeft, 1, caption);
    x += 54;
  }
}

// Uses seven values a line, in a fixed order. The last column ends at 488 + 79 = 567, the same
// edge as the header.
void AddDetail(Page& page, int y, Values& values) {
  page.AddLine(y, 12);
  page.AddRun(28, 40, Align::kLeft, 0, "15/03/2026");
  page.AddRun(72, 30, Align::kLeft, 0, "NF-e");
  page.AddRun(104, 20, Align::kCenter, 0, std::to_string(values.Next() % 9 + 1));
  page.AddRun(126, 40, Align::kRight, 0, std::to_string(values.Next() % 1000000));
  page.AddRun(168, 120, Align::kLeft, 0, kNames[values.Next() % 6]);
  page.AddRun(290, 40, Align::kLeft, 0, kTaxes[values.Next() % 6]);
  page.AddRun(332, 60, Align::kRight, 0, values.Amount());
  page.AddRun(394, 30, Align::kRight, 0, "4,80");
  page.AddRun(426, 60, Align::kRight, 0, values.Amount());
  page.AddRun(488, 79, Align::kRight, 0, values.Amount());
}

// Builds the document once for each page count and keeps it, so the text and PDF benchmarks render
// the same object. A std::map does not move its entries, so a reference stays valid when another
// count is added.
const Document& Report(int pages) {
  static std::map<int, Document> cache;
  auto [entry, inserted] = cache.try_emplace(pages);
  if (!inserted) return entry->second;
  Document& document = entry->second;
  // The runs name a font by its position here: 1 for the title and captions, 0 for the rest.
  document.Fonts = {FontRequest{}, FontRequest{"DejaVu Sans", 8, true}};
  Values values;
  for (int number = 1; number <= pages; ++number) {
    Page& page = document.Pages.Add();
    AddHeader(page, number);
    for (int line = 0; line < kLinesPerPage; ++line) AddDetail(page, 64 + 12 * line, values);
    // Called when the page has all its lines, since every page stays in the cache.
    page.Compact();
  }
  return document;
}

void RenderReport(benchmark::State& state, const char* extension) {
  const int pages = static_cast<int>(state.range(0));
  // Fetched before the loop, so that building the report is not part of the time.
  const Document& document = Report(pages);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("render-bench" + std::string(extension))).string();
  const auto renderer = FormatForPath(extension).MakeRenderer();
  // Every iteration writes to the same path.
  for (auto _ : state) renderer->Render(document, path);
  // The total of pages over all iterations, which kIsRate divides by the elapsed time.
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  // Read before the file is removed below.
  state.counters["bytes_per_page"] = static_cast<double>(std::filesystem::file_size(path)) / pages;
  size_t held = 0;
  for (size_t i = 0; i < document.Pages.Count(); ++i) held += document.Pages.Load(i).MemoryUse();
  state.counters["memory_per_page"] = static_cast<double>(held) / pages;
  std::filesystem::remove(path);
}

void BM_RenderText(benchmark::State& state) {
  RenderReport(state, ".txt");
}
void BM_RenderPdf(benchmark::State& state) {
  RenderReport(state, ".pdf");
}

// Wall time, as for the PDF, so the two rates can be compared.
BENCHMARK(BM_RenderText)
    ->Arg(20000)
    ->Arg(2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
// UseRealTime matters here: the processor time of the calling thread would leave out the work done
// on the others.
BENCHMARK(BM_RenderPdf)
    ->Arg(20000)
    ->Arg(2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

}  // namespace retidos::host

BENCHMARK_MAIN();
