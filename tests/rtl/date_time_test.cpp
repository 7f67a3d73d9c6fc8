/*
 * Checks the conversions between text, calendar dates and TDateTime, a count of days from
 * 30/12/1899 with the time as a fraction of a day. Text goes both ways under a chosen locale,
 * which decides the order of day and month, while encoding and decoding work on numbers alone. The
 * tables run as parameterized tests, so each row is reported under its own name. Tests that depend
 * on a locale set it through LocaleGuard before converting anything.
 */
#include <gtest/gtest.h>

#include "retidos/plugin/rtl.h"
#include "tests/rtl/locale_guard.h"

namespace retidos::host {

namespace {

struct StrToDateCase {
  const char* Name;
  TLocale Locale;
  const char* Text;
  bool Valid;
  int Year, Month, Day;
};

// Two-digit years split at 50: 49 is read as 2049 and 50 as 1950. One-digit days and months pass,
// but blanks, signs, other separators and years of three digits are refused rather than mended.
// The last two rows show the same rule with the month first, where 31/12/2024 fails because there
// is no month 31.
const StrToDateCase kStrToDateCases[] = {
    {"FullDate", TLocale::ptBR, "31/12/2024", true, 2024, 12, 31},
    {"OneDigitDayAndMonth", TLocale::ptBR, "1/2/2024", true, 2024, 2, 1},
    {"TwoDigitYear49", TLocale::ptBR, "01/01/49", true, 2049, 1, 1},
    {"TwoDigitYear50", TLocale::ptBR, "01/01/50", true, 1950, 1, 1},
    {"TwoDigitYear00", TLocale::ptBR, "15/06/00", true, 2000, 6, 15},
    {"LeapDay", TLocale::ptBR, "29/02/2024", true, 2024, 2, 29},
    {"LeapDayOf2000", TLocale::ptBR, "29/02/2000", true, 2000, 2, 29},
    {"NoLeapDay", TLocale::ptBR, "29/02/2023", false, 0, 0, 0},
    {"NoLeapDayOf1900", TLocale::ptBR, "29/02/1900", false, 0, 0, 0},
    {"Day31InApril", TLocale::ptBR, "31/04/2024", false, 0, 0, 0},
    {"Month13", TLocale::ptBR, "01/13/2024", false, 0, 0, 0},
    {"DayZero", TLocale::ptBR, "00/01/2024", false, 0, 0, 0},
    {"ThreeDigitYear", TLocale::ptBR, "01/01/024", false, 0, 0, 0},
    {"ThreeDigitDay", TLocale::ptBR, "001/01/2024", false, 0, 0, 0},
    {"Empty", TLocale::ptBR, "", false, 0, 0, 0},
    {"Blanks", TLocale::ptBR, "   ", false, 0, 0, 0},
    {"LeadingBlank", TLocale::ptBR, " 01/01/2024", false, 0, 0, 0},
    {"TrailingBlank", TLocale::ptBR, "01/01/2024 ", false, 0, 0, 0},
    {"Dashes", TLocale::ptBR, "01-01-2024", false, 0, 0, 0},
    {"TwoParts", TLocale::ptBR, "01/2024", false, 0, 0, 0},
    {"FourParts", TLocale::ptBR, "01/01/20/24", false, 0, 0, 0},
    {"Sign", TLocale::ptBR, "+1/01/2024", false, 0, 0, 0},
    {"EnglishMonthFirst", TLocale::enUS, "12/31/2024", true, 2024, 12, 31},
    {"EnglishDayAsMonth", TLocale::enUS, "31/12/2024", false, 0, 0, 0},
};

class StrToDateTest : public testing::TestWithParam<StrToDateCase> {};

TEST_P(StrToDateTest, Reads) {
  const StrToDateCase& c = GetParam();
  // Reading follows the current locale, so it is set before the first conversion. The guard puts
  // pt_BR back even when the ASSERT below ends the test early.
  LocaleGuard guard(c.Locale);
  // As a date, -1 is 29/12/1899, which no row expects, so a variable left unwritten cannot pass
  // for a date that was read.
  TDateTime value = -1;
  ASSERT_EQ(TryStrToDate(c.Text, value), c.Valid);
  // The variant with a default has to agree with the one above: the same date for valid text, the
  // default for the rest.
  EXPECT_EQ(StrToDateDef(c.Text, -1), c.Valid ? value : -1);
  if (c.Valid) {
    EXPECT_EQ(value, EncodeDate(c.Year, c.Month, c.Day));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToDateTest, testing::ValuesIn(kStrToDateCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct DateNumberCase {
  const char* Name;
  int Year, Month, Day;
  double Number;
};

// 1 January 1900 is 2, not 1, because the count starts at 30/12/1899. Earlier dates are negative,
// and the last two rows pin the ends of the range, years 1 and 9999.
const DateNumberCase kDateNumberCases[] = {
    {"Origin", 1899, 12, 30, 0},       {"DayAfter", 1899, 12, 31, 1},
    {"DayBefore", 1899, 12, 29, -1},   {"CenturyStart", 1900, 1, 1, 2},
    {"Millennium", 2000, 1, 1, 36526}, {"Recent", 2024, 2, 29, 45351},
    {"FirstYear", 1, 1, 1, -693593},   {"LastYear", 9999, 12, 31, 2958465},
};

class DateNumberTest : public testing::TestWithParam<DateNumberCase> {};

TEST_P(DateNumberTest, EncodesAndDecodes) {
  const DateNumberCase& c = GetParam();
  EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Number);
  // For the row DayBefore, -1 is decoded as -1.75 and must still give 29/12/1899. Rounding down
  // instead of cutting towards zero would make it -2, a day too early.
  int year = 0, month = 0, day = 0;
  // A time of day counts away from zero, so it never changes the date.
  DecodeDate(c.Number < 0 ? c.Number - 0.75 : c.Number + 0.75, year, month, day);
  EXPECT_EQ(year, c.Year);
  EXPECT_EQ(month, c.Month);
  EXPECT_EQ(day, c.Day);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateNumberTest, testing::ValuesIn(kDateNumberCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DateTime, EncodeDateRaisesOnImpossibleDate) {
  TDateTime value = 0;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, value));
  // Year 10000 lies one past the last year that can be encoded.
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, value));
  try {
    EncodeDate(2023, 2, 29);
    // Without this a call that raised nothing would let the test pass, as the check on the message
    // sits in the handler.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), "Data inválida: dia 29, mês 2, ano 2023.");
  }
}

struct DateTextCase {
  const char* Name;
  TLocale Locale;
  double Value;
  const char* Date;
  const char* DateTime;
};

// A value at midnight is written without its time. The value 45351.9999999999 is about nine
// microseconds short of the next day, so both texts must carry over to 01/03/2024; rounding only
// the time would leave the old date. In -1.25 the day is -1 and the quarter still counts forward,
// to 06:00.
const DateTextCase kDateTextCases[] = {
    {"Midnight", TLocale::ptBR, 45351, "29/02/2024", "29/02/2024"},
    {"Noon", TLocale::ptBR, 45351.5, "29/02/2024", "29/02/2024 12:00:00"},
    {"QuarterPastSix", TLocale::ptBR, 45351.25 + 1.0 / 86400, "29/02/2024", "29/02/2024 06:00:01"},
    {"RoundsUpToNextDay", TLocale::ptBR, 45351.9999999999, "01/03/2024", "01/03/2024"},
    {"English", TLocale::enUS, 45351.5, "02/29/2024", "02/29/2024 12:00:00"},
    {"BeforeOriginTimeAwayFromZero", TLocale::ptBR, -1.25, "29/12/1899", "29/12/1899 06:00:00"},
};

class DateTextTest : public testing::TestWithParam<DateTextCase> {};

TEST_P(DateTextTest, Formats) {
  const DateTextCase& c = GetParam();
  LocaleGuard guard(c.Locale);
  EXPECT_EQ(DateToStr(c.Value), c.Date);
  EXPECT_EQ(DateTimeToStr(c.Value), c.DateTime);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTextTest, testing::ValuesIn(kDateTextCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DateTime, LocaleDefaultsToBrazilian) {
  // Holds only while other tests in the same run put pt_BR back, as LocaleGuard does.
  EXPECT_EQ(GetLocale(), TLocale::ptBR);
}

}  // namespace

}  // namespace retidos::host
