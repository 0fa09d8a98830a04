/*
 * Runs the menu only when start-up succeeds, but releases tables and returns 0 either way.
 */
#include "shell/app.h"

#include "console/norva.h"
#include "shell/main_menu.h"
#include "shell/modules.h"

namespace norva {

int RunNorva(Host& host) {
  Norva n(host);
  if (StartUp(n)) RunMainMenu(n);
  ReleaseRunTables(n);
  return 0;
}

}  // namespace norva
