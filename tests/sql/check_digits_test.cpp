#include "retidos/command/check_digits.h"

#include <gtest/gtest.h>

namespace retidos::host {

namespace {

struct CheckDigitCase {
  const char* Name;
  bool Cnpj;
  const char* Digits;
  const char* Complete;
};

class CheckDigitTest : public testing::TestWithParam<CheckDigitCase> {};

TEST_P(CheckDigitTest, AddsBothDigits) {
  const CheckDigitCase& row = GetParam();
  EXPECT_EQ(row.Cnpj ? CompleteCnpj(row.Digits) : CompleteCpf(row.Digits), row.Complete);
}

// By the usual modulus 11 rule 112223330001 has a weighted sum of 102, which leaves 3 and gives 11
// - 3 = 8. The second sum includes that 8, comes to 120, leaves 10 and gives 1, hence 81.
INSTANTIATE_TEST_SUITE_P(
    Numbers, CheckDigitTest,
    testing::Values(CheckDigitCase{"CnpjHeadOffice", true, "112223330001", "11222333000181"},
                    CheckDigitCase{"CnpjZeroRoot", true, "000000000001", "00000000000191"},
                    CheckDigitCase{"CnpjBranch", true, "112223330002", "11222333000262"},
                    CheckDigitCase{"CnpjAlphanumeric", true, "12ABC34501DE", "12ABC34501DE35"},
                    CheckDigitCase{"Cpf", false, "111444777", "11144477735"},
                    CheckDigitCase{"CpfRemainderBelowTwo", false, "529982247", "52998224725"}),
    [](const testing::TestParamInfo<CheckDigitCase>& info) { return info.param.Name; });

struct ValidityCase {
  const char* Number;
  bool Valid;
};

// A registration's key is the same however the number is written, an alphanumeric CNPJ keeping
// its letters in upper case.
TEST(CheckDigits, ARegistrationsKeyIgnoresHowItIsWritten) {
  EXPECT_EQ(RegistrationKey("11.222.333/0001-81"), "11222333000181");
  EXPECT_EQ(RegistrationKey(" 11222333000181 "), "11222333000181");
  EXPECT_EQ(RegistrationKey("12.abc.345/01de-35"), "12ABC34501DE35");
  EXPECT_EQ(RegistrationKey("123.456.789-09"), "12345678909");
  EXPECT_EQ(RegistrationKey("--./"), "");
}

TEST(CheckDigits, TellsACnpjFromANumberThatIsNot) {
  // The first row names its type because the loop takes the list's element type from it. The
  // refused rows have a wrong or swapped check digit, small letters, a missing character or
  // punctuation: the number must come bare and in capitals.
  for (const ValidityCase& c : {ValidityCase{"11222333000181", true},
                                {"12ABC34501DE35", true},
                                {"11222333000182", false},
                                {"12ABC34501DE53", false},
                                {"12abc34501de35", false},
                                {"12ABC34501DE3", false},
                                {"12ABC-34501DE35", false}}) {
    EXPECT_EQ(IsValidCnpj(c.Number), c.Valid) << c.Number;
  }
}

TEST(CheckDigits, TellsACpfFromANumberThatIsNot) {
  // Length counts as much as the digits: one too few or one too many is refused, as are the usual
  // dots and dash.
  for (const ValidityCase& c : {ValidityCase{"11144477735", true},
                                {"52998224725", true},
                                {"11144477734", false},
                                {"1114447773", false},
                                {"111444777350", false},
                                {"111.444.777-35", false},
                                {"1114447773A", false}}) {
    EXPECT_EQ(IsValidCpf(c.Number), c.Valid) << c.Number;
  }
}

}  // namespace

}  // namespace retidos::host
