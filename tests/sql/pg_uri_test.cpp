// What of a PostgreSQL URI may be shown: its public description, built from the parts libpq reads.
#include <gtest/gtest.h>

#include "host/rtl.h"
#include "host_command/pg_uri.h"

namespace {

struct UriCase {
  const char* Name;
  const char* Uri;
  const char* Shown;
};

class PgUriTest : public testing::TestWithParam<UriCase> {};

TEST_P(PgUriTest, ShowsUserHostPortAndDatabaseOnly) {
  EXPECT_EQ(PgUri(GetParam().Uri).Public(), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Uris, PgUriTest,
    testing::Values(
        UriCase{"UserAndPassword", "postgresql://ana:s3gr3d0@db.local:5432/livros",
                "postgresql://ana@db.local:5432/livros"},
        UriCase{"NoPassword", "postgresql://ana@db.local/livros",
                "postgresql://ana@db.local/livros"},
        UriCase{"NoUser", "postgres://db.local/livros", "postgresql://db.local/livros"},
        UriCase{"EncodedPassword", "postgresql://ana:p%40ss@h/d", "postgresql://ana@h/d"},
        UriCase{"QueryPassword", "postgresql://h/d?user=ana&password=s3gr3d0&sslmode=disable",
                "postgresql://ana@h/d"},
        UriCase{"OnlyQueryPassword", "postgresql://h/d?password=s3gr3d0", "postgresql://h/d"},
        UriCase{"QueryPort", "postgresql://h/d?port=6543&options=-csearch_path%3Dx",
                "postgresql://h:6543/d"},
        UriCase{"PasswordEqualToUser", "postgresql://p:p@127.0.0.1:5432/p",
                "postgresql://p@127.0.0.1:5432/p"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PgUriErrorTest, AnUnreadableUriIsRefusedWithoutItsUserInformation) {
  try {
    PgUri("postgresql://ana:s3gr3d0@h/d?nada=1");
    FAIL() << "URI accepted";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.Message(), "URI de banco de dados inválida: postgresql://h/d.");
  }
}

}  // namespace
