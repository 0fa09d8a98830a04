// The readable table of tax figures (data/tax/tax_facts.txt) and how the
// table builder turns one year of it into a table image: a short TaxTable
// for a year given by two digits (1987-1991), a LongTaxTable for one given
// by four (from 1992). Plain integer arithmetic at build time; nothing
// here touches the run state, so the builder (tools/make_tax) compiles
// this file (with tax/tax_table.cpp) on its own.
//
// The file format is described at the top of tax_facts.txt. A short
// table's row keeps its base tax in whole dollars; its "of the amount over"
// is chosen (at or below the band's start, so the excess is never
// negative) so that the row gives the exact tax where whole dollars allow
// it and comes as close as it can elsewhere. A long table's band starts at
// its own start with the exact base rounded to the cent.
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

// A share n/d of an amount; den 0 where the year has none.
struct Fraction {
  int num = 0;
  int den = 0;
};

// Figures by filing status 1 to 5, in cents.
using StatusCents = std::array<int64_t, kFilingStatuses>;

struct YearFacts {
  int year = 0;  // two digits (87) for a short table, four (1992) for a long one
  bool Long() const { return year >= 100; }
  int FileYear() const { return year % 100; }  // the YY of taxYY.fil
  int64_t exemptionCents = 0;
  int interestPercent = 0;
  StatusCents standardCents{};
  std::array<std::vector<BracketFacts>, kSchedules> brackets;

  // Long tables only. Rates are hundredths of a percent, 0 where the year
  // has none.
  bool unconfirmed = false;  // some figure is marked not confirmed
  int phaseOutRate = 0;      // of the exemptions per step of income over the start
  StatusCents phaseOutStepCents{};
  StatusCents phaseOutOverCents{};
  int limitRate = 0;  // of the income over the start ...
  int limitMost = 0;  // ... at most this share of the deductions
  StatusCents limitOverCents{};
  Fraction share{1, 1};           // of both reductions
  int creditRate = 0;             // of the taxable income ...
  StatusCents creditMostCents{};  // ... at most
  Fraction topLimit;              // of itemized deductions in the top band, from its start
};

struct TaxFacts {
  std::vector<YearFacts> years;
  std::string error;  // empty when the text was accepted: "line N: what"
};

// Reads the facts text. Refuses (error set, years empty) unknown lines,
// malformed numbers, a year given twice (or two years of one file name) or
// with a schedule missing, a schedule that does not start at 0, has gaps,
// more bands than its table holds (six short, seven long) or no top band,
// a short year's band whose base is not the tax at the end of the band
// below (flat bands excepted), lines of a long year in a short one, shares
// above one, and figures that do not fit the table's fields.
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

// The tax a row gives, in cents, for a taxable income in cents:
// base + round half up(rate / 1000 x (income - of the amount over)).
int64_t BandTaxCents(int64_t baseCents, int64_t ofAmountOverDollars, int rate, int64_t cents);
int64_t RowTaxCents(const FittedRow& row, int rate, int64_t cents);

// A long table's base tax for a band: the exact tax at its start, rounded
// half up to the cent.
int64_t LongBaseCents(const BracketFacts& band);

// The 827-byte table of a short year: rows a status does not use repeat
// its top band; the top band's "but not over" is 999999.
TaxTable BuildTaxTable(const YearFacts& year);

// The 1372-byte table of a long year (layout in tax/tax_table.h): bands a
// status does not use repeat its top band, whose "but not over" is
// 999999999; the top-bracket reduction applies from the top band's start.
LongTaxTable BuildLongTaxTable(const YearFacts& year);

}  // namespace norva
