/*
 * Loads rows through DataSetLoader and checks what the dataset holds afterwards. A load sets the
 * columns of a row, closes it with EndRow and ends with Finish, which leaves the cursor on the
 * first row of the view. Sort order and filter belong to the dataset and survive a reload. The
 * failure tests show which errors keep the old rows and which leave the dataset empty.
 */
#include <gtest/gtest.h>

#include "tests/dataset/dataset_fixture.h"

namespace retidos::host {

namespace {

const std::vector<TFieldDef> kFields = {{"K", TFieldType::ftInteger, 0, false},
                                        {"V", TFieldType::ftString, 5, false},
                                        {"X", TFieldType::ftFloat, 0, false}};

TEST(Loader, RefreshKeepsOrderAndFilter) {
  auto dataset = MakeDataSet(kFields, {{"3", "a", "1"}, {"1", "b", "0"}, {"2", "c", "1"}});
  dataset->SetIndexFieldNames("K");
  dataset->SetFilter("X <> 0");
  dataset->SetFiltered(true);
  EXPECT_EQ(Walk(*dataset, "V"), "c,a");
  // The new rows replace the old ones. By K they run g, e, f, d, and the filter drops f because
  // its X is 0. The earlier Walk left the cursor at the end, so RecNo 1 shows that loading moves
  // it back.
  LoadRows(*dataset, kFields, {{"9", "d", "1"}, {"5", "e", "1"}, {"7", "f", "0"}, {"1", "g", "2"}});
  EXPECT_EQ(dataset->IndexFieldNames(), "K");
  EXPECT_TRUE(dataset->Filtered());
  EXPECT_EQ(dataset->RecNo(), 1);
  EXPECT_EQ(dataset->FieldByName("V").AsString(), "g");
  EXPECT_EQ(Walk(*dataset, "V"), "g,e,d");
}

TEST(Loader, UnsetColumnsAreNull) {
  TzClientDataSet dataset;
  DataSetLoader loader(dataset, kFields);
  loader.SetInteger(0, 1);
  loader.EndRow();
  // The second row never sets K, which must read as NULL and not repeat the 1 of the row before.
  loader.SetText(1, "x");
  loader.SetNull(1);
  loader.EndRow();
  loader.Finish();
  EXPECT_FALSE(dataset.Fields(0).IsNull());
  EXPECT_TRUE(dataset.Fields(1).IsNull());
  EXPECT_TRUE(dataset.Fields(2).IsNull());
  dataset.Next();
  EXPECT_TRUE(dataset.Fields(0).IsNull());
  EXPECT_TRUE(dataset.Fields(1).IsNull()) << "the later SetNull wins";
}

TEST(Loader, ValuesConvertToTheColumnType) {
  TzClientDataSet dataset;
  DataSetLoader loader(dataset, {{"I", TFieldType::ftInteger, 0, false},
                                 {"F", TFieldType::ftFloat, 0, false},
                                 {"S", TFieldType::ftString, 10, false},
                                 {"D", TFieldType::ftDate, 0, false}});
  // The setter need not match the column: 2.5 rounds to 3 in an integer column, 42 becomes text,
  // and the date column drops the .75 of a day.
  loader.SetFloat(0, 2.5);
  loader.SetInteger(1, 100);
  loader.SetInteger(2, 42);
  loader.SetDateTime(3, 45351.75);
  loader.EndRow();
  loader.Finish();
  EXPECT_EQ(dataset.Fields(0).AsInteger(), 3);
  EXPECT_EQ(dataset.Fields(1).AsFloat(), 100.0);
  EXPECT_EQ(dataset.Fields(2).AsString(), "42");
  EXPECT_EQ(dataset.Fields(3).AsDateTime(), 45351.0);
}

// Leaving the block destroys the loader without Finish. Both the row present before and the one
// just ended are gone, yet the dataset stays open.
TEST(Loader, AbandonedLoadLeavesTheDataSetEmptyAndOpen) {
  auto dataset = MakeDataSet(kFields, {{"1", "a", "1"}});
  {
    DataSetLoader loader(*dataset, kFields);
    loader.SetInteger(0, 2);
    loader.EndRow();
  }
  EXPECT_TRUE(dataset->Active());
  EXPECT_TRUE(dataset->IsEmpty());
  EXPECT_TRUE(dataset->Eof());
}

// Only the type of K differs. The constructor itself raises, before the existing row is discarded,
// so the count is still 1.
TEST(Loader, DifferentStructureRaises) {
  auto dataset = MakeDataSet(kFields, {{"1", "a", "1"}});
  const std::vector<TFieldDef> other = {{"K", TFieldType::ftString, 5, false},
                                        {"V", TFieldType::ftString, 5, false},
                                        {"X", TFieldType::ftFloat, 0, false}};
  EXPECT_EQ(MessageOf([&] { DataSetLoader loader(*dataset, other); }),
            "O resultado da consulta não tem os campos do conjunto de dados.");
  EXPECT_EQ(dataset->RecordCount(), 1);
}

TEST(Loader, UnknownIndexFieldRaisesAtFinish) {
  TzClientDataSet dataset;
  // Accepted here because the dataset has no fields yet to check the names against; the unknown
  // one raises during the load, which then leaves no rows.
  dataset.SetIndexFieldNames("K;NADA");
  EXPECT_EQ(MessageOf([&] {
              LoadRows(dataset, kFields, {{"1", "a", "1"}});
            }),
            "Campo 'NADA' não encontrado.");
  EXPECT_TRUE(dataset.IsEmpty());
}

}  // namespace

}  // namespace retidos::host
