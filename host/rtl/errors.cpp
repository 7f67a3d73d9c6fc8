#include "retidos/command/errors.h"

namespace retidos::host {

// Out of line, so that the host library holds the one type information of each kind.
UsageError::~UsageError() = default;
InputDataError::~InputDataError() = default;
OutputError::~OutputError() = default;
DatabaseError::~DatabaseError() = default;

}  // namespace retidos::host
