// The movement query into the dataset: the report's two movement statements (entries and exits
// over the whole year) run on a generated SQLite database and loaded into a dataset, as the
// plug-in does. The database is generated once per row count with retidos-bench-gen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "retidos/command/connection.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace {

namespace fs = std::filesystem;

// The entry and exit statements, one a line, with their :pDataInicial, :pDiaAposFinal and
// :pCodigoEmpresa parameters.
std::vector<std::string> MovementStatements() {
  std::ifstream in(std::string(RETIDOS_SOURCE_DIR) + "/bench/movement-statements.sql");
  std::vector<std::string> statements;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == ';' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) statements.push_back(line);
  }
  if (statements.size() != 2) throw Exception("bench/movement-statements.sql: dois comandos.");
  return statements;
}

fs::path Database(int64_t rows) {
  const fs::path path =
      fs::temp_directory_path() / ("retidos-query-bench-" + std::to_string(rows) + ".db");
  if (fs::exists(path)) return path;
  std::ostringstream command;
  command << RETIDOS_BENCH_GEN << " --db " << path << " --rows " << rows << " --estabs 200"
          << " > /dev/null";
  if (std::system(command.str().c_str()) != 0) throw Exception("retidos-bench-gen falhou.");
  return path;
}

void BM_MovementQuery(benchmark::State& state) {
  const auto connection = OpenConnection(Database(state.range(0)).string());
  SetCurrentConnection(connection.get());
  const std::vector<std::string> statements = MovementStatements();
  const TSQLValues values = {TSQLDate{EncodeDate(2026, 1, 1)}, TSQLDate{EncodeDate(2027, 1, 1)},
                             int64_t{1}};
  int64_t rows = 0;
  for (auto _ : state) {
    for (const std::string& sql : statements) {
      const auto movement = ExecutarSQL(sql, values);
      rows += movement->RecordCount();
    }
  }
  SetCurrentConnection(nullptr);
  state.SetItemsProcessed(rows);
}
BENCHMARK(BM_MovementQuery)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace retidos::host

BENCHMARK_MAIN();
