// Each kind of error exits with the status of its kind, whichever part of the host raised it;
// the command's own runs of each kind are in command_errors_test.cpp and full_disk_test.cpp.
#include "app/exit_status.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "retidos/command/cell_value.h"
#include "retidos/command/errors.h"
#include "retidos/command/report_run.h"

namespace retidos::app {

namespace {

// Raises one error of each sort and checks the two steps that turn it into an exit status:
// KindOfCurrentError classifies the exception being handled, and ExitStatusFor maps that kind to a
// number. Each row holds a function that throws, the kind expected and the status expected.
struct KindCase {
  const char* Name;
  std::function<void()> Raise;
  ErrorKind Kind;
  int Status;
};

class ExitStatusTest : public testing::TestWithParam<KindCase> {};

TEST_P(ExitStatusTest, StatusFollowsTheKindOfTheError) {
  const KindCase& row = GetParam();
  try {
    row.Raise();
    // FAIL records the failure and returns, so by default it does not reach the catch below.
    FAIL() << "nothing raised";
  } catch (...) {
    // The call takes no argument and reads the exception in flight, so it must stay inside the
    // handler.
    const ErrorKind kind = KindOfCurrentError();
    EXPECT_EQ(kind, row.Kind);
    EXPECT_EQ(ExitStatusFor(kind), row.Status);
  }
}

// InputData, Database and Internal all exit with 1, and Usage and Output with 2, so the status
// alone would not reveal a wrong kind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ExitStatusTest,
    testing::Values(
        KindCase{"Usage", [] { throw host::UsageError("u"); }, ErrorKind::Usage, 2},
        KindCase{"ScreenRefusal", [] { throw host::ScreenRefusal("s", "pX"); }, ErrorKind::Usage,
                 2},
        KindCase{"InputData", [] { throw host::InputDataError("i"); }, ErrorKind::InputData, 1},
        KindCase{"BadCell", [] { throw host::BadCellError(host::BadCell{}); }, ErrorKind::InputData,
                 1},
        KindCase{"PluginException", [] { throw Exception("p"); }, ErrorKind::InputData, 1},
        KindCase{"Output", [] { throw host::OutputError("o"); }, ErrorKind::Output, 2},
        KindCase{"OutputFolderMissing", [] { host::CheckOutputPath("nada-aqui/r.pdf"); },
                 ErrorKind::Output, 2},
        KindCase{"Database", [] { throw host::DatabaseError("d"); }, ErrorKind::Database, 1},
        KindCase{"Internal", [] { throw std::logic_error("l"); }, ErrorKind::Internal, 1},
        KindCase{"NotAnException", [] { throw 7; }, ErrorKind::Internal, 1}),
    [](const testing::TestParamInfo<KindCase>& info) { return info.param.Name; });

}  // namespace

}  // namespace retidos::app
