// The command's small-file helpers: a whole file read back byte for byte, and bytes written as
// hexadecimal.
#include <gtest/gtest.h>

#include <string>

#include "retidos/command/file_contents.h"
#include "retidos/command/hex_text.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {

namespace {

TEST(ReadWholeFile, GivesEveryByteOrNothing) {
  const TempFolder folder;
  const std::string bytes("a\0b\r\n\xff", 6);
  EXPECT_EQ(ReadWholeFile(folder.Write("f.bin", bytes)), bytes);
  EXPECT_EQ(ReadWholeFile(folder.Write("empty", "")), std::string());
  EXPECT_EQ(ReadWholeFile((folder / "missing").string()), std::nullopt);
}

TEST(LowerHex, WritesTwoDigitsPerByte) {
  EXPECT_EQ(LowerHex(""), "");
  EXPECT_EQ(LowerHex(std::string("\x00\x0f\xa0\xff", 4)), "000fa0ff");
}

}  // namespace

}  // namespace retidos::host
