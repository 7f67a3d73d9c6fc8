// What of a PostgreSQL URI may be shown.
#include <gtest/gtest.h>

#include "host_command/pg_uri.h"

namespace {

struct UriCase {
  const char* name;
  const char* uri;
  const char* shown;
};

TEST(PgUriTest, PasswordNeverShown) {
  const UriCase cases[] = {
      {"user_and_password", "postgresql://ana:s3gr3d0@db.local:5432/livros",
       "postgresql://ana@db.local:5432/livros"},
      {"no_password", "postgresql://ana@db.local/livros", "postgresql://ana@db.local/livros"},
      {"no_user", "postgres://db.local/livros", "postgres://db.local/livros"},
      {"encoded_password", "postgresql://ana:p%40ss@h/d", "postgresql://ana@h/d"},
      {"query_password", "postgresql://h/d?user=ana&password=s3gr3d0&sslmode=disable",
       "postgresql://h/d?user=ana&sslmode=disable"},
      {"only_query_password", "postgresql://h/d?password=s3gr3d0", "postgresql://h/d"},
  };
  for (const UriCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PgUri uri(c.uri);
    EXPECT_EQ(uri.Public(), c.shown);
    EXPECT_EQ(uri.Scrub(std::string("falhou: ") + c.uri), std::string("falhou: ") + c.shown);
  }
}

TEST(PgUriTest, ScrubRemovesThePasswordAsWrittenAndDecoded) {
  const PgUri uri("postgresql://ana:p%40ss@h/d");
  EXPECT_EQ(uri.Scrub("senha p@ss ou p%40ss recusada"), "senha *** ou *** recusada");
}

}  // namespace
