// The estimator's three computations on the TaxWorksheet: the Form 1040
// tax (CalcTax) and the totals of Schedules A and B. All arithmetic is on
// 9-digit digit strings with 2 decimals (console/digits.h): sums wrap past
// nine digits, products by a rate are rounded half up to the cent.
#pragma once

#include <string>
#include <string_view>

#include "console/norva.h"
#include "tax/tax_table.h"
#include "tax/worksheet.h"

namespace norva {

constexpr std::string_view kTaxTableNotFound = "Tax Table not found- Enter valid year.";
// The table file of year `yy` is there but holds no table (short, or not
// digits throughout): "TAX88.FIL damaged- Enter valid year."
std::string TaxTableDamagedMessage(const char yy[2]);
constexpr std::string_view kStatusNotValid = "Status not 1 thru 5";

// A computation's message at row 24, column 1 (a 38-character field, over
// the bottom line of the screen's lower box), with a beep.
void ShowTaxMessage(Norva& n, std::string_view message);
// Draws that bottom line again (38 single horizontal lines from column 1):
// the screens call it when the field the message was about is left.
void RedrawTaxMessageLine(Norva& n);

enum class CalcTaxResult {
  kDone,           // the Form 1040 lines are computed; show them all
  kTableNotFound,  // no table for the year, missing or damaged: message
                   // shown; entry resumes at the year
  kBadStatus,      // message shown; entry resumes at the status
};

// Computes the Form 1040 lines of `w`: total income, adjusted gross income
// (and its working copy), the status's standard deduction, personal
// exemptions (less the year's phase-out, from 1992), taxable income, tax
// (with the exemption phase-out of 1988-1990 for a short table, less the
// rate-reduction credit of 2001), and the balance due (negative when
// overpaid). Uses the tax table of the year's last two digits
// (UseTaxTable), reading it only when another year is loaded. The table
// and the filing status are checked first: when either fails, its message
// is shown (kTaxTableDamaged for a damaged long table, else
// kTaxTableNotFound) and `w` is left as it was.
CalcTaxResult CalcTax(Norva& n, TaxWorksheet& w);
// The run's worksheet.
CalcTaxResult CalcTax(Norva& n);

// "Amount you owe " when balanceDue is not negative, else "Amount Overpaid"
// (15 characters, shown at row 16, column 41 of the Form 1040 screen).
std::string_view BalanceDueLabel(const TaxWorksheet& w);

// Computes the Schedule A lines from its entries and puts the total
// itemized deductions into the Form 1040 entry. The 7.5% and 2% floors are
// taken of the adjusted gross income the current entries give (as CalcTax
// computes it; none of the Form 1040 lines is written), zero when that is
// negative; the deductible share of personal interest comes from the
// year's table. Where the year limits itemized deductions (1992-2009 and
// 2013-2017 by the adjusted gross income, from 2026 in the top bracket),
// the total is the one after the limitation, for the worksheet's filing
// status. When the table cannot be had, or the year has a limitation and
// the status is not 1 to 5, the message is shown, false is returned and
// nothing changes. The caller redraws its screen.
bool CalcScheduleA(Norva& n, TaxWorksheet& w);

// Computes the Schedule B lines and puts the total interest (line 3) and the
// dividend income (line 9, which may be negative) into the Form 1040
// entries.
void CalcScheduleB(TaxWorksheet& w);

// The rate-schedule tax of `status` (1 to 5) for `taxableIncome` (9 digits,
// not negative) into `tax`: the first of the status's bands whose "but not
// over" reaches the income (the last band when none does), then base tax +
// rate x (income - the band's "over"), rounded half up.
void RateScheduleTax(const LongTaxTable& table, int status, const char* taxableIncome,
                     CarriedAmount& tax);

// The 1988-1990 exemption phase-out figures (short tables only) for the
// loaded year digits (8 or 9 followed by 8, 9 or 0), 9 digits with 2
// decimals: the taxable income from which it applies for `status`, and
// status 3's fixed amount. nullptr when the year has none.
const char* PhaseOutLimit(const char year[2], int status);
const char* PhaseOutFixedAmount(const char year[2]);

}  // namespace norva
