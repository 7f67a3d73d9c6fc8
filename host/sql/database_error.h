// What the user reads when a database fails: what was being done, on which database, then the
// database's own text: "Não foi possível ler o banco de dados vendas.db: database is locked."
#pragma once

#include <chrono>
#include <string>

namespace retidos::host {

enum class DatabaseWork { Open, Read, Write };

// Raises DatabaseError. database is the file as the user named it, or a server's public
// description; text is the database's own, unchanged.
[[noreturn]] void RaiseDatabaseError(DatabaseWork work, const std::string& database,
                                     const std::string& text);

// Raises DatabaseError: another program (another import) held the database for writing longer
// than the limit.
[[noreturn]] void RaiseWriterBusy(const std::string& database, std::chrono::milliseconds limit);

}  // namespace retidos::host
