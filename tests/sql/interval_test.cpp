// The interval builder: the conditions it writes, and the texts it refuses before any SQL.
#include <gtest/gtest.h>

#include "retidos/plugin/data_services.h"

namespace retidos::host {

namespace {

std::string Interval(const std::string& text, std::vector<std::string> columns = {"CODIGOESTAB"}) {
  return FilterInterval(columns, text, TzpqTypeInclusionExV::Of(TzpqTypeInclusionEx::tieInclusao),
                        0, true, 1);
}

struct ValidCase {
  const char* Name;
  const char* Text;
  const char* Condition;
};

TEST(IntervalTest, WritesOnePiecePerItem) {
  const ValidCase cases[] = {
      {"empty", "", ""},
      {"blanks_only", "   ", ""},
      {"separators_only", " , ;; ", ""},
      {"one_code", "5", " and (CODIGOESTAB = 5)"},
      {"leading_zeros", "007", " and (CODIGOESTAB = 7)"},
      {"range", "1-3", " and (CODIGOESTAB between 1 and 3)"},
      {"range_of_one", "4-4", " and (CODIGOESTAB between 4 and 4)"},
      {"both_separators_and_blanks", " 1 , 3-5;\t9 ",
       " and (CODIGOESTAB = 1 or CODIGOESTAB between 3 and 5 or CODIGOESTAB = 9)"},
      {"empty_items_ignored", "2,,3;", " and (CODIGOESTAB = 2 or CODIGOESTAB = 3)"},
      {"largest_code", "9223372036854775807", " and (CODIGOESTAB = 9223372036854775807)"},
  };
  for (const ValidCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Interval(c.Text), c.Condition);
  }
}

TEST(IntervalTest, QualifiedColumnAndSeveralColumns) {
  EXPECT_EQ(Interval("5", {"P.CodigoPessoa"}), " and (P.CodigoPessoa = 5)");
  EXPECT_EQ(Interval("1-2", {"A", "B"}), " and (A between 1 and 2 or B between 1 and 2)");
}

TEST(IntervalTest, RefusesEverythingElse) {
  const char* const texts[] = {
      "1) or 1=1 --",
      "'; drop table ESTAB; --",
      "1-",
      "-1",
      "5-3",
      "1--2",
      "1-2-3",
      "abc",
      "1 2",
      "1 - 3",
      "+5",
      "1.5",
      "0x10",
      "9223372036854775808",
      "99999999999999999999999",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    try {
      Interval(text);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Seleção inválida: \"" + std::string(text) + "\".");
    }
  }
}

TEST(IntervalTest, RefusesANulByte) {
  const std::string text("1\0 or 1=1", 9);
  EXPECT_THROW(Interval(text), Exception);
}

}  // namespace

}  // namespace retidos::host
