// The small database of the fault sweeps: two companies with entries and exits, persons with
// registration numbers and tax codes, so that one run reaches every host operation.
#pragma once

#include "tests/plugin/fixture_db.h"

namespace retidos::app {

fixture::Banco SweepDatabase();

}  // namespace retidos::app
