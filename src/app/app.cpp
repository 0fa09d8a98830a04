#include "app/app.h"

#include "app/main_menu.h"
#include "app/modules.h"
#include "console/norva.h"

namespace norva {

int RunNorva(Host& host) {
  Norva n(host);
  const bool started = StartUp(n);
  if (started) RunMainMenu(n);
  ReleaseRunTables(n);
  return started ? 0 : 1;
}

}  // namespace norva
