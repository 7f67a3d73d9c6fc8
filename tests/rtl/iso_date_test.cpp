/*
 * Checks the conversion between ISO text and TDateTime, a double that counts days, with the time
 * as the fraction of a day. Day 2 is 1900-01-01, which puts day 0 at 1899-12-30. A table drives
 * the reading of valid and refused texts; the other tests cover writing, a date before day 0 and
 * Unix seconds.
 */
#include "retidos/command/iso_date.h"

#include <gtest/gtest.h>

namespace retidos::host {

namespace {

struct FromIsoCase {
  const char* Name;
  const char* Text;
  bool Valid;
  double Expected;
};

// Noon adds 0.5 and 18:00 adds 0.75. The last digit of LongFraction is far below what a double
// near 45351 can hold, so it expects the same value as Fraction.
const FromIsoCase kFromIsoCases[] = {
    {"Date", "2024-02-29", true, 45351},
    {"DateTimeWithBlank", "2024-02-29 12:00:00", true, 45351.5},
    {"DateTimeWithT", "2024-02-29T18:00:00", true, 45351.75},
    {"Fraction", "2024-02-29 00:00:00.500", true, 45351 + 0.5 / 86400},
    {"LongFraction", "2024-02-29 00:00:00.5000000000001", true, 45351 + 0.5 / 86400},
    {"NoLeapDay", "2023-02-29", false, 0},
    {"Month13", "2024-13-01", false, 0},
    {"Hour24", "2024-01-01 24:00:00", false, 0},
    {"ShortYear", "24-01-01", false, 0},
    {"Slashes", "2024/01/01", false, 0},
    {"TrailingJunk", "2024-01-01x", false, 0},
    {"TimeWithoutSeconds", "2024-01-01 10:00", false, 0},
    {"EmptyFraction", "2024-01-01 10:00:00.", false, 0},
    {"Empty", "", false, 0},
};

class FromIsoTest : public testing::TestWithParam<FromIsoCase> {};

TEST_P(FromIsoTest, Reads) {
  const FromIsoCase& c = GetParam();
  TDateTime value = -1;
  ASSERT_EQ(TryFromIso(c.Text, value), c.Valid);
  // A refused text must leave the value as it was, here -1.
  EXPECT_DOUBLE_EQ(value, c.Valid ? c.Expected : -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FromIsoTest, testing::ValuesIn(kFromIsoCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(IsoDate, WritesDateAndTimeWhenPresent) {
  EXPECT_EQ(ToIso(45351), "2024-02-29");
  EXPECT_EQ(ToIso(45351.75), "2024-02-29 18:00:00");
  EXPECT_EQ(ToIso(2), "1900-01-01");
}

TEST(IsoDate, RoundTripsBeforeOrigin) {
  TDateTime value = 0;
  ASSERT_TRUE(TryFromIso("1899-12-29 06:00:00", value));
  // Before day 0 the time moves away from zero: day -1 and a quarter give -1.25, not -0.75.
  EXPECT_DOUBLE_EQ(value, -1.25);
  EXPECT_EQ(ToIso(value), "1899-12-29 06:00:00");
}

// A moment in seconds since 1970 (UTC) is the date-time of that day and time.
TEST(IsoDate, UnixTimeIsTheDateTimeOfThatMoment) {
  EXPECT_EQ(ToIso(DateTimeOfUnixTime(0)), "1970-01-01");
  // 20717 whole days and 51200 seconds, which is 14:13:20.
  EXPECT_EQ(ToIso(DateTimeOfUnixTime(1790000000)), "2026-09-21 14:13:20");
  EXPECT_EQ(ToIso(DateTimeOfUnixTime(-86400)), "1969-12-31");
}

}  // namespace

}  // namespace retidos::host
