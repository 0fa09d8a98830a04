#include "tax/tax_calc.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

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
constexpr char kPhaseOutRate[] = "00000280000";  // 28% of the exemptions ...
constexpr char kPhaseOutStep[] = "00000050000";  // ... or 5% of the excess

// The exemption phase-out, by the second year digit: the limits of
// statuses 1 to 5 and status 3's fixed amount.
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

const char* End(const char* amount) { return amount + kN - 1; }
char* End(char* amount) { return amount + kN - 1; }

// r = a + b and r = m - s, carry into r's carry cell.
void Add(CarriedAmount& r, const char* a, const char* b) {
  AddDigits(End(a), End(b), End(r.digits), kN);
}
void Subtract(CarriedAmount& r, const char* m, const char* s) {
  SubtractDigits(End(s), End(m), End(r.digits), kN);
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

// A table field of `width` digits as a 9-digit amount with 2 decimals:
// whole dollars gain two zero decimals, cents are only widened.
void Widen(const char* field, int width, bool dollars, char* amount) {
  int decimals = dollars ? 2 : 0;
  std::fill(amount, amount + kN, '0');
  std::copy(field, field + width, amount + kN - decimals - width);
}

// dest = round(amount x factor / 10^6), amount taken as unsigned cents.
void MultiplyByFactor(const char* amount, const char* factor11, char* dest) {
  char wide[11] = {'0', '0'};
  std::copy(amount, amount + kN, wide + 2);
  MultiplyAmounts11(wide, factor11, dest);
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
      ShowTaxMessage(n, TaxTableDamagedMessage(yy));
      break;
  }
  return false;
}

void AddExemptionPhaseOut(const char year[2], int status, TaxWorksheet& w) {
  const char* limit = PhaseOutLimit(year, status);
  if (limit == nullptr) return;
  int against = Compare(w.taxableIncome.digits, limit);
  if (against < 0) return;
  // At the limit itself the 33% row already holds status 3's fixed amount.
  if (status == 3 && against > 0) Add(w.tax, w.tax.digits, PhaseOutFixedAmount(year));
  char ofExemptions[kN];
  MultiplyByFactor(w.personalExemptions.digits, kPhaseOutRate, ofExemptions);
  char excess[kN];
  SubtractDigitsNoCarry(End(limit), End(w.taxableIncome.digits), End(excess), kN);
  char ofExcess[kN];
  MultiplyByFactor(excess, kPhaseOutStep, ofExcess);
  Add(w.tax, w.tax.digits, Compare(ofExemptions, ofExcess) < 0 ? ofExemptions : ofExcess);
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

void RateScheduleTax(const TaxTable& table, int status, const char* taxableIncome,
                     CarriedAmount& tax) {
  const RateScheduleRow* rows = table.rates[status - 1];
  // A table whose rows all end below the income (an income past 999,999)
  // taxes it by the last row rather than reading past the status's six.
  const RateScheduleRow* row = &rows[kRateRows - 1];
  for (int r = 0; r < kRateRows; ++r) {
    char butNotOver[kN];
    Widen(rows[r].butNotOver, sizeof rows[r].butNotOver, true, butNotOver);
    if (Compare(butNotOver, taxableIncome) >= 0) {
      row = &rows[r];
      break;
    }
  }
  char base[kN];
  Widen(row->baseTax, sizeof row->baseTax, true, base);
  char over[kN];
  Widen(row->ofAmountOver, sizeof row->ofAmountOver, true, over);
  char excess[kN];
  SubtractDigitsNoCarry(End(over), End(taxableIncome), End(excess), kN);
  // The rate in tenths of a percent is rate x 1000 millionths.
  char factor[11] = {'0',          '0',          '0', '0', '0', row->rate[0],
                     row->rate[1], row->rate[2], '0', '0', '0'};
  char ofExcess[kN];
  MultiplyByFactor(excess, factor, ofExcess);
  Add(tax, base, ofExcess);
}

CalcTaxResult CalcTax(Norva& n, TaxWorksheet& w) {
  // Everything that can fail is checked before a line is touched.
  if (!LoadTable(n, w)) return CalcTaxResult::kTableNotFound;
  int status = w.filingStatus[0] - '0';
  if (status < 1 || status > kFilingStatuses) {
    ShowTaxMessage(n, kStatusNotValid);
    return CalcTaxResult::kBadStatus;
  }
  const TaxTableState& loaded = n.tables.Get<TaxTableState>();
  const TaxTable& table = loaded.table;

  ZeroLines(&w.totalIncome, 8);
  AdjustedGrossIncome(w, w.totalIncome, w.adjustedGrossIncome);
  w.scheduleAIncome = w.adjustedGrossIncome;

  // The count scaled by 10^6 makes the product exact.
  char exemption[kN];
  Widen(table.exemption, sizeof table.exemption, false, exemption);
  char count[kN] = {'0', w.exemptionCount[0], w.exemptionCount[1], '0', '0', '0', '0', '0', '0'};
  MultiplyAmounts9(exemption, count, w.personalExemptions.digits);

  Widen(table.standardDeduction[status - 1], sizeof table.standardDeduction[0], false,
        w.standardDeduction);
  // A tie takes the standard deduction.
  const char* deduction = Compare(w.scheduleADeductions, w.standardDeduction) > 0
                              ? w.scheduleADeductions
                              : w.standardDeduction;
  Subtract(w.incomeLessDeduction, w.adjustedGrossIncome.digits, deduction);
  Subtract(w.taxableIncome, w.incomeLessDeduction.digits, w.personalExemptions.digits);
  ZeroWhenNegative(w.taxableIncome.digits);

  RateScheduleTax(table, status, w.taxableIncome.digits, w.tax);
  AddExemptionPhaseOut(loaded.year, status, w);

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
  if (!LoadTable(n, w)) return false;
  const TaxTable& table = n.tables.Get<TaxTableState>().table;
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
