// The date-time value: calendar conversions, the short date format and text to date.
#include <string>

#include "host/rtl/calendar.h"
#include "retidos/plugin/rtl.h"

namespace calendar = retidos::host::calendar;

namespace {

// Reads a part of one to max_digits decimal digits; false for anything else.
bool ReadNumber(std::string_view part, size_t minDigits, size_t maxDigits, int& value) {
  if (part.size() < minDigits || part.size() > maxDigits) return false;
  // The value is built in place, so after a false return it may hold a partial number that callers
  // must ignore.
  value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Two-digit years: 00-49 are 2000-2049, 50-99 are 1950-1999.
bool ReadYear(std::string_view part, int& year) {
  // Exactly two or four digits are accepted: "24" gives 2024, "75" gives 1975, and "024" is
  // refused.
  if (part.size() == 2) {
    if (!ReadNumber(part, 2, 2, year)) return false;
    year += year < 50 ? 2000 : 1900;
    return true;
  }
  return ReadNumber(part, 4, 4, year);
}

}  // namespace

// Leaves value alone when the date is impossible. 31/03/2024 gives 45382.
bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (!calendar::IsValidDate(year, month, day)) return false;
  value = static_cast<TDateTime>(calendar::DayNumber(year, month, day));
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value = 0;
  if (!TryEncodeDate(year, month, day, value)) {
    throw Exception("Data inválida: dia " + std::to_string(day) + ", mês " + std::to_string(month) +
                    ", ano " + std::to_string(year) + ".");
  }
  return value;
}

// The time of day is dropped, though a time that rounds up to midnight at millisecond precision
// moves to the next day. For a non-finite or far out-of-range value, Split returns an empty date
// and all three outputs are 0.
void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  const calendar::CivilDate date = calendar::Split(value).Date;
  year = date.Year;
  month = date.Month;
  day = date.Day;
}

// Accepts one or two digits for day and month, with no blanks and no time after the year. A third
// slash ends up in the year part, where it fails as a non-digit. The output is written only on
// success.
bool TryStrToDate(std::string_view text, TDateTime& value) {
  const size_t first = text.find('/');
  if (first == std::string_view::npos) return false;
  const size_t second = text.find('/', first + 1);
  if (second == std::string_view::npos) return false;
  int a = 0;
  int b = 0;
  int year = 0;
  if (!ReadNumber(text.substr(0, first), 1, 2, a) ||
      !ReadNumber(text.substr(first + 1, second - first - 1), 1, 2, b) ||
      !ReadYear(text.substr(second + 1), year)) {
    return false;
  }
  // The first two numbers are swapped by locale: "31/3/24" is 31 March 2024 in pt_BR, while in
  // en_US it asks for month 31 and fails.
  const bool dayFirst = GetLocale() == TLocale::ptBR;
  return TryEncodeDate(year, dayFirst ? b : a, dayFirst ? a : b, value);
}

TDateTime StrToDateDef(std::string_view text, TDateTime def) {
  TDateTime value = 0;
  return TryStrToDate(text, value) ? value : def;
}

// A value that Split cannot place in the calendar prints as "00/00/0000".
std::string DateToStr(TDateTime value) {
  char buffer[10];
  const int length = calendar::WriteShortDate(calendar::Split(value).Date, buffer);
  return std::string(buffer, static_cast<size_t>(length));
}

std::string DateTimeToStr(TDateTime value) {
  const calendar::CivilDateTime parts = calendar::Split(value);
  // Ten characters of date, a blank and eight of time; the length is passed on explicitly, so no
  // terminator is needed.
  char buffer[19];
  int length = calendar::WriteShortDate(parts.Date, buffer);
  // Any nonzero millisecond counts as a time, so 400 ms after midnight prints "00:00:00" instead
  // of being left out.
  if (parts.HasTime) {
    buffer[length] = ' ';
    calendar::WriteTime(parts, buffer + length + 1);
    length += 9;
  }
  return std::string(buffer, static_cast<size_t>(length));
}
