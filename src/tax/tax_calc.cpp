#include "tax/tax_calc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>

#include "console/digit_string.h"
#include "console/digits.h"
#include "console/screen.h"
#include "tax/tax_table_file.h"

namespace norva {
namespace {

constexpr int kN = kAmountDigits;
constexpr int kMessageWidth = 38;
constexpr uint8_t kHorizontalLine = 0xC4;

// Factors for MultiplyAmounts11, in millionths: the product of an amount
// in cents with one of them is the rounded amount in cents.
constexpr char kMedicalFloor[] = "00000075000";  // 7.5%
constexpr char kMiscFloor[] = "00000020000";     // 2%
// The exemption phase-out of 1988-1990 (short tables only): 28% of the
// exemptions or 5% of the taxable income over the limit, and by the second
// year digit the limits of statuses 1 to 5 and status 3's fixed amount.
constexpr char kPhaseOutRate[] = "00000280000";
constexpr char kPhaseOutStep[] = "00000050000";

struct PhaseOut {
  char yearDigit;
  const char* limit[kFilingStatuses];
  const char* fixedAmount;
};
constexpr PhaseOut kPhaseOuts[] = {
    {'8', {"008956000", "014925000", "011330000", "012379000", "014925000"}, "000193375"},
    {'9', {"009313000", "015532000", "011789500", "012881000", "015532000"}, "000201175"},
    {'0', {"009762000", "016277000", "012357000", "013493000", "016277000"}, "000210925"},
};

int Val(char c) { return static_cast<unsigned char>(c) & 0x0F; }

// Stores `value` in the kN digits at `to`.
void Put(char* to, const Amount& value) { std::memcpy(to, value.data(), kN); }

// r = a + b and r = m - s, carry into r's carry cell.
void Add(CarriedAmount& r, const char* a, const char* b) {
  Amount sum = Amount::At(a);
  r.carry = static_cast<char>(sum.AddCarrying(Amount::At(b)));
  sum.CopyTo(r.digits);
}
void Subtract(CarriedAmount& r, const char* m, const char* s) {
  Amount difference = Amount::At(m);
  r.carry = static_cast<char>(difference.SubtractBorrowing(Amount::At(s)));
  difference.CopyTo(r.digits);
}

// r = the sum of two or more amounts, added left to right.
void Sum(CarriedAmount& r, std::initializer_list<const char*> amounts) {
  const char* const* a = amounts.begin();
  Add(r, a[0], a[1]);
  for (size_t i = 2; i < amounts.size(); ++i) Add(r, r.digits, a[i]);
}
template <size_t kCount>
void SumAll(CarriedAmount& r, const char (&amounts)[kCount][kN]) {
  static_assert(kCount >= 2);
  Add(r, amounts[0], amounts[1]);
  for (size_t i = 2; i < kCount; ++i) Add(r, r.digits, amounts[i]);
}

void ZeroWhenNegative(char* amount) {
  if (IsNegativeDigits(amount)) std::fill(amount, amount + kN, '0');
}

// Signed comparison of two amounts: <0, 0, >0. Ten's complement keeps the
// order among values of one sign, so digits compare directly.
int Compare(const char* a, const char* b) {
  bool aNegative = IsNegativeDigits(a);
  if (aNegative != IsNegativeDigits(b)) return aNegative ? -1 : 1;
  for (int i = 0; i < kN; ++i)
    if (Val(a[i]) != Val(b[i])) return Val(a[i]) < Val(b[i]) ? -1 : 1;
  return 0;
}

// Unsigned comparison of two 9-digit fields (a band's end may be all 9s).
bool AtLeast(const char* a, const char* b) { return std::memcmp(a, b, kN) >= 0; }

// A table figure that is a count or a rate, not money: `width` digits.
int SmallNumber(const char* field, int width) {
  int v = 0;
  for (int i = 0; i < width; ++i) v = v * 10 + Val(field[i]);
  return v;
}

// `value` (0 to 10^11 - 1) as the 11 digits of a MultiplyAmounts11 factor.
void PutFactor(int64_t value, char factor[11]) {
  for (int i = 10; i >= 0; --i, value /= 10) factor[i] = static_cast<char>('0' + value % 10);
}
// The factor of a rate in hundredths of a percent: 200 (2%) is 20000
// millionths.
void FactorOfHundredths(int hundredths, char factor[11]) { PutFactor(hundredths * 100, factor); }

// dest = round(amount x factor / 10^6), amount taken as unsigned cents.
void MultiplyByFactor(const char* amount, const char* factor11, char* dest) {
  char wide[11] = {'0', '0'};
  std::copy(amount, amount + kN, wide + 2);
  MultiplyAmounts11(wide, factor11, dest);
}

// dest = round half up(amount x num / den) for an amount not negative,
// 0 <= num <= den <= 99: the quotient of the long division times num, and
// the remainder's part rounded. Nothing here leaves nine digits.
void ScaleByShare(const char* amount, int num, int den, char* dest) {
  char quotient[kN];
  int remainder = 0;
  for (int i = 0; i < kN; ++i) {
    const int current = remainder * 10 + Val(amount[i]);
    quotient[i] = static_cast<char>('0' + current / den);
    remainder = current % den;
  }
  char times[kN];
  std::fill(times, times + kN, '0');
  times[1] = static_cast<char>('0' + num / 10);
  times[2] = static_cast<char>('0' + num % 10);
  MultiplyAmounts9(quotient, times, dest);  // x num x 10^6 / 10^6: exact
  char rest[kN];
  std::fill(rest, rest + kN, '0');
  const int cents = (2 * remainder * num + den) / (2 * den);
  rest[kN - 2] = static_cast<char>('0' + cents / 10);
  rest[kN - 1] = static_cast<char>('0' + cents % 10);
  Put(dest, Amount::At(dest) + Amount::At(rest));
}

// The steps of `step` it takes to cover `excess` (any part of a step
// counts as one), at most `most`.
int Steps(const char* excess, const char* step, int most) {
  char left[kN];
  std::copy(excess, excess + kN, left);
  const char zero[kN] = {'0', '0', '0', '0', '0', '0', '0', '0', '0'};
  int steps = 0;
  while (steps < most && !IsNegativeDigits(left) && std::memcmp(left, zero, kN) != 0) {
    Put(left, Amount::At(left) - Amount::At(step));
    ++steps;
  }
  return steps;
}

// A floor of the adjusted gross income: a share of a negative income is
// no floor at all.
void Floor(const char* income, const char* factor11, char* dest) {
  if (IsNegativeDigits(income))
    std::fill(dest, dest + kN, '0');
  else
    MultiplyByFactor(income, factor11, dest);
}

void ZeroLines(CarriedAmount* first, size_t count) {
  std::fill(reinterpret_cast<char*>(first), reinterpret_cast<char*>(first + count), '0');
}

// Total income and adjusted gross income of the entries as they stand.
void AdjustedGrossIncome(const TaxWorksheet& w, CarriedAmount& total, CarriedAmount& agi) {
  Sum(total, {w.wages, w.interestIncome, w.dividendIncome, w.reservedIncome[0], w.reservedIncome[1],
              w.scheduleC, w.scheduleD, w.scheduleE, w.scheduleF, w.otherIncome});
  Subtract(agi, total.digits, w.adjustments);
}

bool LoadTable(Norva& n, const TaxWorksheet& w) {
  const char* yy = &w.taxYear[1];
  switch (UseTaxTable(n, yy)) {
    case TableLoad::kOk:
      return true;
    case TableLoad::kNotFound:
      ShowTaxMessage(n, kTaxTableNotFound);
      break;
    case TableLoad::kNotATable:
    case TableLoad::kDamaged:
      ShowTaxMessage(n, TaxTableDamagedMessage(yy));
      break;
  }
  return false;
}

// The filing status 1 to 5 of the worksheet, 0 for anything else.
int StatusOf(const TaxWorksheet& w) {
  const int status = w.filingStatus[0] - '0';
  return status >= 1 && status <= kFilingStatuses ? status : 0;
}

// The 1988-1990 phase-out of a short table, added to the tax.
void AddExemptionPhaseOut(const char year[2], int status, TaxWorksheet& w) {
  const char* limit = PhaseOutLimit(year, status);
  if (limit == nullptr) return;
  int against = Compare(w.taxableIncome.digits, limit);
  if (against < 0) return;
  // Status 3's fixed amount is added above the limit only. At the limit
  // itself the income is still in the 33% row, whose tax already takes in
  // what the fixed amount stands for; adding it there as well would charge
  // it twice for that one figure, and the tax of the limit would lie 2,109.25
  // above that of a cent more. The printed schedules make the same cut.
  if (status == 3 && against > 0) Add(w.tax, w.tax.digits, PhaseOutFixedAmount(year));
  char ofExemptions[kN];
  MultiplyByFactor(w.personalExemptions.digits, kPhaseOutRate, ofExemptions);
  const Amount excess = Amount(w.taxableIncome.digits) - Amount::At(limit);
  char ofExcess[kN];
  MultiplyByFactor(excess.data(), kPhaseOutStep, ofExcess);
  Add(w.tax, w.tax.digits, Compare(ofExemptions, ofExcess) < 0 ? ofExemptions : ofExcess);
}

// amount -= round(reduction x the year's share of it), for a reduction
// that is not negative.
void TakeShareOf(const LongTaxTable& t, const char* reduction, CarriedAmount& amount) {
  char taken[kN];
  ScaleByShare(reduction, Val(t.share[0]), std::max(Val(t.share[1]), 1), taken);
  Subtract(amount, amount.digits, taken);
}

// The exemption amount times the count, less the year's phase-out: for
// each step (or part of one) of adjusted gross income over the start,
// phaseOutRate of the exemptions, at most all of them, times the share.
void PersonalExemptions(const LongTaxTable& t, int status, const TaxWorksheet& w, const char* agi,
                        CarriedAmount& exemptions) {
  // The count scaled by 10^6 makes the product exact.
  char count[kN] = {'0', w.exemptionCount[0], w.exemptionCount[1], '0', '0', '0', '0', '0', '0'};
  MultiplyAmounts9(t.exemption, count, exemptions.digits);
  const int rate = SmallNumber(t.phaseOutRate, sizeof t.phaseOutRate);
  const StatusFigures& f = t.status[status - 1];
  if (rate == 0 || Compare(agi, f.phaseOutOver) <= 0) return;
  char excess[kN];
  Put(excess, Amount::At(agi) - Amount::At(f.phaseOutOver));
  const int all = 10000;  // hundredths of a percent
  const int share = std::min(all, rate * Steps(excess, f.phaseOutStep, (all + rate - 1) / rate));
  char factor[11];
  FactorOfHundredths(share, factor);
  char reduction[kN];
  MultiplyByFactor(exemptions.digits, factor, reduction);
  TakeShareOf(t, reduction, exemptions);
}

// The 2001 rate-reduction credit taken off the tax: creditRate of the
// taxable income, at most the status's maximum and never more than the tax.
void TakeRateReductionCredit(const LongTaxTable& t, int status, TaxWorksheet& w) {
  const int rate = SmallNumber(t.creditRate, sizeof t.creditRate);
  if (rate == 0) return;
  char factor[11];
  FactorOfHundredths(rate, factor);
  char credit[kN];
  MultiplyByFactor(w.taxableIncome.digits, factor, credit);
  const char* most = t.status[status - 1].creditMost;
  if (Compare(credit, most) > 0) std::copy(most, most + kN, credit);
  if (Compare(credit, w.tax.digits) > 0) std::copy(w.tax.digits, w.tax.digits + kN, credit);
  Subtract(w.tax, w.tax.digits, credit);
}

bool LimitsItemizedDeductions(const LongTaxTable& t) {
  return SmallNumber(t.limitRate, sizeof t.limitRate) != 0 ||
         SmallNumber(t.topLimit, sizeof t.topLimit) != 0;
}

// Schedule A's total less the year's limitations (the table has one):
// - the lesser of limitRate of the adjusted gross income over the start and
//   limitMost of the deductions it applies to (all but medical, investment
//   interest and casualty or theft losses), times the share;
// - the top-bracket reduction: the fraction of the lesser of the total and
//   the income less exemptions over the start of the top band.
void LimitItemizedDeductions(const LongTaxTable& t, int status, const TaxWorksheet& w,
                             const char* agi, ScheduleALines& l) {
  CarriedAmount& total = l.totalItemized;
  if (IsNegativeDigits(total.digits)) return;
  const StatusFigures& f = t.status[status - 1];
  if (const int rate = SmallNumber(t.limitRate, sizeof t.limitRate);
      rate != 0 && Compare(agi, f.limitOver) > 0) {
    char excess[kN];
    Put(excess, Amount::At(agi) - Amount::At(f.limitOver));
    char factor[11];
    FactorOfHundredths(rate, factor);
    char ofIncome[kN];
    MultiplyByFactor(excess, factor, ofIncome);
    CarriedAmount affected;
    Subtract(affected, total.digits, l.line4.digits);
    Subtract(affected, affected.digits, w.scheduleA.line11);
    Subtract(affected, affected.digits, w.scheduleA.line18);
    ZeroWhenNegative(affected.digits);
    FactorOfHundredths(SmallNumber(t.limitMost, sizeof t.limitMost), factor);
    char ofDeductions[kN];
    MultiplyByFactor(affected.digits, factor, ofDeductions);
    TakeShareOf(t, Compare(ofIncome, ofDeductions) < 0 ? ofIncome : ofDeductions, total);
  }
  if (const int fraction = SmallNumber(t.topLimit, sizeof t.topLimit); fraction != 0) {
    CarriedAmount exemptions;
    PersonalExemptions(t, status, w, agi, exemptions);
    CarriedAmount over;
    Subtract(over, agi, exemptions.digits);
    Subtract(over, over.digits, f.topLimitOver);
    if (IsNegativeDigits(over.digits)) return;
    const char* base = Compare(total.digits, over.digits) < 0 ? total.digits : over.digits;
    char reduction[kN];
    ScaleByShare(base, fraction / 100, std::max(fraction % 100, 1), reduction);
    Subtract(total, total.digits, reduction);
  }
}

}  // namespace

std::string TaxTableDamagedMessage(const char yy[2]) {
  std::string name = TaxTableFileName(yy);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name + " damaged- Enter valid year.";
}

void ShowTaxMessage(Norva& n, std::string_view message) {
  std::string field(kMessageWidth, ' ');
  std::copy_n(message.begin(), std::min<size_t>(message.size(), kMessageWidth), field.begin());
  PutText(n, field, 24, 1);
  Beep(n);
}

void RedrawTaxMessageLine(Norva& n) { FillChars(n, 24, 1, kMessageWidth, kHorizontalLine); }

const char* PhaseOutLimit(const char year[2], int status) {
  if ((year[0] != '8' && year[0] != '9') || status < 1 || status > kFilingStatuses) return nullptr;
  for (const PhaseOut& p : kPhaseOuts)
    if (p.yearDigit == year[1]) return p.limit[status - 1];
  return nullptr;
}

const char* PhaseOutFixedAmount(const char year[2]) {
  if (year[0] != '8' && year[0] != '9') return nullptr;
  for (const PhaseOut& p : kPhaseOuts)
    if (p.yearDigit == year[1]) return p.fixedAmount;
  return nullptr;
}

void RateScheduleTax(const LongTaxTable& table, int status, const char* taxableIncome,
                     CarriedAmount& tax) {
  const StatusFigures& f = table.status[status - 1];
  const int count = std::clamp(Val(f.bandCount[0]), 1, kLongBands);
  // A table whose bands all end below the income (a short table's end at
  // 999,999) taxes it by the last band rather than reading past them.
  const LongRateRow* row = &f.bands[count - 1];
  for (int r = 0; r < count; ++r) {
    if (AtLeast(f.bands[r].butNotOver, taxableIncome)) {
      row = &f.bands[r];
      break;
    }
  }
  char excess[kN];
  Put(excess, Amount::At(taxableIncome) - Amount::At(row->over));
  // The rate in tenths of a percent is rate x 1000 millionths.
  char factor[11] = {'0',          '0',          '0', '0', '0', row->rate[0],
                     row->rate[1], row->rate[2], '0', '0', '0'};
  char ofExcess[kN];
  MultiplyByFactor(excess, factor, ofExcess);
  Add(tax, row->baseTax, ofExcess);
}

CalcTaxResult CalcTax(Norva& n, TaxWorksheet& w) {
  // Everything that can fail is checked before a line is touched.
  if (!LoadTable(n, w)) return CalcTaxResult::kTableNotFound;
  const int status = StatusOf(w);
  if (status == 0) {
    ShowTaxMessage(n, kStatusNotValid);
    return CalcTaxResult::kBadStatus;
  }
  const TaxTableState& loaded = n.tables.Get<TaxTableState>();
  const LongTaxTable& table = loaded.table;

  ZeroLines(&w.totalIncome, 8);
  AdjustedGrossIncome(w, w.totalIncome, w.adjustedGrossIncome);
  w.scheduleAIncome = w.adjustedGrossIncome;

  PersonalExemptions(table, status, w, w.adjustedGrossIncome.digits, w.personalExemptions);
  std::copy_n(table.status[status - 1].standardDeduction, kN, w.standardDeduction);
  // A tie takes the standard deduction.
  const char* deduction = Compare(w.scheduleADeductions, w.standardDeduction) > 0
                              ? w.scheduleADeductions
                              : w.standardDeduction;
  Subtract(w.incomeLessDeduction, w.adjustedGrossIncome.digits, deduction);
  Subtract(w.taxableIncome, w.incomeLessDeduction.digits, w.personalExemptions.digits);
  ZeroWhenNegative(w.taxableIncome.digits);

  RateScheduleTax(table, status, w.taxableIncome.digits, w.tax);
  if (loaded.shortTable) {
    AddExemptionPhaseOut(loaded.year, status, w);
  } else {
    TakeRateReductionCredit(table, status, w);
  }

  Subtract(w.balanceDue, w.tax.digits, w.credits);
  Add(w.balanceDue, w.balanceDue.digits, w.otherTaxes);
  Subtract(w.balanceDue, w.balanceDue.digits, w.federalTaxWithheld);
  Subtract(w.balanceDue, w.balanceDue.digits, w.excessFicaWithheld);
  Subtract(w.balanceDue, w.balanceDue.digits, w.otherPayments);
  return CalcTaxResult::kDone;
}

CalcTaxResult CalcTax(Norva& n) { return CalcTax(n, n.tables.Get<TaxWorksheet>()); }

std::string_view BalanceDueLabel(const TaxWorksheet& w) {
  return IsNegativeDigits(w.balanceDue.digits) ? "Amount Overpaid" : "Amount you owe ";
}

bool CalcScheduleA(Norva& n, TaxWorksheet& w) {
  // The personal-interest share and the limitations are those of the year
  // typed, not of whatever table the last Calc Tax happened to load (all
  // zeros before the first): a Schedule A figured for one year with
  // another's share would carry a wrong total to the Form 1040.
  if (!LoadTable(n, w)) return false;
  const LongTaxTable& table = n.tables.Get<TaxTableState>().table;
  // The limitations go by the filing status.
  const bool limits = LimitsItemizedDeductions(table);
  const int status = StatusOf(w);
  if (limits && status == 0) {
    ShowTaxMessage(n, kStatusNotValid);
    return false;
  }
  // The floors of lines 3 and 23 are taken of the adjusted gross income of
  // the entries as they stand, not of the copy the last Calc Tax left in
  // the worksheet: that copy is zero until the first calculation (and after
  // F7), which would make every medical and miscellaneous expense
  // deductible, and it is stale after any income changed since.
  CarriedAmount total;
  CarriedAmount agi;
  AdjustedGrossIncome(w, total, agi);

  const ScheduleAEntries& e = w.scheduleA;
  ScheduleALines& l = w.scheduleALines;
  ZeroLines(&l.line2, sizeof l / sizeof(CarriedAmount));

  Sum(l.line2, {e.line1a, e.line1b, e.line1c});
  Floor(agi.digits, kMedicalFloor, l.line3.digits);
  Subtract(l.line4, l.line2.digits, l.line3.digits);
  ZeroWhenNegative(l.line4.digits);

  Sum(l.line8, {e.line5, e.line6, e.line7});

  const char* p = table.personalInterestPercent;
  char share[11] = {'0', '0', '0', '0', p[0], p[1], p[2], '0', '0', '0', '0'};
  MultiplyByFactor(e.line12a, share, l.line12b.digits);
  Sum(l.line13, {e.line9a, e.line9b, e.line10, e.line11, l.line12b.digits});

  Sum(l.line17, {e.line14a, e.line14b, e.line15, e.line16});

  Sum(l.line22, {e.line20, e.line21});
  Floor(agi.digits, kMiscFloor, l.line23.digits);
  Subtract(l.line24, l.line22.digits, l.line23.digits);
  ZeroWhenNegative(l.line24.digits);

  Sum(l.totalItemized, {l.line4.digits, l.line8.digits, l.line13.digits, l.line17.digits, e.line18,
                        e.line19, l.line24.digits, e.line25});
  if (limits) LimitItemizedDeductions(table, status, w, agi.digits, l);
  std::copy_n(l.totalItemized.digits, kN, w.scheduleADeductions);
  return true;
}

void CalcScheduleB(TaxWorksheet& w) {
  const ScheduleBEntries& e = w.scheduleB;
  ScheduleBLines& l = w.scheduleBLines;
  ZeroLines(&l.line3, sizeof l / sizeof(CarriedAmount));

  Add(l.line3, e.line1, e.line2[0]);
  for (int i = 1; i < 10; ++i) Add(l.line3, l.line3.digits, e.line2[i]);
  SumAll(l.line5, e.line4);
  Add(l.line8, e.line6, e.line7);
  Subtract(l.line9, l.line5.digits, l.line8.digits);

  std::copy_n(l.line3.digits, kN, w.interestIncome);
  std::copy_n(l.line9.digits, kN, w.dividendIncome);
}

}  // namespace norva
