// The tax table of one tax year, taxYY.fil: 827 ASCII digits, read as it
// lies into TaxTable. The estimator keeps the table of the last year used
// in memory (TaxTableState, a run table) so that repeated calculations read
// no file. This header is the format only (the table builder uses it too);
// loading is in tax/tax_table_file.h.
#pragma once

#include <cstddef>
#include <string>

namespace norva {

// One band of a rate schedule. Amounts are whole dollars.
struct RateScheduleRow {
  char over[6];        // where the band starts (not used by the computation)
  char butNotOver[6];  // where it ends; 999999 for the top band
  char baseTax[5];     // tax at ofAmountOver
  char rate[3];        // tenths of a percent: 150 is 15.0%
  char ofAmountOver[6];
};
static_assert(sizeof(RateScheduleRow) == 26);

constexpr int kFilingStatuses = 5;  // 1 single .. 5 widow(er)
constexpr int kRateRows = 6;        // rows per status

struct TaxTable {
  char unused1[2];
  char exemption[6];                // personal exemption, in cents
  char personalInterestPercent[3];  // deductible share of personal interest, whole percent
  char standardDeduction[kFilingStatuses][6];  // in cents, status 1 to 5
  RateScheduleRow rates[kFilingStatuses][kRateRows];
  char unused2[6];
};
static_assert(sizeof(TaxTable) == 827);
constexpr size_t kTaxTableBytes = sizeof(TaxTable);

// The file of the year whose last two digits are yy: "tax90.fil" for 90.
inline std::string TaxTableFileName(const char yy[2]) {
  return std::string("tax") + yy[0] + yy[1] + ".fil";
}

}  // namespace norva
