#include "app/database.h"

#include <filesystem>

#include "app/demo_data.h"
#include "app/standard_tax_codes.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/command/pg_uri.h"
#include "retidos/command/schema.h"

namespace retidos::app {

namespace {

// A server URI that cannot be used is wrong use, refused before any connection; so is a text
// that is neither a file there nor a server URI but has a connection text's shape, which is
// never echoed (it may hold a password) nor taken for the name of a file to make.
void RefuseUnusableUri(const std::string& database) {
  if (host::IsServerUri(database)) {
    if (const std::string refusal = host::UriRefusal(database); !refusal.empty()) {
      throw host::UsageError(refusal);
    }
    return;
  }
  if (host::IsConnectionText(database) && !std::filesystem::exists(database)) {
    throw host::UsageError(
        "O banco de dados informado não é um arquivo existente nem uma URI postgresql:// "
        "válida (o texto não é mostrado, pois pode conter uma senha); use "
        "postgresql://usuário@servidor:porta/banco ou o caminho de um arquivo SQLite.");
  }
}

// A new SQLite file goes in a folder that is there: one that is not is said in our words (SQLite
// says only "unable to open database file"), as the database error it always was (status 1).
void RequireFolderOf(const std::string& database) {
  const std::filesystem::path folder = std::filesystem::path(database).parent_path();
  if (folder.empty()) return;
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return;
  const bool there = std::filesystem::exists(folder, error);
  const std::string shown = host::Echoed(folder.string());
  throw host::DatabaseError(
      "Não foi possível criar o banco de dados " + host::Echoed(database) + ": " +
      (there ? shown + " não é uma pasta." : "a pasta " + shown + " não existe."));
}

// The standard retention codes IMPOSTO lacks, in a transaction of their own; how many.
int WriteStandardTaxCodes(TzSQLConnection& connection) {
  connection.Begin();
  try {
    const int added = AddMissingTaxCodes(connection);
    connection.Commit();
    return added;
  } catch (...) {
    connection.Rollback();
    throw;
  }
}

}  // namespace

std::unique_ptr<TzSQLConnection> OpenExistingDatabase(const std::string& database) {
  RefuseUnusableUri(database);
  // Checked before connecting, so that a mistyped path is reported as wrong use; a URI is not a
  // path and skips the test.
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

void RequireReinfFields(TzSQLConnection& connection) {
  if (!host::HasReinfFields(connection)) {
    throw Exception("O banco de dados " + host::Echoed(connection.PublicText()) +
                    " não tem os campos da EFD-Reinf (atualize-o com retidos init-db "
                    "--atualizar).");
  }
}

std::string InitializeDatabase(const std::string& database, bool withDemo) {
  RefuseUnusableUri(database);
  const bool created = !host::IsServerUri(database) && !std::filesystem::exists(database);
  if (created) RequireFolderOf(database);
  try {
    const auto connection = host::OpenConnection(database, true);
    host::CreateSchema(*connection);
    WriteStandardTaxCodes(*connection);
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
  const int codes = WriteStandardTaxCodes(*connection);
  std::string done;
  const auto add = [&done](const std::string& part) { done += (done.empty() ? "" : "; ") + part; };
  if (upgrade.ColumnsWidened) add("NUMERONF de 64 bits e SERIENF de 5 caracteres");
  if (upgrade.ImportsTableAdded) add("tabela NFSEIMPORTADA criada");
  if (upgrade.ImportsColumnsAdded) add("NFSEIMPORTADA com NUMERONF e CODIGOPESSOA");
  if (!upgrade.ReinfFieldsAdded.empty()) {
    std::string fields;
    for (const std::string& field : upgrade.ReinfFieldsAdded) {
      fields += (fields.empty() ? "" : ", ") + field;
    }
    add("campos da EFD-Reinf criados: " + fields);
  }
  if (codes > 0) {
    add(std::to_string(codes) + (codes == 1 ? " código de retenção acrescentado em IMPOSTO"
                                            : " códigos de retenção acrescentados em IMPOSTO"));
  }
  return "Banco de dados atualizado: " + host::Echoed(connection->PublicText()) +
         (done.empty() ? " (já estava atualizado).\n" : " (" + done + ").\n");
}

}  // namespace retidos::app
