/*
 * Checks how doubles become text in the locale in force: FormatFloat with two decimals and
 * grouping, FloatToStr with the shortest digits that read back as the same value. The locale is
 * shared state, so the table tests set it through LocaleGuard, which puts pt_BR back. The random
 * test sets none and expects pt_BR separators. It compares FormatFloat with Grouped, which works
 * on whole cents and so has no rounding of its own.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "retidos/plugin/rtl.h"
#include "tests/rtl/locale_guard.h"

namespace retidos::host {

namespace {

// A value, the locale it is written in, and the text expected.
struct FormatCase {
  const char* Name;
  TLocale Locale;
  double Value;
  const char* Expected;
};

// The value is taken to 15 significant digits before it is rounded to cents: 2.675 is stored
// slightly below the half, becomes 2.67500000000000 and gives 2,68. A result that needs more than
// 15 digits is shown as ###, even when rounding alone takes it there: 9999999999999.996 would
// become 10000000000000.00, which has 16. The minus sign is decided after rounding, so -0.004 has
// none.
const FormatCase kFormatCases[] = {
    {"HalfUpAtThirdDecimal", TLocale::ptBR, 0.125, "0,13"},
    {"BinaryBelowHalfRoundsUpAt15Digits", TLocale::ptBR, 2.675, "2,68"},
    {"Grouping", TLocale::ptBR, 1234.5, "1.234,50"},
    {"NegativeGrouped", TLocale::ptBR, -1234.56, "-1.234,56"},
    {"NegativeRoundingToZeroHasNoSign", TLocale::ptBR, -0.004, "0,00"},
    {"NegativeHalfAwayFromZero", TLocale::ptBR, -0.125, "-0,13"},
    {"Zero", TLocale::ptBR, 0.0, "0,00"},
    {"NegativeZero", TLocale::ptBR, -0.0, "0,00"},
    {"HalfCentRoundsUp", TLocale::ptBR, 0.005, "0,01"},
    {"BelowHalfCent", TLocale::ptBR, 0.00499, "0,00"},
    {"Tiny", TLocale::ptBR, 1e-300, "0,00"},
    {"CarryIntoNewDigit", TLocale::ptBR, 999999.995, "1.000.000,00"},
    {"Millions", TLocale::ptBR, 1234567.891, "1.234.567,89"},
    {"ThreeIntegerDigitsNoGroup", TLocale::ptBR, 999.99, "999,99"},
    {"LargestOfTheSchema", TLocale::ptBR, 9999999999999.99, "9.999.999.999.999,99"},
    {"LargestNegativeOfTheSchema", TLocale::enUS, -9999999999999.99, "-9,999,999,999,999.99"},
    {"SixteenDigitsAreNoValue", TLocale::ptBR, 1e13, "###"},
    {"RoundingPastFifteenDigitsIsNoValue", TLocale::ptBR, 9999999999999.996, "###"},
    {"FiveLargestOfTheSchemaAreNoValue", TLocale::ptBR,
     9999999999999.99 + 9999999999999.99 + 9999999999999.99 + 9999999999999.99 + 9999999999999.99,
     "###"},
    {"Large", TLocale::ptBR, 1e15, "###"},
    {"SeventeenDigitsRoundedTo15", TLocale::ptBR, 0.1 + 0.2, "0,30"},
    {"EnglishGrouping", TLocale::enUS, 1234.56, "1,234.56"},
    {"EnglishNegative", TLocale::enUS, -1234567.5, "-1,234,567.50"},
    {"EnglishZero", TLocale::enUS, -0.004, "0.00"},
    {"Infinity", TLocale::ptBR, std::numeric_limits<double>::infinity(), "###"},
    {"NegativeInfinity", TLocale::enUS, -std::numeric_limits<double>::infinity(), "###"},
    {"NotANumber", TLocale::ptBR, std::numeric_limits<double>::quiet_NaN(), "###"},
};

class FormatFloatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatTest, Formats) {
  const FormatCase& c = GetParam();
  // Must come before the call, which takes its separators from the locale.
  LocaleGuard guard(c.Locale);
  EXPECT_EQ(FormatFloat("#,##0.00", c.Value), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatTest, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// "1.234,56" for a count of cents, written without the code under test.
std::string Grouped(uint64_t cents) {
  const std::string digits = std::to_string(cents / 100);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes before a digit when the digits left are a multiple of three, except at the start:
    // 1234567 gets one before the 2 and one before the 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
    out.push_back(digits[i]);
  }
  out.push_back(',');
  // The tens of cents are written even when zero, so 123405 ends in ,05.
  out.push_back(static_cast<char>('0' + cents % 100 / 10));
  out.push_back(static_cast<char>('0' + cents % 10));
  return out;
}

// A decimal of at most 15 significant digits survives the trip through a Double: k / 100 prints
// k cents, and k / 1000 ending in 5 rounds half away from zero.
TEST(FormatFloat, DecimalsOfUpTo15DigitsRoundExactly) {
  // A fixed seed, so a failure comes back on the next run.
  std::mt19937_64 random(42);
  for (int i = 0; i < 20000; ++i) {
    // A power of two from 1 to 2^46 as the bound spreads the values over short and long numbers; k
    // stays below 2^46, at most 14 digits.
    const uint64_t scale = uint64_t{1} << (random() % 47);
    const uint64_t k = random() % scale;
    ASSERT_EQ(FormatFloat("#,##0.00", static_cast<double>(k) / 100), Grouped(k)) << k;
    const uint64_t half = (k % 100'000'000'000'000) * 10 + 5;
    // The last digit is a 5, so the cents go up by one: half 1235 stands for -1.235, and 123 + 1
    // cents give -1,24. The result is at least one cent, so the sign is right even for k = 0.
    std::string negative = Grouped(half / 10 + 1);
    negative.insert(negative.begin(), '-');
    ASSERT_EQ(FormatFloat("#,##0.00", -static_cast<double>(half) / 1000), negative) << half;
  }
}

TEST(FormatFloat, OtherPatternRaises) {
  try {
    FormatFloat("0.0", 1.0);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.Message(), "Formato numérico não suportado: \"0.0\".");
  }
}

// No grouping and no rounding to cents: 0.1 + 0.2 keeps its 17 digits here, where FormatFloat
// gives 0,30.
const FormatCase kFloatToStrCases[] = {
    {"Whole", TLocale::ptBR, 5.0, "5"},
    {"CommaSeparator", TLocale::ptBR, 1234.5, "1234,5"},
    {"DotSeparator", TLocale::enUS, 1234.5, "1234.5"},
    {"ShortestRoundTrip", TLocale::ptBR, 0.1 + 0.2, "0,30000000000000004"},
    {"Negative", TLocale::ptBR, -2.25, "-2,25"},
    {"NegativeZero", TLocale::ptBR, -0.0, "0"},
};

class FloatToStrTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FloatToStrTest, Converts) {
  const FormatCase& c = GetParam();
  LocaleGuard guard(c.Locale);
  EXPECT_EQ(FloatToStr(c.Value), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatToStrTest, testing::ValuesIn(kFloatToStrCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::host
