// The in-memory dataset on a million movement rows of 34 columns (5 integer, 22 float, 6 text,
// 1 date): sorting by the report's index lists, the establishment and tax filter walked for every
// establishment, a full read of every column by position, and the number pattern.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/dataset/dataset_loader.h"
#include "retidos/plugin/dataset.h"

namespace retidos::host {

namespace {

// Both the loop bound in BuildMovement and the divisor of the per-row and per-value figures, so
// those stay right when it changes.
constexpr int kRows = 1'000'000;

// The order is a contract with BuildMovement, which writes by position: 13 fixed columns come
// first, at 0 to 12, then seven taxes of three columns each, 13 + 7 * 3 = 34.
std::vector<TFieldDef> MovementFields() {
  std::vector<TFieldDef> fields = {{"CODIGOESTAB", TFieldType::ftInteger, 0, false},
                                   {"CHAVELCTOFIS", TFieldType::ftInteger, 0, false},
                                   {"CODIGOPESSOA", TFieldType::ftInteger, 0, false},
                                   {"NOMEPESSOA", TFieldType::ftString, 100, false},
                                   {"INSCRFEDERAL", TFieldType::ftString, 20, false},
                                   {"INSCRESTAD", TFieldType::ftString, 20, false},
                                   {"TIPOINSCR", TFieldType::ftInteger, 0, false},
                                   {"SIGLAESTADO", TFieldType::ftString, 30, false},
                                   {"NUMERONF", TFieldType::ftInteger, 0, false},
                                   {"ESPECIENF", TFieldType::ftString, 30, false},
                                   {"SERIENF", TFieldType::ftString, 30, false},
                                   {"DATALCTO", TFieldType::ftDate, 0, false},
                                   {"VALORCONTABIL", TFieldType::ftFloat, 0, false}};
  // Tax number t starts at column 13 + 3 * t: INSS takes 13 to 15 and CSLL 31 to 33. Changing
  // either list changes the positions that BuildMovement has to fill.
  for (const char* tax : {"INSS", "IRPJ", "IRRF", "ISSQN", "PIS", "COFINS", "CSLL"}) {
    for (const char* stem : {"BASECALCULO", "ALIQ", "VALOR"}) {
      fields.push_back({std::string(stem) + tax, TFieldType::ftFloat, 0, false});
    }
  }
  return fields;
}

// Text of 10 to 30 characters.
std::string Text(std::mt19937& random, char letter) {
  // 10 to 30 letters and then a number of one to three digits. One letter gives at most 21 * 1000
  // different texts, so a column of a million rows repeats its values many times.
  return std::string(10 + random() % 21, letter) + std::to_string(random() % 1000);
}

// Deterministic rows spread over the given number of establishments; each tax is present on
// about one row in three.
std::unique_ptr<TzClientDataSet> BuildMovement(int establishments) {
  // The fixed seed makes the rows the same from run to run for one number of establishments, so
  // that timings can be compared.
  std::mt19937 random(20240229);
  auto dataset = std::make_unique<TzClientDataSet>();
  DataSetLoader loader(*dataset, MovementFields());
  loader.Reserve(kRows);
  for (int row = 0; row < kRows; ++row) {
    const int person = static_cast<int>(random() % 20000);
    // Ids run from 1 to establishments, the same range that BM_EstablishmentTaxFilter walks. The
    // count must be at least 1, because the modulo divides by it.
    loader.SetInteger(0, 1 + static_cast<int>(random() % static_cast<unsigned>(establishments)));
    // The row number makes this key unique, so an index that starts with CODIGOESTAB;CHAVELCTOFIS
    // never has to settle a tie with a later field.
    loader.SetInteger(1, row);
    loader.SetInteger(2, person);
    loader.SetText(3, Text(random, 'N'));
    loader.SetText(4, Text(random, '1'));
    loader.SetText(5, Text(random, '2'));
    // Derived from the person, so that one person has the same value in every row.
    loader.SetInteger(6, person % 4);
    loader.SetText(7, Text(random, 'S'));
    loader.SetInteger(8, static_cast<int>(random() % 100000));
    loader.SetText(9, Text(random, 'E'));
    loader.SetText(10, Text(random, 'R'));
    // Whole day numbers from 45292 to 45657, with no time of day.
    loader.SetDateTime(11, 45292 + static_cast<double>(random() % 366));
    loader.SetFloat(12, static_cast<double>(random() % 1000000) / 100);
    for (int group = 0; group < 7; ++group) {
      // Drawn once for the tax, not for each column: an absent tax gets 0 in its base, rate and
      // value together, which is what the filter of BM_EstablishmentTaxFilter rejects. The zeros
      // are real values, not NULLs.
      const bool present = random() % 3 == 0;
      for (int i = 0; i < 3; ++i) {
        loader.SetFloat(13 + group * 3 + i,
                        present ? static_cast<double>(random() % 100000) / 100 : 0);
      }
    }
    loader.EndRow();
  }
  loader.Finish();
  return dataset;
}

// Builds the dataset on the first call for a number of establishments and keeps it until the
// program ends. Callers fetch it before their timed loop, so building is not measured. The
// benchmarks that ask for 200 share one object: each has to undo the index or filter it sets, or
// the next one starts from a different state.
TzClientDataSet& Movement(int establishments) {
  static std::map<int, std::unique_ptr<TzClientDataSet>> cache;
  auto& slot = cache[establishments];
  if (!slot) slot = BuildMovement(establishments);
  return *slot;
}

// Builds a dataset of its own instead of calling Movement, since a cached one would allocate
// nothing between the two readings. The heap figure adds the blocks mapped separately (hblkhd) to
// those in use (uordblks), because large arrays are usually mapped.
void BM_Memory(benchmark::State& state) {
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    auto dataset = BuildMovement(200);
    // The index and the filter are set before the second reading, so what they allocate counts in
    // the bytes per row.
    dataset->SetIndexFieldNames("CODIGOESTAB;CHAVELCTOFIS;CODIGOPESSOA");
    dataset->SetFilter("CODIGOESTAB >= 0");  // keeps every row: the view at its largest
    dataset->SetFiltered(true);
    const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
    state.counters["bytes_per_row"] = static_cast<double>(after - before) / kRows;
  }
}
// One iteration is enough: the result is the counter, which a further iteration would only
// overwrite.
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state, const char* names) {
  TzClientDataSet& dataset = Movement(200);
  for (auto _ : state) {
    state.PauseTiming();
    // Done with the clock stopped. Without it, every iteration after the first would ask for an
    // index that is already in place.
    dataset.SetIndexFieldNames("");  // rows back in arrival order
    state.ResumeTiming();
    dataset.SetIndexFieldNames(names);
  }
  // Leaves the shared dataset without an index for the benchmarks that follow.
  dataset.SetIndexFieldNames("");
}
// The first two fields decide the order here, as CHAVELCTOFIS is unique.
BENCHMARK_CAPTURE(BM_Sort, EstabKeyPerson, "CODIGOESTAB;CHAVELCTOFIS;CODIGOPESSOA")
    ->Unit(benchmark::kMillisecond);
// A list that mixes integers, a date and texts. 200 establishments times 20,000 persons are 4
// million pairs for a million rows, so few rows tie on the first two fields and need the later
// ones.
BENCHMARK_CAPTURE(BM_Sort, EstabPersonDateDocument,
                  "CODIGOESTAB;CODIGOPESSOA;DATALCTO;ESPECIENF;SERIENF;NUMERONF")
    ->Unit(benchmark::kMillisecond);

// The tax listing's walk: for every establishment, the INSS filter and a read of its columns.
void BM_EstablishmentTaxFilter(benchmark::State& state) {
  const int establishments = static_cast<int>(state.range(0));
  TzClientDataSet& dataset = Movement(establishments);
  dataset.SetIndexFieldNames("CODIGOESTAB;CHAVELCTOFIS;CODIGOPESSOA");
  // Looked up once, outside the loop, so that the walk times reading values and not finding fields
  // by name.
  TField& base = dataset.FieldByName("BASECALCULOINSS");
  TField& value = dataset.FieldByName("VALORINSS");
  for (auto _ : state) {
    double sum = 0;
    int64_t rows = 0;
    for (int estab = 1; estab <= establishments; ++estab) {
      // Each establishment gets a new filter text. About one row in three has INSS, so an
      // iteration visits some 333,000 rows whether they lie in 1, 50 or 500 establishments; what
      // grows with the argument is the number of filters set.
      dataset.SetFilter("CODIGOESTAB = " + std::to_string(estab) +
                        " and (BASECALCULOINSS <> 0 or ALIQINSS <> 0 or VALORINSS <> 0)");
      dataset.SetFiltered(true);
      for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        sum += base.AsFloat() + value.AsFloat();
        ++rows;
      }
      // Switched off before the text is cleared, so the dataset is left unfiltered for the next
      // establishment.
      dataset.SetFiltered(false);
      dataset.SetFilter("");
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(rows);
  }
}
BENCHMARK(BM_EstablishmentTaxFilter)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// Every column by position (texts and the date through AsString), or with argument 1 only the
// 27 numeric ones, to tell the cost of a value read from that of building strings.
void BM_ReadEveryColumn(benchmark::State& state) {
  TzClientDataSet& dataset = Movement(200);
  const bool numericOnly = state.range(0) == 1;
  std::vector<TField*> fields;
  // The columns are chosen before the timed loop, which then walks a plain list of pointers.
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    const TFieldType type = dataset.Fields(i).DataType();
    if (!numericOnly || type == TFieldType::ftFloat || type == TFieldType::ftInteger) {
      fields.push_back(&dataset.Fields(i));
    }
  }
  for (auto _ : state) {
    double sum = 0;
    size_t chars = 0;
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
      for (TField* field : fields) {
        switch (field->DataType()) {
          case TFieldType::ftFloat:
            sum += field->AsFloat();
            break;
          case TFieldType::ftInteger:
            sum += field->AsInteger();
            break;
          // The texts and the date end here, and their lengths are summed so that the strings are
          // used.
          default:
            chars += field->AsString().size();
        }
      }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(chars);
  }
  // An item is one value: an iteration counts 34 million with argument 0 and 27 million with
  // argument 1.
  state.SetItemsProcessed(state.iterations() * kRows * static_cast<int64_t>(fields.size()));
}
BENCHMARK(BM_ReadEveryColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The values, from 0.00 to 999999.99, are drawn beforehand so that only the formatting is timed.
// There are 4096 of them, a power of two, so the mask 4095 wraps the index; the two numbers have
// to change together.
void BM_FormatFloat(benchmark::State& state) {
  std::mt19937 random(1);
  std::vector<double> values(4096);
  for (double& v : values) v = static_cast<double>(random() % 100000000) / 100;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFloat("#,##0.00", values[i++ & 4095]));
  }
}
BENCHMARK(BM_FormatFloat);

}  // namespace

}  // namespace retidos::host

BENCHMARK_MAIN();
