/*
 * Converts date-time values to ISO text and back, and Unix seconds to date-time values. Parsing
 * goes by fixed positions: ReadDate checks the first ten characters against the calendar, ReadTime
 * turns what follows the separator into a fraction of a day, and TryFromIso joins the two. The
 * calendar helpers do the day arithmetic, counting from 30/12/1899.
 */
#include "retidos/command/iso_date.h"

#include "host/rtl/calendar.h"

namespace retidos::host {

namespace {

// Reads exactly text.size() decimal digits.
bool ReadDigits(std::string_view text, int& value) {
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Callers pass at most four digits, so value cannot overflow.
    value = value * 10 + (c - '0');
  }
  return !text.empty();
}

bool ReadDate(std::string_view text, calendar::CivilDate& date) {
  // The size is tested first, which keeps the fixed indexes inside the text.
  return text.size() == 10 && text[4] == '-' && text[7] == '-' &&
         ReadDigits(text.substr(0, 4), date.Year) && ReadDigits(text.substr(5, 2), date.Month) &&
         ReadDigits(text.substr(8, 2), date.Day) &&
         calendar::IsValidDate(date.Year, date.Month, date.Day);
}

// "hh:mm:ss" with an optional ".fff…" (read to milliseconds); the fraction of the day.
bool ReadTime(std::string_view text, double& fraction) {
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (text.size() < 8 || text[2] != ':' || text[5] != ':' || !ReadDigits(text.substr(0, 2), hour) ||
      !ReadDigits(text.substr(3, 2), minute) || !ReadDigits(text.substr(6, 2), second) ||
      hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  int millisecond = 0;
  std::string_view rest = text.substr(8);
  if (!rest.empty()) {
    const std::string_view all = rest.substr(1);
    if (rest.front() != '.' || all.empty() ||
        all.find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    // Digits past the third are cut, not rounded: ".1239" gives 123, while ".5" reads as 5 and is
    // scaled to 500.
    const std::string_view fractionDigits = rest.substr(1, 3);
    ReadDigits(fractionDigits, millisecond);
    for (size_t i = fractionDigits.size(); i < 3; ++i) millisecond *= 10;
  }
  fraction = calendar::TimeFraction(hour, minute, second, millisecond);
  return true;
}

}  // namespace

std::string ToIso(TDateTime value) {
  const calendar::CivilDateTime parts = calendar::Split(value);
  char buffer[19];
  calendar::WriteDigits(parts.Date.Year, 4, buffer);
  buffer[4] = '-';
  calendar::WriteDigits(parts.Date.Month, 2, buffer + 5);
  buffer[7] = '-';
  calendar::WriteDigits(parts.Date.Day, 2, buffer + 8);
  // HasTime works in milliseconds, so half a second past midnight still prints " 00:00:00" after
  // the date.
  if (!parts.HasTime) return std::string(buffer, 10);
  buffer[10] = ' ';
  calendar::WriteTime(parts, buffer + 11);
  return std::string(buffer, 19);
}

// A false result leaves value untouched; ten characters alone mean midnight.
bool TryFromIso(std::string_view text, TDateTime& value) {
  calendar::CivilDate date;
  if (!ReadDate(text.substr(0, 10), date)) return false;
  double fraction = 0;
  if (text.size() > 10 &&
      ((text[10] != ' ' && text[10] != 'T') || !ReadTime(text.substr(11), fraction))) {
    return false;
  }
  // For "1899-12-29 06:00:00" day is -1 and fraction 0.25, which makes -1.25.
  const double day = static_cast<double>(calendar::DayNumber(date.Year, date.Month, date.Day));
  // Before 30/12/1899 the time is counted away from zero, as the date-time value defines it.
  value = day < 0 ? day - fraction : day + fraction;
  return true;
}

// 1970-01-01 is day 25569, so 43200 seconds give 25569.5; no time zone is applied.
TDateTime DateTimeOfUnixTime(std::time_t seconds) {
  constexpr double kSecondsPerDay = 86400;
  return static_cast<double>(calendar::DayNumber(1970, 1, 1)) +
         static_cast<double>(seconds) / kSecondsPerDay;
}

}  // namespace retidos::host
