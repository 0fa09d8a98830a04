// The whole program on a given host: start-up, the main menu loop and End.
#pragma once

#include "host/host.h"

namespace norva {

// Runs NORVA in the current directory until End (or the start-up open
// error). Returns the process exit code (0). Exceptions from the host (the
// end of a test script) pass through.
int RunNorva(Host& host);

}  // namespace norva
