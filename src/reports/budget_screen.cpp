#include "reports/budget_screen.h"

namespace norva {

void RunBudgetScreen(Norva& n, BudgetScreenMode mode) {
  (void)n;
  (void)mode;
}

}  // namespace norva
