// A column reads back every value as set, whatever its packed form: integers past 32 bits,
// reals kept only for the rows that have one, shared texts, the last row overwritten and the rows
// rearranged.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/dataset/column.h"

namespace retidos::host {

namespace {

using Value = std::variant<int64_t, double, std::string>;
using Cell = std::optional<Value>;  // nullopt: NULL

// A step: set row (Size() for a new row, Size() - 1 for the last one) to the cell.
struct Step {
  bool Overwrite;
  Cell Value;
};

struct ColumnCase {
  const char* Name;
  TFieldType Type;
  std::vector<Step> Steps;
};

void Set(Column& column, uint32_t row, const Cell& cell) {
  if (!cell) return column.SetNull(row);
  if (const auto* i = std::get_if<int64_t>(&*cell)) return column.SetInteger(row, *i);
  if (const auto* d = std::get_if<double>(&*cell)) return column.SetReal(row, *d);
  column.SetText(row, std::get<std::string>(*cell));
}

void ExpectCell(const Column& column, uint32_t row, const Cell& cell) {
  SCOPED_TRACE("row " + std::to_string(row));
  ASSERT_EQ(column.IsNull(row), !cell.has_value());
  switch (column.Kind()) {
    case Storage::kInteger:
      EXPECT_EQ(column.Integer(row), cell ? std::get<int64_t>(*cell) : 0);
      break;
    case Storage::kReal:
      EXPECT_EQ(column.Real(row), cell ? std::get<double>(*cell) : 0.0);
      break;
    case Storage::kText:
      EXPECT_EQ(column.Text(row), cell ? std::get<std::string>(*cell) : "");
      break;
    case Storage::kDay:
      break;
  }
}

// Many rows in a repeating pattern of NULLs and values, with overwrites of the last row.
std::vector<Step> Pattern(TFieldType type, int rows) {
  std::vector<Step> steps;
  for (int r = 0; r < rows; ++r) {
    const auto value = [&](int n) -> Value {
      if (type == TFieldType::ftInteger) return int64_t{n} * (r > rows / 2 ? 10000000000 : 1);
      if (type == TFieldType::ftFloat) return n + 0.25;
      return "Pessoa " + std::to_string(n % 37);
    };
    steps.push_back({false, r % 3 == 0 || r % 7 == 0 ? Cell{} : Cell{value(r)}});
    if (r % 11 == 0) steps.push_back({true, Cell{value(r + 1)}});
    if (r % 13 == 0) steps.push_back({true, Cell{}});
  }
  return steps;
}

// Reals with no NULL in the first rows, then NULLs among them.
std::vector<Step> LateNulls(int rows) {
  std::vector<Step> steps;
  for (int r = 0; r < rows; ++r) {
    Step step{false, std::nullopt};
    if (r <= 150 || r % 5 != 0) step.Value = r * 1.5;
    steps.push_back(step);
  }
  return steps;
}

class ColumnTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnTest, ReadsBackAsSetAndAfterRearranging) {
  Column column("C", GetParam().Type, false);
  std::vector<Cell> expected;
  for (const Step& step : GetParam().Steps) {
    if (!step.Overwrite) expected.emplace_back();
    const auto row = static_cast<uint32_t>(expected.size() - 1);
    Set(column, row, step.Value);
    expected.back() = step.Value;
  }
  column.Compact();
  ASSERT_EQ(column.Size(), expected.size());
  for (uint32_t row = 0; row < expected.size(); ++row) ExpectCell(column, row, expected[row]);
  std::vector<uint32_t> order;
  for (uint32_t row = column.Size(); row-- > 0;) order.push_back(row);
  column.Permute(order);
  for (uint32_t row = 0; row < order.size(); ++row) ExpectCell(column, row, expected[order[row]]);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ColumnTest,
    testing::Values(
        ColumnCase{"IntegersPast32Bits", TFieldType::ftInteger,
                   Pattern(TFieldType::ftInteger, 300)},
        ColumnCase{"RealsWithNulls", TFieldType::ftFloat, Pattern(TFieldType::ftFloat, 300)},
        ColumnCase{"SharedTexts", TFieldType::ftString, Pattern(TFieldType::ftString, 300)},
        ColumnCase{"RealsNullOnlyAtTheEnd",
                   TFieldType::ftFloat,
                   {{false, 1.5}, {false, 2.5}, {true, Cell{}}, {false, 3.5}, {true, 4.5}}},
        ColumnCase{"RealsNullOnlyAfterManyRows", TFieldType::ftFloat, LateNulls(400)},
        ColumnCase{"FirstRowNull", TFieldType::ftFloat, {{false, Cell{}}, {true, 7.0}}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::host
