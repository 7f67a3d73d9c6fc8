// A plug-in built for another version of the host's interface is refused before it is called,
// with a message that names its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command_runner.h"

namespace retidos::app {

namespace {

TEST(PluginVersion, APlugInOfAnotherInterfaceVersionIsRefused) {
  TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --db demo.db --demo").Status, 0);
  const std::string plugin =
      std::string(RETIDOS_BINARY_DIR) + "/tests/app/libold_interface_plugin.so";
  const CommandResult result =
      RunRetidos(folder,
                 "run --db demo.db --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 "
                 "--output r.pdf --plugin " +
                     plugin);
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, "O plug-in " + plugin +
                            " foi feito para a versão 1 da interface do hospedeiro, e este "
                            "hospedeiro é da versão 3.\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "r.pdf"));
}

}  // namespace

}  // namespace retidos::app
