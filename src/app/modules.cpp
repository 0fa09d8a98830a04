#include "app/modules.h"

#include "checkbook/checkbook_menu.h"
#include "ui/help_viewer.h"

namespace norva {

void RunCheckbook(Norva& n) { RunCheckbookMenuWith(n, {}); }

void ShowHelpIndex(Norva& n) { ShowHelp(n, 2); }

void ReleaseRunTables(Norva& n) {
  // Everything kept for the run goes: the category display table's memory
  // block, the open help file.
  n.tables.Clear();
}

}  // namespace norva
