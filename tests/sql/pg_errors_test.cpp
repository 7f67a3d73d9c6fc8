// libpq's texts on one line: the lines of a sentence joined, its sentences and its messages kept
// apart, so that a dropped connection reads as libpq wrote it.
#include "host/sql/postgres/pg_errors.h"

#include <gtest/gtest.h>

namespace retidos::host {

namespace {

struct LinesCase {
  const char* Name;
  const char* Text;
  const char* Line;
};

class OneLineTest : public testing::TestWithParam<LinesCase> {};

TEST_P(OneLineTest, KeepsSentencesAndMessagesApart) {
  EXPECT_EQ(postgres::OneLine(GetParam().Text), GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OneLineTest,
    testing::Values(
        LinesCase{"OneLine", "relation \"x\" does not exist", "relation \"x\" does not exist"},
        LinesCase{"Refused",
                  "connection to server at \"127.0.0.1\", port 1 failed: Connection refused\n"
                  "\tIs the server running on that host and accepting TCP/IP connections?\n",
                  "connection to server at \"127.0.0.1\", port 1 failed: Connection refused. Is "
                  "the server running on that host and accepting TCP/IP connections?"},
        LinesCase{"Closed",
                  "server closed the connection unexpectedly\n"
                  "\tThis probably means the server terminated abnormally\n"
                  "\tbefore or while processing the request.\n",
                  "server closed the connection unexpectedly. This probably means the server "
                  "terminated abnormally before or while processing the request."},
        LinesCase{"TwoMessages",
                  "FATAL:  terminating connection due to administrator command\n"
                  "server closed the connection unexpectedly\n"
                  "\tThis probably means the server terminated abnormally\n"
                  "\tbefore or while processing the request.\n",
                  "FATAL: terminating connection due to administrator command; server closed the "
                  "connection unexpectedly. This probably means the server terminated abnormally "
                  "before or while processing the request."},
        LinesCase{"EndedSentence", "no route.\nsecond try failed\n", "no route. second try failed"},
        LinesCase{"BlankLines", "\n  first \n\n\tsecond\n", "first second"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::host
