// The rewrite of named parameters to positional markers, without a database.
#include <gtest/gtest.h>

#include "host/sql/named_parameters.h"

namespace retidos::host {

namespace {

struct RewriteCase {
  const char* Name;
  const char* Sql;
  const char* Postgres;
  int Count;
};

TEST(NamedParametersTest, RewritesNamesInOrderOfAppearance) {
  const RewriteCase cases[] = {
      {"none", "select 1", "select 1", 0},
      {"order_of_appearance",
       "where D between :pDataInicial and :pDataFinal and E = :pCodigoEmpresa",
       "where D between $1 and $2 and E = $3", 3},
      {"repeated_name_counts_twice", "a = :X or b = :X", "a = $1 or b = $2", 2},
      {"at_the_end", "E = :CodigoEmpresa", "E = $1", 1},
      {"underscore_and_digits", ":_a1,:b_2", "$1,$2", 2},
      {"cast_left_alone", "select :A::date, x::text", "select $1::date, x::text", 1},
      {"single_quotes", "select ':A', 'it''s :B', :C", "select ':A', 'it''s :B', $1", 1},
      {"double_quotes", "select \":A\" from t where :B", "select \":A\" from t where $1", 1},
      {"line_comment", "select 1 -- :A\n, :B", "select 1 -- :A\n, $1", 1},
      {"block_comment", "select /* :A */ :B /* :C", "select /* :A */ $1 /* :C", 1},
      {"colon_without_name", "select a :1, ': ", "select a :1, ': ", 0},
      {"unclosed_quote", "select ':A", "select ':A", 0},
  };
  for (const RewriteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const PositionalStatement postgres = ToPositional(c.Sql, '$');
    EXPECT_EQ(postgres.Text, c.Postgres);
    EXPECT_EQ(postgres.ParameterCount, c.Count);
  }
  EXPECT_EQ(ToPositional("a = :X or b = :Y", '?').Text, "a = ?1 or b = ?2");
}

}  // namespace

}  // namespace retidos::host
