/*
 * Checks Easter, the bank holidays and the backward move of due dates against tables of dates
 * worked out beforehand. The rows hold a plain year, month and day, which Date turns into the
 * TDateTime the functions take. The subjects build on one another: Carnival, Good Friday and
 * Corpus Christi are counted from Easter, and a due date has to pass over those holidays as well
 * as weekends.
 */
#include "retidos/plugin/business_days.h"

#include <gtest/gtest.h>

#include <string>

namespace retidos::host {

namespace {

struct Day {
  int Year, Month, Day;
};

TDateTime Date(const Day& day) {
  return EncodeDate(day.Year, day.Month, day.Day);
}

struct EasterCase {
  int Year;
  Day Sunday;
};

// Known Easter dates, among them the earliest (22 March) and the latest (25 April) it can fall on.
const EasterCase kEasterCases[] = {
    {2000, {2000, 4, 23}}, {2008, {2008, 3, 23}}, {2024, {2024, 3, 31}}, {2025, {2025, 4, 20}},
    {2026, {2026, 4, 5}},  {2038, {2038, 4, 25}}, {2285, {2285, 3, 22}},
};

TEST(EasterSunday, FollowsTheGregorianComputus) {
  for (const EasterCase& c : kEasterCases) {
    EXPECT_EQ(EasterSunday(c.Year), Date(c.Sunday)) << c.Year;
  }
  // The Gregorian calendar began in October 1582, so that year's Easter still fell under the
  // Julian one and is refused with an exception.
  EXPECT_THROW(EasterSunday(1582), Exception);
}

struct HolidayCase {
  const char* Name;
  Day Date;
  bool Holiday;
};

// Movable days are counted from Easter, 5 April in 2026: Carnival Monday and Tuesday come 48 and
// 47 days before it, Corpus Christi 60 days after. The rows with false are neighbours of a holiday
// that must not count as one.
const HolidayCase kHolidayCases[] = {
    {"NewYear", {2026, 1, 1}, true},
    {"CarnivalMonday", {2026, 2, 16}, true},
    {"CarnivalTuesday", {2026, 2, 17}, true},
    {"AshWednesday", {2026, 2, 18}, false},
    {"GoodFriday", {2026, 4, 3}, true},
    {"EasterMonday", {2026, 4, 6}, false},
    {"Tiradentes", {2026, 4, 21}, true},
    {"Labour", {2026, 5, 1}, true},
    {"CorpusChristi", {2026, 6, 4}, true},
    {"Independence", {2026, 9, 7}, true},
    {"Aparecida", {2026, 10, 12}, true},
    {"AllSouls", {2026, 11, 2}, true},
    {"Republic", {2026, 11, 15}, true},
    {"BlackConsciousness", {2026, 11, 20}, true},
    {"Christmas", {2026, 12, 25}, true},
    {"ChristmasEve", {2026, 12, 24}, false},
    {"CarnivalOfALateEaster", {2038, 3, 8}, true},
};

TEST(BankHolidays, AreTheNationalOnes) {
  for (const HolidayCase& c : kHolidayCases) {
    EXPECT_EQ(IsBankHoliday(Date(c.Date)), c.Holiday) << c.Name;
  }
}

struct DueDateCase {
  const char* Name;
  Day Due;
  Day Moved;
};

// One step back is not enough in some rows: Tuesday 17 February 2026 passes Carnival Monday, then
// Sunday and Saturday, and ends on Friday 13.
const DueDateCase kDueDateCases[] = {
    {"Weekday", {2026, 8, 20}, {2026, 8, 20}},
    {"Saturday", {2026, 6, 20}, {2026, 6, 19}},
    {"Sunday", {2026, 9, 20}, {2026, 9, 18}},
    {"HolidayOnFriday", {2026, 11, 20}, {2026, 11, 19}},
    {"CarnivalMonday", {2023, 2, 20}, {2023, 2, 17}},
    {"CarnivalTuesdayBackToFriday", {2026, 2, 17}, {2026, 2, 13}},
    // Tiradentes on Monday, the weekend, then Good Friday.
    {"HolidaysAcrossAWeekend", {2025, 4, 21}, {2025, 4, 17}},
    {"NewYearAfterChristmas", {2027, 1, 1}, {2026, 12, 31}},
};

TEST(BusinessDayOnOrBefore, MovesBackOverWeekendsAndHolidays) {
  for (const DueDateCase& c : kDueDateCases) {
    const TDateTime moved = BusinessDayOnOrBefore(Date(c.Due));
    EXPECT_EQ(moved, Date(c.Moved)) << c.Name;
    // Ties the two functions together: the day the move ends on must itself count as a business
    // day.
    EXPECT_TRUE(IsBusinessDay(moved)) << c.Name;
  }
  // A time of day does not count.
  EXPECT_EQ(BusinessDayOnOrBefore(Date({2026, 9, 20}) + 0.75), Date({2026, 9, 18}));
}

}  // namespace

}  // namespace retidos::host
