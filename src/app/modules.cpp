#include "app/modules.h"

#include "checkbook/banks.h"
#include "checkbook/categories.h"
#include "checkbook/checkbook_menu.h"
#include "import/review_screen.h"
#include "recordfiles/assets.h"
#include "recordfiles/index_cards.h"
#include "recordfiles/inventory.h"
#include "recordfiles/net_worth.h"
#include "reports/budgets.h"
#include "reports/reports_menu.h"
#include "tax/worksheet_screens.h"
#include "ui/help_viewer.h"
#include "yearend/year_end.h"

namespace norva {

void RunModule(Norva& n, char letter) {
  switch (letter) {
    case 'C':
      RunCheckbookMenuWith(n, CheckbookMenuHooks{[](Norva& nv) { RunImportFromMenu(nv); }});
      break;
    case 'P':
      RunReportsMenu(n);
      break;
    case 'U':
      RunBudgetMenu(n);
      break;
    case 'B':
      RunBankMenu(n);
      break;
    case 'T':
      RunCategoryMenu(n);
      break;
    case 'Y':
      RunYearEnd(n);
      break;
    case 'F':
      RunTaxEstimator(n);
      break;
    case 'A':
      RunAssets(n);
      break;
    case 'I':
      RunInvestments(n);
      break;
    case 'X':
      RunIndexCards(n);
      break;
    case 'V':
      RunInventory(n);
      break;
    case 'W':
      RunNetWorth(n);
      break;
    case 'H':
      ShowHelp(n, 2);
      break;
    default:
      // An item not part of this build yet: back to the main menu.
      break;
  }
}

void ReleaseRunTables(Norva& n) {
  // Everything kept for the run goes: the category display table's memory
  // block, the open help file.
  n.tables.Clear();
}

}  // namespace norva
