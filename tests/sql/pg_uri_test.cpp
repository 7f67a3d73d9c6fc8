// What of a PostgreSQL URI may be shown: its public description, built from the parts libpq reads.
#include <gtest/gtest.h>

#include "retidos/command/pg_uri.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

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

struct RefusalCase {
  const char* Name;
  const char* Uri;
  const char* Start;  // of the refusal; empty: the URI is used
};

class UriRefusalTest : public testing::TestWithParam<RefusalCase> {};

// A refused URI is named by its scheme only, whichever part libpq would have misread.
TEST_P(UriRefusalTest, RefusesByTheSchemeOnly) {
  const std::string refusal = UriRefusal(GetParam().Uri);
  EXPECT_EQ(refusal.rfind(GetParam().Start, 0), 0u) << refusal;
  EXPECT_EQ(refusal.empty(), *GetParam().Start == '\0');
  EXPECT_EQ(refusal.find("s3gr"), std::string::npos) << refusal;
  if (!refusal.empty()) {
    EXPECT_THROW(PgUri{GetParam().Uri}, Exception);
  }
}

constexpr const char* kReserved = "URI de banco de dados inválida (postgresql://): o usuário ou";
constexpr const char* kUnreadable = "URI de banco de dados inválida (postgresql://): confira";

INSTANTIATE_TEST_SUITE_P(
    Uris, UriRefusalTest,
    testing::Values(RefusalCase{"Slash", "postgresql://ana:s3gr/d0@h:5432/d", kReserved},
                    RefusalCase{"At", "postgresql://ana:s3gr@d0@h/d", kReserved},
                    RefusalCase{"SecondColon", "postgresql://ana:s3gr:d0@h/d", kReserved},
                    RefusalCase{"Question", "postgresql://ana:s3gr?d0@h/d", kReserved},
                    RefusalCase{"Hash", "postgresql://ana:s3gr#d0@h/d", kReserved},
                    RefusalCase{"ShortScheme", "postgres://ana:s3gr/d0@h/d",
                                "URI de banco de dados inválida (postgres://)"},
                    RefusalCase{"UnknownOption", "postgresql://ana:s3gr3d0@h/d?nada=1",
                                kUnreadable},
                    RefusalCase{"BarePercent", "postgresql://ana:s3gr%zz@h/d", kUnreadable},
                    RefusalCase{"Encoded", "postgresql://ana:s3gr%2F%40%3A%3F%23%25@h/d", ""},
                    RefusalCase{"Space", "postgresql://ana:s3gr d0@h/d", ""},
                    RefusalCase{"NoUser", "postgresql://h:5432/d?sslmode=disable", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::host
