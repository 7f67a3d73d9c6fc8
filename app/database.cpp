#include "app/database.h"

#include <filesystem>

#include "app/demo_data.h"
#include "app/usage_error.h"
#include "host_command/schema.h"

std::unique_ptr<TzSQLConnection> OpenExistingDatabase(const std::string& database) {
  if (!IsServerUri(database) && !std::filesystem::exists(database)) {
    throw UsageError("Banco de dados não encontrado: " + database + ".");
  }
  return OpenConnection(database);
}

std::string InitializeDatabase(const std::string& database, bool withDemo) {
  const bool created = !IsServerUri(database) && !std::filesystem::exists(database);
  try {
    const auto connection = OpenConnection(database, true);
    CreateSchema(*connection);
    if (withDemo) WriteDemoData(*connection);
    return connection->PublicText();
  } catch (...) {
    std::error_code ignored;
    if (created) std::filesystem::remove(database, ignored);
    throw;
  }
}
