/*
 * Checks the row order that SetIndexFieldNames gives, for rows already loaded, loaded later or
 * posted one at a time. Names are separated by semicolons, and a later key decides only between
 * rows equal in the earlier ones. NULL sorts before any value, and rows equal in all keys keep
 * their arrival order. Most tests read the result as the walk of the ID column, which holds that
 * arrival order.
 */
#include <gtest/gtest.h>

#include "tests/dataset/dataset_fixture.h"

namespace retidos::host {

namespace {

const std::vector<TFieldDef> kFields = {
    {"ID", TFieldType::ftInteger, 0, false}, {"N", TFieldType::ftInteger, 0, false},
    {"F", TFieldType::ftFloat, 0, false},    {"S", TFieldType::ftString, 10, false},
    {"D", TFieldType::ftDate, 0, false},     {"T", TFieldType::ftDateTime, 0, false},
};

// ID is the arrival order.
const std::vector<TextRow> kRows = {
    {"1", "2", "1,5", "b", "02/01/2024", "02/01/2024"},
    {"2", nullptr, "-3", "a", "01/01/2024", nullptr},
    {"3", "2", "10", "B", "31/12/2023", "01/01/2024"},
    {"4", "-1", nullptr, "ab", nullptr, "03/01/2024"},
    {"5", "10", "1,5", nullptr, "02/01/2024", "01/01/2024"},
    {"6", nullptr, "2", "a", "01/01/2024", "02/01/2024"},
    {"7", "2", "-3", "é", "01/01/2024", "01/01/2024"},
};

struct SortCase {
  const char* Name;
  const char* Index;
  const char* Ids;
};

// Equal keys show the stability: N is 2 in rows 1, 3 and 7, which stay in that order. Compared as
// text, 10 would come before 2 and move row 5 ahead of them. Text goes by bytes, so "B" precedes
// "a" and "é" comes last. With "D;F;S", rows 1 and 5 share date and float, and the NULL text puts
// 5 first.
const SortCase kSortCases[] = {
    {"NoIndexKeepsArrival", "", "1,2,3,4,5,6,7"},
    {"IntegerNullFirstStable", "N", "2,6,4,1,3,7,5"},
    {"IntegerNumericNotText", "N;ID", "2,6,4,1,3,7,5"},
    {"FloatNullFirstThenValue", "F", "4,2,7,1,5,6,3"},
    {"TextByBytes", "S", "5,3,2,6,4,1,7"},
    {"DateChronological", "D", "4,3,2,6,7,1,5"},
    {"DateTimeNullFirst", "T", "2,3,5,7,1,6,4"},
    {"TwoKeys", "N;S", "2,6,4,3,1,7,5"},
    {"ThreeKeysMixedTypes", "D;F;S", "4,3,2,7,6,5,1"},
    {"NamesIgnoreCaseAndBlanks", " d ; f ;s", "4,3,2,7,6,5,1"},
};

class SortTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortTest, Orders) {
  auto dataset = MakeDataSet(kFields, kRows);
  dataset->SetIndexFieldNames(GetParam().Index);
  EXPECT_EQ(Walk(*dataset, "ID"), GetParam().Ids);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortTest, testing::ValuesIn(kSortCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct EdgeCase {
  const char* Name;
  const char* Index;
  const char* Ids;
};

// Values that the sort's compact key images cannot tell apart on their own.
const EdgeCase kEdgeCases[] = {
    {"TextSharingEightBytesThenSecondKey", "T;I", "2,1,3,4,5"},
    {"NullBeforeSmallestInteger", "I;F", "5,3,4,1,2"},
    {"MinusZeroEqualsZero", "F;T", "5,2,1,3,4"},
};

class SortEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(SortEdgeTest, Orders) {
  auto dataset = MakeDataSet({{"ID", TFieldType::ftInteger, 0, false},
                              {"T", TFieldType::ftString, 20, false},
                              {"I", TFieldType::ftInteger, 0, false},
                              {"F", TFieldType::ftFloat, 0, false}},
                             {{"1", "abcdefghZ", "9", "0"},
                              {"2", "abcdefghA", "9", "0"},
                              {"3", "abcdefghZ1", "-9223372036854775808", "-0"},
                              {"4", "abcdefghZ1", "-1", "-0"},
                              {"5", "b", nullptr, "-1"}});
  dataset->SetIndexFieldNames(GetParam().Index);
  EXPECT_EQ(Walk(*dataset, "ID"), GetParam().Ids);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortEdgeTest, testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The names are checked before anything changes: after the error, both the stored names and the
// order of the rows are those of the earlier call.
TEST(Sort, UnknownFieldRaisesAndKeepsOrder) {
  auto dataset = MakeDataSet(kFields, kRows);
  dataset->SetIndexFieldNames("N");
  EXPECT_EQ(MessageOf([&] { dataset->SetIndexFieldNames("N;Nada"); }),
            "Campo 'Nada' não encontrado.");
  EXPECT_EQ(dataset->IndexFieldNames(), "N");
  EXPECT_EQ(Walk(*dataset, "ID"), "2,6,4,1,3,7,5");
}

// The order is set while the dataset has no fields, and the later load resolves the name and sorts
// the rows.
TEST(Sort, OrderSetBeforeLoadAppliesOnLoad) {
  TzClientDataSet dataset;
  dataset.SetIndexFieldNames("S");
  LoadRows(dataset, kFields, kRows);
  EXPECT_EQ(Walk(dataset, "ID"), "5,3,2,6,4,1,7");
}

// Each posted row goes after the rows with the same key: a, then b,a, then b,a,c, then b,d,a,c,
// and finally e,b,d,a,c. The cursor follows the row to its sorted place, even when that is not the
// end.
TEST(Sort, PostedRowsJoinTheOrderAfterTheirEquals) {
  TzClientDataSet dataset;
  dataset.FieldDefs().Add("K", TFieldType::ftInteger);
  dataset.FieldDefs().Add("V", TFieldType::ftString, 5);
  dataset.CreateDataSet();
  dataset.SetIndexFieldNames("K");
  const std::pair<int, const char*> rows[] = {{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {0, "e"}};
  for (const auto& [key, value] : rows) {
    dataset.Append();
    dataset.FieldByName("K").SetAsInteger(key);
    dataset.FieldByName("V").SetAsString(value);
    dataset.Post();
    EXPECT_EQ(dataset.FieldByName("V").AsString(), value) << "the posted row is current";
  }
  EXPECT_EQ(Walk(dataset, "V"), "e,b,d,a,c");
}

}  // namespace

}  // namespace retidos::host
