// The tax table of one tax year, taxYY.fil, in one of two formats, each
// read as it lies:
//
// - the short table (TaxTable): 827 ASCII digits, no header; the tables of
//   1987 to 1991. Up to six bands per filing status, whole dollars.
// - the long table (LongTaxTable): 1372 bytes, the 8-byte header
//   "NORVATX2" and ASCII digits; the tables from 1992. Its own four-digit
//   year, up to seven bands per status in cents, and the figures of the
//   exemption phase-out, the itemized-deduction limitation, the
//   rate-reduction credit and the top-bracket reduction of itemized
//   deductions.
//
// The two are told apart by the header (and so by the length), never by
// the year. The estimator keeps every table in the long form: a short one
// is widened into it when read (WidenShortTable). This header is the
// formats only (the table builder uses it too); loading is in
// tax/tax_table_file.h.
//
// Long table layout (offset, length: content; amounts are 9 digits in
// cents, rates and shares as stated; every byte after the header a digit):
//
//     0   8  "NORVATX2"
//     8   4  tax year, four digits (1992)
//    12   1  1 when some figure of the year is not confirmed by two
//            sources, else 0
//    13   9  personal exemption per exemption
//    22   3  deductible share of personal interest, whole percent
//    25   4  exemption phase-out: hundredths of a percent of the exemptions
//            per step of income over its start; 0000 when the year has none
//    29   4  itemized-deduction limitation: hundredths of a percent of the
//            income over its start; 0000 when the year has none
//    33   4  ... at most this share of the deductions it applies to,
//            hundredths of a percent
//    37   2  numerator and denominator (one digit each) of the part of both
//            reductions that is taken (11 in full, 23 for two thirds)
//    39   4  rate-reduction credit: hundredths of a percent of the taxable
//            income; 0000 when the year has none
//    43   4  top-bracket reduction of itemized deductions: numerator and
//            denominator, two digits each (0237 is 2/37); 0000 when none
//    47 1325 five StatusFigures of 265 bytes, filing status 1 to 5
//
// StatusFigures: standard deduction (0), phase-out start (9) and step (18),
// limitation start (27), the credit's maximum (36), the income over which
// the top-bracket reduction applies (45), the number of bands 1 to 7 (54,
// one digit), then seven LongRateRows of 30 bytes (55): the band's start
// (0), its end (9; 999999999 for the top band), the tax at its start (18)
// and the rate in tenths of a percent (27, 3 digits). Rows past the number
// of bands repeat the top band.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norva {

// One band of a short table's rate schedule. Amounts are whole dollars.
struct RateScheduleRow {
  char over[6];        // where the band starts (not used by the computation)
  char butNotOver[6];  // where it ends; 999999 for the top band
  char baseTax[5];     // tax at ofAmountOver
  char rate[3];        // tenths of a percent: 150 is 15.0%
  char ofAmountOver[6];
};
static_assert(sizeof(RateScheduleRow) == 26);

constexpr int kFilingStatuses = 5;  // 1 single .. 5 widow(er)
constexpr int kRateRows = 6;        // rows per status of a short table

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

// --- The long table ---------------------------------------------------------

constexpr int kLongBands = 7;  // rows per status of a long table

// One band of a long table, amounts in cents. The tax of an income in the
// band is baseTax + rate x (income - over). A short table widened into the
// long form keeps its own "of the amount over" in `over`.
struct LongRateRow {
  char over[9];
  char butNotOver[9];  // 999999999 for the top band
  char baseTax[9];     // rounded to the cent
  char rate[3];        // tenths of a percent
};
static_assert(sizeof(LongRateRow) == 30);

// The figures of one filing status, amounts in cents.
struct StatusFigures {
  char standardDeduction[9];
  char phaseOutOver[9];  // adjusted gross income over which exemptions phase out
  char phaseOutStep[9];  // each step of it, or part of one, takes phaseOutRate
  char limitOver[9];     // adjusted gross income over which itemized deductions are limited
  char creditMost[9];    // the rate-reduction credit's maximum
  char topLimitOver[9];  // income less exemptions over which the top-bracket reduction applies
  char bandCount[1];     // 1 to 7
  LongRateRow bands[kLongBands];
};
static_assert(sizeof(StatusFigures) == 265);

constexpr std::string_view kLongTableHeader = "NORVATX2";

struct LongTaxTable {
  char header[8];
  char year[4];
  char unconfirmed[1];
  char exemption[9];
  char personalInterestPercent[3];
  char phaseOutRate[4];  // hundredths of a percent per step
  char limitRate[4];     // hundredths of a percent of the income over limitOver
  char limitMost[4];     // hundredths of a percent of the deductions it applies to
  char share[2];         // numerator, denominator of both reductions' part taken
  char creditRate[4];    // hundredths of a percent of the taxable income
  char topLimit[4];      // numerator, denominator, two digits each
  StatusFigures status[kFilingStatuses];
};
static_assert(sizeof(LongTaxTable) == 1372);
constexpr size_t kLongTaxTableBytes = sizeof(LongTaxTable);

// True when `len` bytes begin with the long table's header.
bool HasLongTableHeader(const char* bytes, size_t len);

// True when the first 827 of `len` bytes exist and are all digits.
bool IsTaxTableImage(const char* bytes, size_t len);

// True when the first 1372 of `len` bytes are a sound long table: the
// header, digits throughout, the confirmation mark 0 or 1, shares whose
// numerator does not exceed a denominator of at least 1 (the top-bracket
// fraction may be 0000), a step for a phase-out that has a rate, and for
// every status 1 to 7 bands from 0 that meet end to start, the last of them
// ending at 999999999.
bool IsLongTaxTableImage(const char* bytes, size_t len);

// A short table in the long form: its exemption, personal interest share,
// standard deductions and six rows per status ("of the amount over", "but
// not over" and base tax in cents); year 0000, confirmed, and none of the
// reductions and credits the short table cannot hold.
LongTaxTable WidenShortTable(const TaxTable& table);

// The file of the year whose last two digits are yy: "tax90.fil" for 90.
inline std::string TaxTableFileName(const char yy[2]) {
  return std::string("tax") + yy[0] + yy[1] + ".fil";
}

}  // namespace norva
