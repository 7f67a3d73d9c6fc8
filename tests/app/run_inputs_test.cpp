// The run's inputs for a program that drives it: the database on standard input, and the
// progress as lines on a descriptor, with the same report and the same quiet standard error.
#include <gtest/gtest.h>

#include <cstdlib>

#include "command_runner.h"
#include "small_database.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

constexpr const char* kRun =
    "run --empresas 7 --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 --output ";

TEST(RunInputs, DatabaseOnStandardInputAndProgressLines) {
  TempFolder folder;
  MakeSmallDatabase(folder);
  const std::string command =
      "cd '" + folder.Path().string() +
      "' && echo small.db | SOURCE_DATE_EPOCH=1790000000 '" RETIDOS_BINARY_DIR "/retidos' " + kRun +
      "piped.pdf --db-stdin --progress-fd 3 3>progress.txt "
      ">out.txt 2>err.txt";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const CommandResult given = RunRetidos(folder, std::string(kRun) + "given.pdf --db small.db");
  ASSERT_EQ(given.Status, 0) << given.Err;

  EXPECT_EQ(ReadFile(folder / "piped.pdf"), ReadFile(folder / "given.pdf"));
  EXPECT_EQ(ReadFile(folder / "progress.txt"), "{\"ev\":\"progress\",\"i\":1,\"n\":1}\n");
  EXPECT_EQ(ReadFile(folder / "err.txt"), "");
  EXPECT_EQ(ReadFile(folder / "out.txt"), "Relatório gravado em piped.pdf (2 páginas).\n");
}

}  // namespace

}  // namespace retidos::app
