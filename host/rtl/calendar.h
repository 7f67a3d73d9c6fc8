// Calendar arithmetic behind the date-time value: civil dates to day numbers and back, and the
// split of a date-time into its date and its time of day.
#pragma once

#include <cstdint>

#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace calendar {

struct CivilDate {
  int Year = 0;
  int Month = 0;
  int Day = 0;
};

// A date-time split at whole seconds (milliseconds are rounded, carrying into the date).
struct CivilDateTime {
  CivilDate Date;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  // Whether the value has a time of day at millisecond precision.
  bool HasTime = false;
};

bool IsValidDate(int year, int month, int day);
// Day number of a valid date, 0 being 30/12/1899.
int64_t DayNumber(int year, int month, int day);
// The civil date of a day number (any integer).
CivilDate DateOfDay(int64_t dayNumber);
CivilDateTime Split(TDateTime value);
// The fraction of a day that a time of day makes.
double TimeFraction(int hour, int minute, int second, int millisecond);

// Writes the last count decimal digits of the number's magnitude, zero-padded.
void WriteDigits(int number, int count, char* out);
// Writes "dd/mm/yyyy" (or "mm/dd/yyyy" in en_US) into out, which holds at least 10 characters;
// returns the count written.
int WriteShortDate(const CivilDate& date, char* out);
// Writes "hh:mm:ss" (8 characters).
void WriteTime(const CivilDateTime& value, char* out);

}  // namespace calendar

}  // namespace retidos::host
