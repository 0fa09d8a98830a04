// The readable table of tax figures (data/tax/tax_facts.txt) and how the
// table builder turns one year of it into a TaxTable image. Plain integer
// arithmetic at build time; nothing here touches the run state, so the
// builder (tools/make_tax) compiles this file on its own.
//
// The file format is described at the top of tax_facts.txt. A rate
// schedule row keeps its base tax in whole dollars; its "of the amount
// over" is chosen (at or below the band's start, so the excess is never
// negative) so that the row gives the exact tax where whole dollars allow
// it and comes as close as it can elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tax/tax_table.h"

namespace norva {

// The four rate schedules of the facts: X single, Y-1 married joint (also
// widow(er)), Y-2 married separate, Z head of household.
enum class Schedule { kX, kY1, kY2, kZ };
constexpr int kSchedules = 4;
// The schedule each filing status 1 to 5 uses (index status - 1).
constexpr std::array<Schedule, kFilingStatuses> kScheduleOfStatus = {
    Schedule::kX, Schedule::kY1, Schedule::kY2, Schedule::kZ, Schedule::kY1};

// Tax in thousandths of a cent: the unit in which every bracket's tax is
// exact (a rate in tenths of a percent of one cent is `rate` of them).
using TaxUnits = int64_t;
constexpr TaxUnits kUnitsPerCent = 1000;

struct BracketFacts {
  int64_t over = 0;         // dollars
  int64_t butNotOver = -1;  // dollars; -1 for the top band
  int rate = 0;             // tenths of a percent
  TaxUnits base = 0;        // the tax at `over`
  bool flat = false;        // the rate is taken of all taxable income
  bool Top() const { return butNotOver < 0; }
};

struct YearFacts {
  int year = 0;  // two digits, 87 for 1987
  int64_t exemptionCents = 0;
  int interestPercent = 0;
  std::array<int64_t, kFilingStatuses> standardCents{};
  std::array<std::vector<BracketFacts>, kSchedules> brackets;
};

struct TaxFacts {
  std::vector<YearFacts> years;
  std::string error;  // empty when the text was accepted: "line N: what"
};

// Reads the facts text. Refuses (error set, years empty) unknown lines,
// malformed numbers, a year given twice or with a schedule missing, a
// schedule that does not start at 0, has gaps, more than six bands or no
// top band, a band whose base is not the tax at the end of the band below
// (flat bands excepted), and figures that do not fit the table's fields.
TaxFacts ParseTaxFacts(std::string_view text);

// The exact tax of the band for a taxable income in cents.
TaxUnits ExactTax(const BracketFacts& band, int64_t cents);

// The row the builder writes for a band: base tax in whole dollars and the
// "of the amount over" in dollars (0 <= ofAmountOver <= band.over).
struct FittedRow {
  int64_t baseTax = 0;
  int64_t ofAmountOver = 0;
};
FittedRow FitRow(const BracketFacts& band);

// The tax the row gives, in cents, for a taxable income in cents:
// base + round half up(rate / 1000 x (income - of the amount over)).
int64_t RowTaxCents(const FittedRow& row, int rate, int64_t cents);

// The 827-byte table of a year: rows a status does not use repeat its top
// band; the top band's "but not over" is 999999.
TaxTable BuildTaxTable(const YearFacts& year);

}  // namespace norva
