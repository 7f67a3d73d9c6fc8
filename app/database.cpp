#include "app/database.h"

#include <filesystem>

#include "app/demo_data.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/command/pg_uri.h"
#include "retidos/command/schema.h"

namespace retidos::app {

namespace {

// A server URI that cannot be used is wrong use, refused before any connection.
void RefuseUnusableUri(const std::string& database) {
  if (!host::IsServerUri(database)) return;
  if (const std::string refusal = host::UriRefusal(database); !refusal.empty()) {
    throw host::UsageError(refusal);
  }
}

}  // namespace

std::unique_ptr<TzSQLConnection> OpenExistingDatabase(const std::string& database) {
  RefuseUnusableUri(database);
  if (!host::IsServerUri(database) && !std::filesystem::exists(database)) {
    throw host::UsageError("Banco de dados não encontrado: " + host::Echoed(database) + ".");
  }
  std::unique_ptr<TzSQLConnection> connection = host::OpenConnection(database);
  if (!connection->HasTables()) {
    throw Exception("O banco de dados " + host::Echoed(connection->PublicText()) +
                    " não tem as tabelas do relatório (crie-as com retidos init-db).");
  }
  return connection;
}

std::string InitializeDatabase(const std::string& database, bool withDemo) {
  RefuseUnusableUri(database);
  const bool created = !host::IsServerUri(database) && !std::filesystem::exists(database);
  try {
    const auto connection = host::OpenConnection(database, true);
    host::CreateSchema(*connection);
    // In WAL mode a run's snapshot does not keep writers from committing meanwhile.
    if (!host::IsServerUri(database)) connection->ExecuteScript("pragma journal_mode = wal");
    if (withDemo) WriteDemoData(*connection);
    return connection->PublicText();
  } catch (...) {
    std::error_code ignored;
    if (created) std::filesystem::remove(database, ignored);
    throw;
  }
}

std::string UpgradeDatabase(const std::string& database) {
  const auto connection = OpenExistingDatabase(database);
  const host::SchemaUpgrade upgrade = host::UpgradeSchema(*connection, host::IsServerUri(database));
  std::string done;
  const auto add = [&done](const std::string& part) { done += (done.empty() ? "" : "; ") + part; };
  if (upgrade.ColumnsWidened) add("NUMERONF de 64 bits e SERIENF de 5 caracteres");
  if (upgrade.ImportsTableAdded) add("tabela NFSEIMPORTADA criada");
  if (!upgrade.ReinfFieldsAdded.empty()) {
    std::string fields;
    for (const std::string& field : upgrade.ReinfFieldsAdded) {
      fields += (fields.empty() ? "" : ", ") + field;
    }
    add("campos da EFD-Reinf criados: " + fields);
  }
  return "Banco de dados atualizado: " + host::Echoed(connection->PublicText()) +
         (done.empty() ? " (já estava atualizado).\n" : " (" + done + ").\n");
}

}  // namespace retidos::app
