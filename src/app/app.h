// The whole program on a given host: start-up, the main menu loop and End.
#pragma once

#include "host/host.h"

namespace norva {

// Runs NORVA in the current directory until End (or the start-up open
// error). Returns the process exit code: 0 after End, 1 when start-up
// refused to go on. Exceptions from the host (the end of a test script, a
// signal that ends the run) pass through.
int RunNorva(Host& host);

}  // namespace norva
