#include "app/exit_status.h"

#include <algorithm>
#include <iterator>

#include "retidos/command/errors.h"

namespace retidos::app {

namespace {

struct KindStatus {
  ErrorKind Kind;
  int Status;
};

// Wrong use and an output that cannot be written are the user's to correct before running
// again; the others are a run that failed.
constexpr KindStatus kStatuses[] = {
    {ErrorKind::Usage, 2},    {ErrorKind::InputData, 1}, {ErrorKind::Output, 2},
    {ErrorKind::Database, 1}, {ErrorKind::Internal, 1},
};

}  // namespace

int ExitStatusFor(ErrorKind kind) {
  return std::find_if(std::begin(kStatuses), std::end(kStatuses),
                      [kind](const KindStatus& row) { return row.Kind == kind; })
      ->Status;
}

ErrorKind KindOfCurrentError() {
  try {
    throw;
  } catch (const host::UsageError&) {
    return ErrorKind::Usage;
  } catch (const host::OutputError&) {
    return ErrorKind::Output;
  } catch (const host::DatabaseError&) {
    return ErrorKind::Database;
  } catch (const Exception&) {
    return ErrorKind::InputData;
  } catch (...) {
    return ErrorKind::Internal;
  }
}

}  // namespace retidos::app
