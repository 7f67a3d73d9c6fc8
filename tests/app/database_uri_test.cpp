// Server URIs whose password holds reserved characters, through every command that takes --db:
// a URI that libpq would misread is refused before any connection, and no message, trace or file
// of the run holds any part of the password. And connection texts of every shape (the scheme in
// capitals, a password that libpq would read as the port, a libpq keyword string, another
// scheme), through the commands that read a database, none of which shows the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

struct PasswordCase {
  const char* Name;
  std::string Password;  // as written in the URI
  int Status;            // of every command
  std::string Message;   // what standard error starts with
};

constexpr const char* kReserved =
    "URI de banco de dados inválida (postgresql://): o usuário ou a senha tem um caractere "
    "reservado";
constexpr const char* kUnreadable = "URI de banco de dados inválida (postgresql://): confira";
constexpr const char* kRefused =
    "Não foi possível conectar ao banco de dados postgresql://retidos@127.0.0.1:1/fiscal: ";

// The password's pieces between its reserved characters, each of which must never show.
std::vector<std::string> Pieces(const std::string& password) {
  std::vector<std::string> pieces;
  std::string piece;
  for (const char c : password + '/') {
    if (std::string("/@:?#% ").find(c) == std::string::npos) {
      piece += c;
      continue;
    }
    if (piece.size() >= 3) pieces.push_back(piece);
    piece.clear();
  }
  return pieces;
}

class DatabaseUriTest : public testing::TestWithParam<PasswordCase> {};

TEST_P(DatabaseUriTest, NoCommandShowsAnyPartOfThePassword) {
  const PasswordCase& row = GetParam();
  const std::string db = "--db 'postgresql://retidos:" + row.Password + "@127.0.0.1:1/fiscal'";
  const std::vector<std::string> commands = {
      "run --quiet --trace t.jsonl --output r.pdf " + db,
      "check " + db,
      "init-db --demo " + db,
      "screen " + db,
      "demo --output d.pdf " + db,
      "serve --listen 127.0.0.1:0 " + db,
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    TempFolder folder;
    const CommandResult result = RunRetidos(folder, command);
    EXPECT_EQ(result.Status, row.Status);
    EXPECT_EQ(result.Err.rfind(row.Message, 0), 0u) << result.Err;
    std::string written = result.Out + result.Err;
    for (const std::string& file : folder.Files()) written += ReadFile(folder / file);
    for (const std::string& piece : Pieces(row.Password)) {
      EXPECT_EQ(written.find(piece), std::string::npos) << piece << " in: " << written;
    }
    EXPECT_FALSE(folder.Files().contains("r.pdf"));
  }
}

INSTANTIATE_TEST_SUITE_P(Passwords, DatabaseUriTest,
                         testing::Values(PasswordCase{"Slash", "Zq1/Wx9", 2, kReserved},
                                         PasswordCase{"At", "Zq1@Wx9", 2, kReserved},
                                         PasswordCase{"SlashAndAt", "Zq1/Wx9@Ty7", 2, kReserved},
                                         PasswordCase{"SecondColon", "Zq1:Wx9", 2, kReserved},
                                         PasswordCase{"Question", "Zq1?Wx9", 2, kReserved},
                                         PasswordCase{"Hash", "Zq1#Wx9", 2, kReserved},
                                         PasswordCase{"BarePercent", "Zq1%Wx9", 2, kUnreadable},
                                         PasswordCase{"Space", "Zq1 Wx9", 1, kRefused},
                                         PasswordCase{"Encoded", "Zq1%2FWx9%40Ty7", 1, kRefused}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct ShapeCase {
  const char* Name;
  std::string Database;  // the whole connection text, which holds the password kSecret
  int Status;            // of every command
  std::string Message;   // what standard error starts with
};

constexpr const char* kSecret = "Zq1Wx9Ty7";
constexpr const char* kPortNoNumber =
    "URI de banco de dados inválida (postgresql://): a porta não é um número";
constexpr const char* kNotFileNorUri =
    "O banco de dados informado não é um arquivo existente nem uma URI postgresql:// válida (o "
    "texto não é mostrado";

class ConnectionTextTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(ConnectionTextTest, NoCommandShowsThePassword) {
  const ShapeCase& row = GetParam();
  const TempFolder input;  // apart from the folder whose files are searched for the password
  const std::string stdinFile = input.Write("db.txt", row.Database + "\n");
  const std::string db = "--db '" + row.Database + "'";
  const std::vector<std::pair<std::string, std::string>> commands = {
      {"", "run --quiet --trace t.jsonl --output r.pdf " + db},
      {"", "check " + db},
      {"", "importar notas " + db},
      {"", "screen " + db},
      {"sh -c '\"$0\" \"$@\" < " + stdinFile + "'",
       "run --quiet --trace t.jsonl --output r.pdf --db-stdin"},
  };
  for (const auto& [launcher, command] : commands) {
    SCOPED_TRACE(command);
    TempFolder folder;
    std::filesystem::create_directory(folder / "notas");
    const CommandResult result = launcher.empty() ? RunRetidos(folder, command)
                                                  : RunRetidosThrough(launcher, folder, command);
    EXPECT_EQ(result.Status, row.Status);
    EXPECT_EQ(result.Err.rfind(row.Message, 0), 0u) << result.Err;
    std::string written = result.Out + result.Err;
    for (const std::string& file : folder.Files()) {
      if (file != "notas") written += ReadFile(folder / file);
    }
    EXPECT_EQ(written.find(kSecret), std::string::npos) << written;
    EXPECT_FALSE(folder.Files().contains("r.pdf"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ConnectionTextTest,
    testing::Values(
        ShapeCase{"SchemeInCapitals",
                  "POSTGRESQL://retidos:" + std::string(kSecret) + "@127.0.0.1:1/fiscal", 1,
                  kRefused},
        ShapeCase{"SchemeMixedCase",
                  "PostgreS://retidos:" + std::string(kSecret) + "@127.0.0.1:1/fiscal", 1,
                  kRefused},
        ShapeCase{"PasswordReadAsPort", "postgresql://retidos:" + std::string(kSecret), 2,
                  kPortNoNumber},
        ShapeCase{"PasswordOption",
                  "postgresql://retidos@127.0.0.1:1/fiscal?password=" + std::string(kSecret), 1,
                  kRefused},
        ShapeCase{"KeywordString",
                  "host=127.0.0.1 port=1 user=retidos password=" + std::string(kSecret) +
                      " dbname=fiscal",
                  2, kNotFileNorUri},
        ShapeCase{"OtherScheme", "mysql://retidos:" + std::string(kSecret) + "@127.0.0.1/fiscal", 2,
                  kNotFileNorUri},
        ShapeCase{"NoScheme", "retidos:" + std::string(kSecret) + "@127.0.0.1/fiscal", 2,
                  kNotFileNorUri}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::app
