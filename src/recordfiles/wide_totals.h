// Printing the totals of the record files' printouts and the net worth
// statement. A total is kept as a wide digit string (kWideDigits digits, 2
// decimals: household/bank_balances.h), so that no sum of 9-digit amounts
// comes round to the wrong sign, and printed in the place of a 9-digit
// amount: 10 characters and a minus behind a negative value.
#pragma once

#include "console/norva.h"
#include "household/bank_balances.h"

namespace norva {

// A wide total of zero.
struct WideTotal {
  char digits[kWideDigits];
  WideTotal();
  void Add(const char* amount) { AddToWide(amount, digits); }
  void Subtract(const char* amount) { SubtractFromWide(amount, digits); }
  void Add(const WideTotal& other);
  void Subtract(const WideTotal& other);
};

// `wide` on the print line from `col`: as a 9-digit amount is printed
// ("   1234.56", "     12.00-"), or 10 asterisks when it has more than
// seven whole-dollar digits and so does not fit those 10 characters.
void PutPrintWide(Norva& n, int col, const char* wide);
inline void PutPrintWide(Norva& n, int col, const WideTotal& total) {
  PutPrintWide(n, col, total.digits);
}

}  // namespace norva
