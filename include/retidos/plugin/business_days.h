// The business-day calendar of payment due dates: Monday to Friday except the national banking
// holidays, fixed (1 January, 21 April, 1 May, 7 September, 12 October, 2 November, 15 November,
// 20 November, 25 December) and movable with Easter (Carnival Monday and Tuesday, Good Friday,
// Corpus Christi). Dates are whole days of TDateTime; a time of day is ignored.
#pragma once

#include "retidos/plugin/export.h"
#include "retidos/plugin/rtl.h"

// Easter Sunday of the Gregorian year (1583 to 9999). Raises outside that range.
HOST_API TDateTime EasterSunday(int year);
// Whether the date is one of the holidays above (whatever its weekday).
HOST_API bool IsBankHoliday(TDateTime date);
// Whether the date is a weekday that is not a holiday.
HOST_API bool IsBusinessDay(TDateTime date);
// The date itself when it is a business day, else the closest business day before it: where a
// due date that falls on a weekend or holiday moves.
HOST_API TDateTime BusinessDayOnOrBefore(TDateTime date);
