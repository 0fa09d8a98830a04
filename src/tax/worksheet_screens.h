// The income tax estimator, main menu item F: a notice, then the Form 1040
// screen (F01) with its Schedule A (F02) and Schedule B (F03) screens. Each
// screen is a table of fields run by the form runner (ui/form.h) with the
// arrows, function keys and Escape acting on the whole screen; F4 and F9
// read and save the worksheet through a file name dialog
// (tax/worksheet_file.h). After a calculation, the top row of the Form 1040
// screen carries a one-line note when the year's figures are not all
// confirmed by two sources (UnconfirmedNote, tax/tax_table_file.h).
//
// The worksheet and the tax table in use live in the run tables, so leaving
// the estimator and coming back shows the same amounts.
#pragma once

#include "console/norva.h"

namespace norva {

// Runs the estimator until F10 or Escape on the Form 1040 screen.
void RunTaxEstimator(Norva& n);

}  // namespace norva
