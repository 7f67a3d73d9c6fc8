/*
 * Checks the small text helpers: reading an integer with a default, trimming, comparing and
 * searching without regard to case, writing numbers in decimal and hexadecimal, and the message an
 * Exception carries. The integer table runs as a parameterized test; the others state their cases
 * directly. None of them depends on the locale set.
 */
#include <gtest/gtest.h>

#include "retidos/plugin/rtl.h"

namespace retidos::host {

namespace {

struct IntCase {
  const char* Name;
  const char* Text;
  int32_t Expected;  // with default -7
};

// The default -7 is the value of no valid row, so it can only mean that the text was refused.
// Numbers just past either end of 32 bits are refused, not wrapped or clamped.
const IntCase kIntCases[] = {
    {"Plain", "42", 42},
    {"PlusSign", "+5", 5},
    {"MinusSign", "-5", -5},
    {"LeadingBlank", " 5", -7},
    {"TrailingBlank", "5 ", -7},
    {"Empty", "", -7},
    {"SignOnly", "-", -7},
    {"DoubleSign", "+-5", -7},
    {"Decimal", "1.5", -7},
    {"Letters", "12a", -7},
    {"Max", "2147483647", 2147483647},
    {"AboveMax", "2147483648", -7},
    {"Min", "-2147483648", INT32_MIN},
    {"BelowMin", "-2147483649", -7},
    {"Huge", "99999999999999999999999", -7},
    {"LeadingZeros", "007", 7},
};

class StrToIntDefTest : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntDefTest, Reads) {
  EXPECT_EQ(StrToIntDef(GetParam().Text, -7), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntDefTest, testing::ValuesIn(kIntCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
  // The length is given because the text ends in a NUL, which a view built from the literal alone
  // would leave out.
  EXPECT_EQ(Trim(std::string_view("\t \x01 a b \r\n\0", 11)), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("ção "), "ção");
}

TEST(Text, SameTextFoldsAsciiOnly) {
  EXPECT_TRUE(SameText("CodigoEstab", "CODIGOESTAB"));
  EXPECT_FALSE(SameText("CODIGOESTAB", "CODIGOESTA"));
  // Bytes outside ASCII must match exactly, so accented letters that differ in case are different.
  EXPECT_FALSE(SameText("ção", "ÇÃO"));
}

TEST(Text, ContainsTextIgnoresCase) {
  EXPECT_TRUE(ContainsText("2;3;Inss", "INSS"));
  EXPECT_TRUE(ContainsText("abc", "ABC"));
  EXPECT_FALSE(ContainsText("abc", "abcd"));
  // An empty text is never contained, unlike in std::string::find, which finds it at once.
  EXPECT_FALSE(ContainsText("abc", ""));
}

TEST(Text, IntToHexUsesTwosComplement) {
  EXPECT_EQ(IntToHex(-1, 8), "FFFFFFFF");
  EXPECT_EQ(IntToHex(255, 8), "000000FF");
  // The second argument is a least width: zeros fill up to it, but longer numbers are not cut.
  EXPECT_EQ(IntToHex(0x1234ABCD, 2), "1234ABCD");
  EXPECT_EQ(IntToHex(INT32_MIN, 8), "80000000");
}

TEST(Text, IntToStr) {
  // The lowest 64-bit value is written as a subtraction because its digits without the sign do not
  // fit a signed literal.
  EXPECT_EQ(IntToStr(-9223372036854775807LL - 1), "-9223372036854775808");
  EXPECT_EQ(IntToStr(0), "0");
}

TEST(Text, ExceptionCarriesMessage) {
  const Exception e("Mensagem de erro.");
  EXPECT_STREQ(e.Message(), "Mensagem de erro.");
  EXPECT_STREQ(e.what(), "Mensagem de erro.");
}

}  // namespace

}  // namespace retidos::host
