#include "host/rtl/calendar.h"

#include <cmath>

namespace retidos::host {

namespace calendar {

namespace {

// Day number of 1970-01-01 counted from 30/12/1899.
constexpr int64_t kUnixEpochDay = 25569;
constexpr int64_t kMillisecondsPerDay = 86'400'000;
// Beyond this many days a value is no calendar date of years 1 to 9999 (or near them).
constexpr double kMaxDays = 4.0e6;

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

// Years outside 1..9999 come only from values that are no real date; they print their last digits.
void WriteDigits(int number, int count, char* out) {
  unsigned value = static_cast<unsigned>(number < 0 ? -number : number);
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10U);
    value /= 10U;
  }
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

int64_t DayNumber(int year, int month, int day) {
  return DaysFromCivil(year, month, day) + kUnixEpochDay;
}

CivilDate DateOfDay(int64_t dayNumber) {
  const int64_t z = dayNumber - kUnixEpochDay + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

// The integral part is the date and the magnitude of the fraction the time, also for values
// before 30/12/1899 (-1.25 is 29/12/1899 06:00).
CivilDateTime Split(TDateTime value) {
  CivilDateTime result;
  if (!std::isfinite(value) || std::fabs(value) > kMaxDays) return result;
  int64_t days = static_cast<int64_t>(std::trunc(value));
  int64_t ms = std::llround(std::fabs(value - static_cast<double>(days)) *
                            static_cast<double>(kMillisecondsPerDay));
  if (ms >= kMillisecondsPerDay) {
    days += value < 0 ? -1 : 1;
    ms -= kMillisecondsPerDay;
  }
  result.Date = DateOfDay(days);
  result.HasTime = ms != 0;
  const int64_t seconds = ms / 1000;
  result.Hour = static_cast<int>(seconds / 3600);
  result.Minute = static_cast<int>(seconds / 60 % 60);
  result.Second = static_cast<int>(seconds % 60);
  return result;
}

double TimeFraction(int hour, int minute, int second, int millisecond) {
  const int64_t ms = ((hour * 60 + minute) * 60 + second) * int64_t{1000} + millisecond;
  return static_cast<double>(ms) / static_cast<double>(kMillisecondsPerDay);
}

int WriteShortDate(const CivilDate& date, char* out) {
  const bool dayFirst = GetLocale() == TLocale::ptBR;
  WriteDigits(dayFirst ? date.Day : date.Month, 2, out);
  out[2] = '/';
  WriteDigits(dayFirst ? date.Month : date.Day, 2, out + 3);
  out[5] = '/';
  WriteDigits(date.Year, 4, out + 6);
  return 10;
}

void WriteTime(const CivilDateTime& value, char* out) {
  WriteDigits(value.Hour, 2, out);
  out[2] = ':';
  WriteDigits(value.Minute, 2, out + 3);
  out[5] = ':';
  WriteDigits(value.Second, 2, out + 6);
}

}  // namespace calendar

}  // namespace retidos::host
