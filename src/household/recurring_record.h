// recur.fil as records: the checks written again and again, read by the
// recurring-check list and check printing, and by the export.
#pragma once

namespace norva {

// One record of recur.fil, 162 bytes, no filler. The amount, date and
// number of the placeholder are spaces, which the digit arithmetic reads
// as zeros.
struct RecurringCheckRecord {
  char nameLines[4][30];  // pay-to lines, line 1 the payee; line 1 is the sort key
  char memo[20];
  char amount[9];        // 2 implied decimals
  char categoryCode[2];  // as typed, not looked up
  char lastDate[6];      // mmddyy of the last check written from it
  char checkNumber[5];   // five digits
};
static_assert(sizeof(RecurringCheckRecord) == 162);

inline constexpr char kRecurringFileName[] = "recur.fil";
inline constexpr char kRecurringBackupName[] = "recur.bak";

}  // namespace norva
