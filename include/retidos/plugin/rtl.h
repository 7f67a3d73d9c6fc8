// The host's run-time library as the plug-in sees it: the exception class, the locale, and the
// conversions and formats of text, numbers and dates.
//
// Strings are UTF-8. "Ignoring case" folds ASCII letters only. Trimming removes leading and
// trailing characters from U+0000 to U+0020.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "retidos/plugin/export.h"

// Root of the host's object hierarchy; senders of events are passed as TObject*.
class HOST_API TObject {
 public:
  virtual ~TObject();
};

// The general exception: carries a user-facing message, which the command shows alone on a line.
class HOST_API Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message);
  const char* Message() const noexcept { return what(); }
};

// A date-time: days since 30/12/1899 (that date is 0), the fraction being the time of day.
using TDateTime = double;

enum class TLocale { ptBR, enUS };

// The user's locale for dates and numbers. pt_BR unless set; nothing is taken from LANG.
HOST_API void SetLocale(TLocale locale);
HOST_API TLocale GetLocale();

// Text to date in the locale's short date order: day, month and year separated by "/", day and
// month of one or two digits, year of four digits or two (00-49 -> 20xx, 50-99 -> 19xx).
// Returns false for anything else, or for an impossible date.
HOST_API bool TryStrToDate(std::string_view text, TDateTime& value);
HOST_API TDateTime StrToDateDef(std::string_view text, TDateTime def);

// Text to whole number: optional sign and decimal digits, nothing else (no blanks), within the
// 32-bit range. Otherwise false / the default.
HOST_API bool TryStrToInt(std::string_view text, int32_t& value);
HOST_API int32_t StrToIntDef(std::string_view text, int32_t def);

// Number pattern. Only "#,##0.00" is supported (any other pattern raises): rounds to 15
// significant digits, then half away from zero to two decimals; thousands grouping with the
// locale's separators; a value that rounds to zero prints without sign. A value that is not a
// finite number (infinite, NaN) prints as "###", never as a figure.
HOST_API std::string FormatFloat(std::string_view pattern, double value);

// Short date format: pt_BR dd/mm/yyyy, en_US mm/dd/yyyy.
HOST_API std::string DateToStr(TDateTime value);
// The date, and when the value has a time of day, a blank and hh:mm:ss.
HOST_API std::string DateTimeToStr(TDateTime value);

// Calendar conversions. EncodeDate raises on an impossible date.
HOST_API bool TryEncodeDate(int year, int month, int day, TDateTime& value);
HOST_API TDateTime EncodeDate(int year, int month, int day);
HOST_API void DecodeDate(TDateTime value, int& year, int& month, int& day);

// Shortest text that reads back as the same Double, with the locale's decimal separator.
HOST_API std::string FloatToStr(double value);
HOST_API std::string IntToStr(int64_t value);
// Upper-case hexadecimal of the value's 32-bit two's-complement form, zero-padded to digits.
HOST_API std::string IntToHex(int32_t value, int digits);

HOST_API std::string Trim(std::string_view text);
HOST_API bool SameText(std::string_view a, std::string_view b);
// True when text contains sub, ignoring case.
HOST_API bool ContainsText(std::string_view text, std::string_view sub);
