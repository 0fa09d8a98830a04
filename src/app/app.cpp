#include "app/app.h"

#include "console/norva.h"
#include "app/main_menu.h"
#include "app/modules.h"

namespace norva {

int RunNorva(Host& host) {
  Norva n(host);
  if (StartUp(n)) RunMainMenu(n);
  ReleaseRunTables(n);
  return 0;
}

}  // namespace norva
