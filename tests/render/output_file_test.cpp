// A write that fails names the user's output, also when the file written is its temporary file:
// here a file size limit stands for a full disk.
#include "host/render/output_file.h"

#include <gtest/gtest.h>

#include <string>

#include "host/rtl/temporary_file.h"
#include "retidos/plugin/rtl.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {
namespace {

std::string FailureWriting(const std::string& path) {
  const FileSizeLimit limit(64 * 1024);
  try {
    OutputFile file(path);
    file.Write(std::string(size_t{4} << 20, 'x'));
    file.Close();
  } catch (const Exception& error) {
    return error.Message();
  }
  return "no failure";
}

struct WrittenFile {
  const char* Name;
  bool Temporary;  // the output's temporary file, not the output itself
};

class OutputFileTest : public testing::TestWithParam<WrittenFile> {};

TEST_P(OutputFileTest, AFailedWriteNamesTheOutput) {
  const TempFolder folder;
  const std::string output = (folder / "r.pdf").string();
  const TemporaryFile temporary(output);
  const std::string written = GetParam().Temporary ? temporary.Path() : output;
  EXPECT_EQ(FailureWriting(written), "Não foi possível gravar o arquivo de saída " + output +
                                         ": o arquivo passa do tamanho permitido.");
}

INSTANTIATE_TEST_SUITE_P(Files, OutputFileTest,
                         testing::Values(WrittenFile{"Output", false},
                                         WrittenFile{"Temporary", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace retidos::host
