// The report's printed texts read back as the values they show: amounts printed with the
// number pattern "#,##0.00" in the run's locale, whole numbers and short dates.
#pragma once

#include <string_view>

#include "retidos/plugin/rtl.h"

namespace retidos::host::printed_values {

// An amount as FormatFloat prints it in that locale ("-1.234.567,89" in pt_BR, "-1,234,567.89"
// in en_US): the Double nearest to the decimal number shown, so that printing it again with
// two decimals gives the same digits. Thousands separators may be absent. False for anything
// else, the empty text included.
bool ReadAmount(std::string_view text, TLocale locale, double& value);

// A whole number: an optional "-" and decimal digits (at most 15, so the Double is exact).
bool ReadWholeNumber(std::string_view text, double& value);

// A date in the short date format of the current locale, as a day number (0 is 30/12/1899,
// which spreadsheets also count from).
bool ReadDate(std::string_view text, double& value);

}  // namespace retidos::host::printed_values
