/*
 * Drops the category window and help state kept in Norva when a run ends.
 */
#include "shell/modules.h"

namespace norva {

void RunModule(Norva& n, char letter) {
  switch (letter) {
    default:
      (void)n;
      break;
  }
}

void ReleaseRunTables(Norva& n) {
  n.categoryWindow.reset();
  n.helpState.reset();
}

}  // namespace norva
