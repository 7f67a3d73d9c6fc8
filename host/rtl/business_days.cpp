/*
 * Decides whether a date is a bank business day, from fixed holidays, holidays counted from
 * Easter, and weekends. BusinessDayOnOrBefore steps back through IsBusinessDay, which asks
 * IsBankHoliday, which in turn gets that year's Easter from EasterSunday. All of them work on
 * whole day numbers, so a time of day in the argument is dropped.
 */
#include "retidos/plugin/business_days.h"

#include <array>
#include <cmath>
#include <utility>

#include "host/rtl/calendar.h"

namespace calendar = retidos::host::calendar;

namespace {

// Day offsets from Easter Sunday of the movable holidays: Carnival Monday and Tuesday, Good
// Friday and Corpus Christi.
constexpr std::array<int, 4> kEasterOffsets{-48, -47, -2, 60};

// Month and day of the fixed holidays.
constexpr std::array<std::pair<int, int>, 9> kFixedHolidays{{
    {1, 1},
    {4, 21},
    {5, 1},
    {9, 7},
    {10, 12},
    {11, 2},
    {11, 15},
    {11, 20},
    {12, 25},
}};

int64_t WholeDay(TDateTime date) {
  return static_cast<int64_t>(std::floor(date));
}

// The anonymous Gregorian computus (Meeus/Jones/Butcher): month and day of Easter Sunday.
std::pair<int, int> EasterMonthDay(int year) {
  // For 2024, h is 4, l is 5 and m is 0, so the sum is 123: 123 / 31 gives month 3 and 123 % 31 +
  // 1 gives day 31, that is 31 March.
  const int a = year % 19;
  const int b = year / 100;
  const int c = year % 100;
  const int d = b / 4;
  const int e = b % 4;
  const int f = (b + 8) / 25;
  const int g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4;
  const int k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return {month, day};
}

}  // namespace

TDateTime EasterSunday(int year) {
  if (year < 1583 || year > 9999) {
    throw Exception("Ano fora do calendário gregoriano: " + IntToStr(year) + ".");
  }
  const auto [month, day] = EasterMonthDay(year);
  return EncodeDate(year, month, day);
}

bool IsBankHoliday(TDateTime date) {
  const int64_t day = WholeDay(date);
  const calendar::CivilDate civil = calendar::DateOfDay(day);
  for (const auto& [month, dayOfMonth] : kFixedHolidays) {
    if (civil.Month == month && civil.Day == dayOfMonth) return true;
  }
  // EasterSunday throws outside these years, so the check must come before the call; fixed
  // holidays were already matched for any year. One Easter is enough, since no offset leaves its
  // year.
  if (civil.Year < 1583 || civil.Year > 9999) return false;
  const int64_t easter = WholeDay(EasterSunday(civil.Year));
  for (const int offset : kEasterOffsets) {
    if (day == easter + offset) return true;
  }
  return false;
}

// Day 0 (30/12/1899) was a Saturday.
bool IsBusinessDay(TDateTime date) {
  // The second modulo keeps negative day numbers in 0 to 6: day -1 gives 6, a Friday.
  const int64_t weekday = ((WholeDay(date) % 7) + 7) % 7;  // 0 Saturday, 1 Sunday, ...
  return weekday >= 2 && !IsBankHoliday(date);
}

// From Easter Sunday 31/03/2024 it passes Saturday and Good Friday and returns Thursday
// 28/03/2024.
TDateTime BusinessDayOnOrBefore(TDateTime date) {
  TDateTime day = static_cast<TDateTime>(WholeDay(date));
  while (!IsBusinessDay(day)) day -= 1;
  return day;
}
