// The table of modules: one row for each module the main menu runs, named
// by the key letter of its main-menu item, and the run-long tables the
// modules leave behind. Adding a module is one row here; where the main
// menu (or another menu) reaches it is that menu's table.
#pragma once

#include "checkbook/banks.h"
#include "checkbook/categories.h"
#include "console/norva.h"
#include "recordfiles/assets.h"
#include "recordfiles/index_cards.h"
#include "recordfiles/inventory.h"
#include "recordfiles/net_worth.h"
#include "reports/budgets.h"
#include "reports/reports_menu.h"
#include "tax/worksheet_screens.h"
#include "yearend/year_end.h"

namespace norva {

// One module: the letter of its main-menu item and the call that runs the
// module to its end (back to the caller's menu).
struct Module {
  char letter;
  void (*run)(Norva& n);
};

// The checkbook menu with the items the application adds to it (M, the
// statement import, whose module sits above the checkbook).
void RunCheckbook(Norva& n);
// The help file from its index page.
void ShowHelpIndex(Norva& n);

inline constexpr Module kModules[] = {
    {'C', RunCheckbook},    {'P', RunReportsMenu}, {'B', RunBankMenu},    {'T', RunCategoryMenu},
    {'U', RunBudgetMenu},   {'A', RunAssets},      {'I', RunInvestments}, {'W', RunNetWorth},
    {'F', RunTaxEstimator}, {'X', RunIndexCards},  {'V', RunInventory},   {'Y', RunYearEnd},
    {'H', ShowHelpIndex},
};

// The module of `letter`, looked up while compiling: a letter no row
// carries does not compile.
consteval const Module& ModuleOf(char letter) {
  for (const Module& m : kModules) {
    if (m.letter == letter) return m;
  }
  throw "no module carries this letter";
}

// Gives back what modules keep for the whole run (the category display
// table, the open help file); called by End.
void ReleaseRunTables(Norva& n);

}  // namespace norva
