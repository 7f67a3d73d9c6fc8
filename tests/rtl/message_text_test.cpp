// How messages show what they echo on the terminal: control characters and bytes that are not
// valid UTF-8 escaped, valid text kept; a BLOB as SQL writes it.
#include "retidos/command/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace retidos::host {

namespace {

struct TerminalCase {
  const char* Name;
  std::string Message;
  std::string Shown;
};

class ForTerminalTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(ForTerminalTest, EscapesWhatIsNotPrintableText) {
  EXPECT_EQ(ForTerminal(GetParam().Message), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForTerminalTest,
    testing::Values(TerminalCase{"AccentsAndSymbolsKept", "ação € 𝄞", "ação € 𝄞"},
                    TerminalCase{"Escape", "a\x1b[2Jb", "a\\x1b[2Jb"},
                    TerminalCase{"C1Control", std::string("a\xc2\x9b") + "b", "a\\u009bb"},
                    TerminalCase{"Latin1Byte", "nota\xe7\xe3o.xml", "nota\\xe7\\xe3o.xml"},
                    TerminalCase{"StrayContinuation", "\x80x", "\\x80x"},
                    TerminalCase{"CutAtTheEnd", "a\xc3", "a\\xc3"},
                    TerminalCase{"Overlong", "\xc0\xaf", "\\xc0\\xaf"},
                    TerminalCase{"Surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
                    TerminalCase{"BeyondUnicode", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(EchoedBytes, WritesTheBytesAsABlobCutAfterAHundred) {
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "41";

  // The length is given because the zero byte would end a C string.
  EXPECT_EQ(EchoedBytes(std::string("\0\xff", 2)), "x'00FF'");
  EXPECT_EQ(EchoedBytes(""), "x''");
  // The cut counts bytes, not hex digits: 100 bytes make 200 digits, and the ellipsis stands after
  // the closing quote.
  EXPECT_EQ(EchoedBytes(std::string(150, 'A')), "x'" + hundred + "'…");
}

}  // namespace

}  // namespace retidos::host
