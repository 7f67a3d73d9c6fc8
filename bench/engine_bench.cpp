// The report engine's hot path: detail sections with ten report fields set before each, tracing
// off, laid out on pages with the standard header. Reports sections per second.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "retidos/command/report_run.h"
#include "retidos/plugin/report.h"

namespace retidos::host {

namespace {

// Sections in one iteration. The benchmark runs three, so it prints three million.
constexpr int kSections = 1'000'000;

void BM_PrintDetailSections(benchmark::State& state) {
  auto report = std::make_unique<TzrwReport>(
      std::string(RETIDOS_SOURCE_DIR) +
      "/plugins/impostos_retidos/layouts/relatorio_impostos_retidos.json");
  // The callback below holds this object by reference, so it has to live for as long as the report
  // prints.
  TzCabecalhoRelatorio header(report.get(), false, false, true, false, true, {11, 11}, 12, -1, -1,
                              "", "", false);
  report->SetOnPrintSection([&header](TObject*, int section) {
    // Section 1 alone fills the header; the callback does nothing for the others.
    if (section == 1) header.ImpressaoCabecalho();
  });
  ReportRun run(*report, RunOptions{});
  // Taken in turn, so the person's text differs from one section to the next: i = 5 picks the
  // second. The accents put characters longer than one byte through the layout.
  const std::array<std::string, 4> people = {"1021  Serviços Técnicos São João Ltda",
                                             "88  Transportes Rápidos do Sul S.A.", "4  Ana Maria",
                                             "305  Construtora Horizonte"};
  for (auto _ : state) {
    // An iteration is a whole run from Begin to End; the report, the header and the run are
    // reused.
    run.Begin();
    for (int i = 0; i < kSections; ++i) {
      // The key changes with every section, while most of the other fields repeat the same text.
      report->RepParam("RChaveLctoFis", std::to_string(100000 + i));
      report->RepParam("RCodigoPessoa", people[static_cast<size_t>(i) % people.size()]);
      report->RepParam("RDataLctoFis", "15/03/2024");
      report->RepParam("RNumeroNF", "123456");
      report->RepParam("REspecieNF", "NFS");
      report->RepParam("RSerieNF", "1");
      report->RepParam("RValorContabil", "12.345,67");
      report->RepParam("RBaseCalculo", "12.345,67");
      report->RepParam("RAliquota", "11,00");
      report->RepParam("RValorImposto", "1.358,02");
      // Printed after the ten fields are set, so the section shows this round's values.
      report->RepPrintSection(9);
    }
    run.End();
    benchmark::DoNotOptimize(run.PageCount());
  }
  // Items are sections, which gives the sections per second. The page counter holds the count
  // after the last run.
  state.SetItemsProcessed(state.iterations() * kSections);
  state.counters["pages"] = run.PageCount();
}
BENCHMARK(BM_PrintDetailSections)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

}  // namespace retidos::host

BENCHMARK_MAIN();
