#include "app/modules.h"

#include "checkbook/checkbook_menu.h"
#include "import/review_screen.h"
#include "ui/help_viewer.h"

namespace norva {

// The checkbook menu with the items app adds to it: M imports a bank
// statement (the import rewrites trans.fil whole, so the session's file is
// closed first and opened again when the menu comes back).
void RunCheckbook(Norva& n) {
  static const CheckbookMenuItem kAdded[] = {
      {{"M - Import Bank Statement", 'M', key::kF9}, [](Norva& nv, CheckbookSession& s) {
         CloseTransactions(s);
         RunImportFromMenu(nv);
       }}};
  RunCheckbookMenuWith(n, kAdded);
}

void ShowHelpIndex(Norva& n) { ShowHelp(n, 2); }

void ReleaseRunTables(Norva& n) {
  // Everything kept for the run goes: the category display table's memory
  // block, the open help file.
  n.tables.Clear();
}

}  // namespace norva
