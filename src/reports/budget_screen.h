// The budget screen U03: one category's twelve monthly budgets, shown
// (display mode) or asked month by month and written back (change mode).
#pragma once

#include "console/norva.h"

namespace norva {

enum class BudgetScreenMode { kDisplay, kChange };

// Runs the budget screen from its code prompt until Escape there, then
// returns to the budget menu. Not part of this build yet: returns at once.
void RunBudgetScreen(Norva& n, BudgetScreenMode mode);

}  // namespace norva
