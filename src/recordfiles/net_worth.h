// The net worth statement (main-menu item W): one explanatory screen, then
// a printed balance sheet of the household in five sections, from the
// balance of every bank (trans.fil by the sign rule, the names of
// bank.fil), the accounts of asset.fil, the holdings of invst.fil and the
// current values of the household inventory. Nothing is written to any
// file, and no missing file is created.
#pragma once

#include "console/norva.h"
#include "household/bank_balances.h"

namespace norva {

// Screen Y01: G or F2 prints the statement and returns; E or Escape
// returns at once; H or F1 shows help topic 200; any other key beeps.
void RunNetWorth(Norva& n);

// The statement alone, on the printer:
//   Current Assets         each bank of bank.fil with its balance (account
//                          column "1"), then the asset.fil accounts of
//                          class 1
//   Investments            every invst.fil holding (its extended price),
//                          then the accounts of class 2
//   Long Term Assets       one "Household Inventory" line, the total of the
//                          current values, then the accounts of class 3
//   Current Liabilities    the accounts of class 4
//   Long Term Liabilities  the accounts of class 5
// An account's class is the first character of its number; each section
// takes its accounts from the whole of asset.fil in file order, so the
// file need not be sorted. Accounts of any other class and deleted records
// are never printed or counted. A file that cannot be opened leaves out its
// lines: bank.fil or trans.fil the Current Assets heading and the bank
// lines (the class 1 accounts then follow the page header without a
// heading), the inventory its Household Inventory line; every other heading
// is always printed. Totals are kept wide and a value that does not fit its
// printed field is printed as asterisks, never with the wrong sign. Lines:
// 56 counted lines a page, the last line of the statement too, then a form
// feed and the page header; the statement ends with a form feed. A failed
// printout is told at the end (EndPrintJob).
void PrintNetWorth(Norva& n);

// The same statement with the bank balances already summed (CountTransaction
// with OtherTypes::kAdded over the whole of trans.fil) by a caller that
// reads trans.fil for other sums too; trans.fil is then not read again.
void PrintNetWorth(Norva& n, const BankBalances& balances);

}  // namespace norva
