// The tax worksheet: a condensed Form 1040 with Schedules A and B, kept in
// memory for the whole run (n.tables.Get<TaxWorksheet>()). Every amount is
// a digit string of 9 characters with 2 implied decimals (cents); negative
// values are ten's complement.
//
// The record lies exactly as a worksheet file does, one byte in front: the
// file is the 1033 bytes from &taxYear[1] (WorksheetFileImage), so the
// first year digit is kept in memory only. Computed amounts carry the byte
// in front of their digits that AddDigits and SubtractDigits fill with their
// carry (00h/01h, a borrow FFh); separators and reserved amounts are kept as
// they stand and used by nothing.
#pragma once

#include <cstddef>

namespace norva {

// A computed amount: its carry cell, then its 9 digits.
struct CarriedAmount {
  char carry;
  char digits[9];
};
static_assert(sizeof(CarriedAmount) == 10);

// Schedule A lines typed by the user, in file order.
struct ScheduleAEntries {
  char line1a[9];   // doctors, dentists, medicines ...
  char line1b[9];   // transportation and lodging
  char line1c[9];   // other medical
  char line5[9];    // state and local income taxes
  char line6[9];    // real estate taxes
  char line7[9];    // other taxes
  char line9a[9];   // home mortgage interest, financial institutions
  char line9b[9];   // home mortgage interest, individuals
  char line10[9];   // points
  char line11[9];   // investment interest
  char line12a[9];  // personal interest
  char line14a[9];  // cash contributions
  char line14b[9];  // cash contributions of $3000 or more to one organization
  char line15[9];   // other than cash
  char line16[9];   // carryover from the prior year
  char line18[9];   // casualty or theft losses
  char line19[9];   // moving expenses
  char line20[9];   // unreimbursed employee business expenses
  char line21[9];   // other expenses subject to the 2% floor
  char line25[9];   // miscellaneous, not subject to the 2% floor
};
static_assert(sizeof(ScheduleAEntries) == 180);

// Schedule A lines computed by CalcScheduleA, in file order.
struct ScheduleALines {
  CarriedAmount line2;    // total medical
  CarriedAmount line3;    // 7.5% of adjusted gross income
  CarriedAmount line4;    // deductible medical
  CarriedAmount line8;    // total taxes
  CarriedAmount line12b;  // deductible part of personal interest
  CarriedAmount line13;   // total interest
  CarriedAmount line17;   // total contributions
  CarriedAmount line22;   // total miscellaneous
  CarriedAmount line23;   // 2% of adjusted gross income
  CarriedAmount line24;   // deductible miscellaneous
  CarriedAmount totalItemized;
};
static_assert(sizeof(ScheduleALines) == 110);

struct ScheduleBEntries {
  char line1[9];      // interest from seller-financed mortgages
  char line2[10][9];  // other interest
  char line4[8][9];   // dividends
  char line6[9];      // capital gain distributions
  char line7[9];      // nontaxable distributions
};
static_assert(sizeof(ScheduleBEntries) == 189);

struct ScheduleBLines {
  CarriedAmount line3;  // total interest
  CarriedAmount line5;  // total dividends
  CarriedAmount line8;  // total reductions
  CarriedAmount line9;  // dividend income (may be negative)
};
static_assert(sizeof(ScheduleBLines) == 40);

struct TaxWorksheet {
  // All amounts zero, every other byte '0': the worksheet at start of run.
  TaxWorksheet();

  // Form 1040 entries.
  char taxYear[3];  // its last two digits select the tax table
  char filingStatus[1];
  char exemptionCount[2];
  char wages[9];
  char interestIncome[9];
  char dividendIncome[9];
  char reservedIncome[2][9];  // not shown; added into totalIncome
  char scheduleC[9];
  char scheduleD[9];
  char reserved1[3][9];
  char scheduleE[9];
  char scheduleF[9];
  char reserved2[3][9];
  char otherIncome[9];
  char reserved3[7][9];
  char adjustments[9];
  char scheduleADeductions[9];
  char standardDeduction[9];  // set by CalcTax
  char reserved4[6][9];
  char credits[9];
  char reserved5[5][9];
  char otherTaxes[9];
  char federalTaxWithheld[9];
  char reserved6[3][9];
  char excessFicaWithheld[9];
  char reserved7[2][9];
  char otherPayments[9];
  char separator1;

  // Form 1040 lines computed by CalcTax.
  CarriedAmount totalIncome;
  CarriedAmount adjustedGrossIncome;
  CarriedAmount scheduleAIncome;  // working copy of adjustedGrossIncome
  CarriedAmount incomeLessDeduction;
  CarriedAmount personalExemptions;
  CarriedAmount taxableIncome;
  CarriedAmount tax;
  CarriedAmount balanceDue;  // negative when overpaid
  char separator2;

  ScheduleAEntries scheduleA;
  char separator3;
  ScheduleALines scheduleALines;
  char separator4;
  ScheduleBEntries scheduleB;
  char separator5;
  ScheduleBLines scheduleBLines;
  char separator6;
};

constexpr size_t kWorksheetFileBytes = 1033;
static_assert(sizeof(TaxWorksheet) == kWorksheetFileBytes + 1);
// A few fixed points of the file (offset in the file = offset here - 1).
static_assert(offsetof(TaxWorksheet, wages) - 1 == 5);
static_assert(offsetof(TaxWorksheet, otherIncome) - 1 == 140);
static_assert(offsetof(TaxWorksheet, standardDeduction) - 1 == 230);
static_assert(offsetof(TaxWorksheet, otherPayments) - 1 == 419);
static_assert(offsetof(TaxWorksheet, totalIncome) - 1 == 429);
static_assert(offsetof(TaxWorksheet, balanceDue) - 1 == 499);
static_assert(offsetof(TaxWorksheet, scheduleA) - 1 == 510);
static_assert(offsetof(TaxWorksheet, scheduleALines) - 1 == 691);
static_assert(offsetof(TaxWorksheet, scheduleB) - 1 == 802);
static_assert(offsetof(TaxWorksheet, scheduleBLines) - 1 == 992);

// The kWorksheetFileBytes bytes a worksheet file holds.
inline char* WorksheetFileImage(TaxWorksheet& w) { return &w.taxYear[1]; }
inline const char* WorksheetFileImage(const TaxWorksheet& w) { return &w.taxYear[1]; }

// Clear amounts of the Form 1040: everything from the last two year digits
// through balanceDue becomes '0'; the first year digit and both schedules
// stay.
void ClearForm1040(TaxWorksheet& w);
// Blank a schedule: its entries and computed lines (with the separator
// between them) become '0'.
void ClearScheduleA(TaxWorksheet& w);
void ClearScheduleB(TaxWorksheet& w);

}  // namespace norva
