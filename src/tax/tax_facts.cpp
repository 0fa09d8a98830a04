/*
 * Turns text facts about tax years into fixed-width tables of digits. ParseTaxFacts collects each
 * year's lines into a YearFacts and has CheckYear judge it once the next "year" line or the end of
 * the text shows it is complete; a fault empties the result and leaves an error text instead.
 * BuildTaxTable and BuildLongTaxTable then write out a year and check nothing themselves, so they
 * need one that has passed. Short years get rows in whole dollars, which FitRow has to
 * approximate, and long years get rows in cents. Tax is figured in thousandths of a cent and
 * rounded late.
 */
#include "tax/tax_facts.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <utility>

namespace norva {
namespace {

// How far below a band's start the builder looks for an "of the amount
// over" that makes the row exact: every rate in tenths of a percent repeats
// its cents pattern within 1000 dollars.
constexpr int64_t kFitSearchDollars = 2000;
// Whole dollars: the largest number six digits hold. It marks a row with no upper end, so a real
// band end has to stay below it.
constexpr int64_t kTopButNotOver = 999999;
// The same mark for nine digits, 9,999,999.99. Checks against dollar figures divide it by 100
// first.
constexpr int64_t kLongTopButNotOver = 999999999;  // cents
constexpr int kLongFieldDigits = 9;
constexpr int kRateDigits = 4;  // hundredths of a percent

// In the order of the Schedule values: ParseSchedule casts the index found here, and the brackets
// arrays are indexed the same way.
constexpr std::array<const char*, kSchedules> kScheduleNames = {"X", "Y-1", "Y-2", "Z"};

// Whole dollars with optional commas and up to `decimals` decimal places,
// returned in units of 10^-decimals.
std::optional<int64_t> ParseFixed(std::string_view text, int decimals) {
  // With two decimals "3,502.5" gathers 35025 with one place seen, and the closing loop pads it to
  // 350250. A comma counts only after a digit and before the point, though its position among the
  // digits is not checked. No sign is accepted, so a result is never negative.
  int64_t value = 0;
  int digits = 0;
  int fraction = -1;  // decimal places seen, -1 before the point
  for (char c : text) {
    if (c == ',' && fraction < 0 && digits > 0) continue;
    if (c == '.' && fraction < 0) {
      fraction = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    if (fraction >= 0 && ++fraction > decimals) return std::nullopt;
    // Fifteen digits leave room in 64 bits for the padding below.
    if (++digits > 15) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Refuses empty text and a point with nothing after it, such as "5."; ".5" is accepted.
  if (digits == 0 || fraction == 0) return std::nullopt;
  for (int f = std::max(fraction, 0); f < decimals; ++f) value *= 10;
  return value;
}

// "N/D" with N and D of one or two digits.
std::optional<Fraction> ParseFraction(std::string_view text) {
  // The length test covers both sides of the slash. An empty side passes it but then fails in
  // ParseFixed. A denominator of 0 gets through here, as the ranges are left to CheckYear.
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos || slash > 2 || text.size() - slash - 1 > 2)
    return std::nullopt;
  std::optional<int64_t> num = ParseFixed(text.substr(0, slash), 0);
  std::optional<int64_t> den = ParseFixed(text.substr(slash + 1), 0);
  if (!num || !den) return std::nullopt;
  return Fraction{static_cast<int>(*num), static_cast<int>(*den)};
}

std::optional<Schedule> ParseSchedule(std::string_view text) {
  for (int i = 0; i < kSchedules; ++i)
    if (text == kScheduleNames[i]) return static_cast<Schedule>(i);
  return std::nullopt;
}

// True when PutDigits can write the value in `width` digits: for 3, from 0 to 999. Negative values
// fail because the tables have no place for a sign.
bool Fits(int64_t value, int width) {
  int64_t limit = 1;
  for (int i = 0; i < width; ++i) limit *= 10;
  return value >= 0 && value < limit;
}

bool FitsAll(const StatusCents& values) {
  return std::all_of(values.begin(), values.end(),
                     [](int64_t v) { return Fits(v, kLongFieldDigits); });
}

// The largest denominator follows the room in the long table: 9 for one digit, 99 for two.
bool IsShare(const Fraction& f, int maxDen) {
  return f.den >= 1 && f.den <= maxDen && f.num <= f.den;
}

// Returns the first problem found, or an empty string. The order of the tests matters:
// `bands.front()` needs a band to exist, and the ends are held within range before ExactTax
// multiplies them.
std::string CheckBands(const YearFacts& y) {
  const size_t most = y.Long() ? kLongBands : kRateRows;
  for (int s = 0; s < kSchedules; ++s) {
    const std::vector<BracketFacts>& bands = y.brackets[s];
    std::string where = std::string("schedule ") + kScheduleNames[s] + ": ";
    if (bands.empty()) return where + "missing";
    if (bands.size() > most)
      return where + (y.Long() ? "more than seven" : "more than six") + " bands";
    if (bands.front().over != 0) return where + "does not start at 0";
    for (size_t i = 0; i < bands.size(); ++i) {
      const BracketFacts& b = bands[i];
      bool last = i + 1 == bands.size();
      if (b.Top() != last) return where + "only the last band may be the top band";
      if (!last && b.butNotOver <= b.over) return where + "band ends before it starts";
      // An end equal to the limit is refused too, since in the table it would read as the open
      // top.
      const int64_t endLimit = y.Long() ? kLongTopButNotOver / 100 : kTopButNotOver;
      if (!last && b.butNotOver >= endLimit) return where + "band end does not fit the table";
      if (!Fits(b.rate, 3)) return where + "rate does not fit the table";
      if (i > 0) {
        const BracketFacts& below = bands[i - 1];
        // Together with the start at 0 and the rising ends, this leaves no gap or overlap between
        // bands. A flat band is spared the base comparison after it, because its tax covers the
        // whole income and need not continue from the band below.
        if (b.over != below.butNotOver) return where + "bands do not meet";
        // A transcription slip in a base shows here: it must be the tax at
        // the end of the band below.
        if (!b.flat && b.base != ExactTax(below, below.butNotOver * 100))
          return where + "base is not the tax at the end of the band below";
      }
      // Tests the base that will be written, not the one in the facts: whole dollars after fitting
      // for a short year, rounded cents for a long one.
      if (y.Long() ? !Fits(LongBaseCents(b), kLongFieldDigits) : !Fits(FitRow(b).baseTax, 5))
        return where + "base tax does not fit the table";
    }
  }
  return {};
}

// Checks one year once all its lines are read; empty when it is sound.
std::string CheckYear(const YearFacts& y) {
  // A short year stops at the end of this block, as its table has no place for the phase-out,
  // limit, share and credit figures.
  if (!y.Long()) {
    if (!Fits(y.exemptionCents, 6)) return "exemption does not fit the table";
    if (!Fits(y.interestPercent, 3) || y.interestPercent > 100)
      return "interest percent out of range";
    for (int64_t s : y.standardCents)
      if (!Fits(s, 6)) return "standard deduction does not fit the table";
    return CheckBands(y);
  }
  if (!Fits(y.exemptionCents, kLongFieldDigits)) return "exemption does not fit the table";
  if (!FitsAll(y.standardCents)) return "standard deduction does not fit the table";
  for (int rate : {y.phaseOutRate, y.limitRate, y.limitMost, y.creditRate})
    if (!Fits(rate, kRateDigits)) return "rate does not fit the table";
  if (!FitsAll(y.phaseOutStepCents) || !FitsAll(y.phaseOutOverCents) ||
      !FitsAll(y.limitOverCents) || !FitsAll(y.creditMostCents))
    return "amount does not fit the table";
  // The exemptions are reduced by the number of steps the income lies over its threshold, and a
  // step of 0 would give no such number.
  if (y.phaseOutRate > 0)
    for (int64_t step : y.phaseOutStepCents)
      if (step == 0) return "phase-out step of 0";
  if (!IsShare(y.share, 9)) return "share must be N/D with D 1 to 9 and N at most D";
  // A denominator of 0 stands for a year without a top-limit; BuildLongTaxTable goes by the same
  // test.
  if (y.topLimit.den != 0 && !IsShare(y.topLimit, 99))
    return "top-limit must be N/D with D 1 to 99 and N at most D";
  return CheckBands(y);
}

// Fills the field from the right with leading zeros and no terminator: 3100 in five places becomes
// "03100". Digits that don't fit are dropped silently, so the value must have passed Fits.
void PutDigits(char* dest, int width, int64_t value) {
  for (int i = width - 1; i >= 0; --i) {
    dest[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// The words of one facts line, and the figures read from them: a figure of
// a long year may carry a trailing "?", which marks it (and so its year) as
// not confirmed by two sources.
class Line {
 public:
  // Keeps the pointer, not a copy, so the year must stay where it is while the line is being read.
  Line(std::vector<std::string> words, YearFacts* year) : w_(std::move(words)), year_(year) {}

  size_t size() const { return w_.size(); }
  const std::string& operator[](size_t i) const { return w_[i]; }

  // The index is not checked; callers compare the word count first. In a short year the "?" is
  // left on, and ParseFixed then refuses the figure.
  std::optional<int64_t> Figure(size_t i, int decimals) {
    std::string_view text = w_[i];
    if (year_ != nullptr && year_->Long() && !text.empty() && text.back() == '?') {
      year_->unconfirmed = true;
      text.remove_suffix(1);
    }
    return ParseFixed(text, decimals);
  }

  // Four figures in cents from word `i` on, by schedule X, Y-1, Y-2, Z,
  // into the five filing statuses (status 5 takes Y-1's).
  bool Statuses(size_t i, StatusCents& out) {
    // All four figures are read before any is stored, so `out` keeps its old values when one is
    // bad.
    std::array<int64_t, kSchedules> bySchedule{};
    for (int s = 0; s < kSchedules; ++s) {
      std::optional<int64_t> v = Figure(i + s, 2);
      if (!v) return false;
      bySchedule[s] = *v;
    }
    for (int s = 0; s < kFilingStatuses; ++s)
      out[s] = bySchedule[static_cast<int>(kScheduleOfStatus[s])];
    return true;
  }

  // The count is compared first, which keeps the keyword positions within the line.
  bool Is(std::initializer_list<std::pair<size_t, const char*>> keywords, size_t count) const {
    if (w_.size() != count) return false;
    for (const auto& [i, word] : keywords)
      if (w_[i] != word) return false;
    return true;
  }

 private:
  std::vector<std::string> w_;
  YearFacts* year_;
};

// A long year's line other than its year and bands; empty when taken.
std::string ReadLongYearLine(Line& w, YearFacts& y) {
  if (w[0] == "phase-out") {
    if (!w.Is({{2, "per"}, {7, "over"}}, 12))
      return "expected: phase-out RATE per X Y-1 Y-2 Z over X Y-1 Y-2 Z";
    std::optional<int64_t> rate = w.Figure(1, 2);
    if (!rate || !w.Statuses(3, y.phaseOutStepCents) || !w.Statuses(8, y.phaseOutOverCents))
      return "bad phase-out figures";
    // The cap keeps the cast to int from wrapping a huge figure into a plausible one. 100000 still
    // has too many digits for the table, so CheckYear refuses it.
    y.phaseOutRate = static_cast<int>(std::min<int64_t>(*rate, 100000));
    return {};
  }
  if (w[0] == "limit") {
    if (!w.Is({{2, "most"}, {4, "over"}}, 9))
      return "expected: limit RATE most SHARE over X Y-1 Y-2 Z";
    // Percentages become hundredths of a percent: "3" is stored as 300 and "80" as 8000.
    std::optional<int64_t> rate = w.Figure(1, 2);
    std::optional<int64_t> most = w.Figure(3, 2);
    if (!rate || !most || !w.Statuses(5, y.limitOverCents)) return "bad limit figures";
    y.limitRate = static_cast<int>(std::min<int64_t>(*rate, 100000));
    y.limitMost = static_cast<int>(std::min<int64_t>(*most, 100000));
    return {};
  }
  if (w[0] == "credit") {
    if (!w.Is({{2, "most"}}, 7)) return "expected: credit RATE most X Y-1 Y-2 Z";
    std::optional<int64_t> rate = w.Figure(1, 2);
    if (!rate || !w.Statuses(3, y.creditMostCents)) return "bad credit figures";
    y.creditRate = static_cast<int>(std::min<int64_t>(*rate, 100000));
    return {};
  }
  // The fraction is only stored here. If the line is given again for the same year, the later one
  // replaces it.
  if (w[0] == "share" || w[0] == "top-limit") {
    if (w.size() != 2) return "expected: " + w[0] + " N/D";
    std::optional<Fraction> f = ParseFraction(w[1]);
    if (!f) return "bad fraction";
    (w[0] == "share" ? y.share : y.topLimit) = *f;
    return {};
  }
  return "unknown line: " + w[0];
}

}  // namespace

// Thousandths of a cent come from a rate in tenths of a percent times cents. For 15% from 0 up to
// 19,450 that is 150 x 1,945,000 = 291,750,000, or 2,917.50 dollars. The income is not compared
// with the band's ends.
TaxUnits ExactTax(const BracketFacts& band, int64_t cents) {
  return band.base + band.rate * (cents - band.over * 100);
}

FittedRow FitRow(const BracketFacts& band) {
  const TaxUnits kUnitsPerDollar = 100 * kUnitsPerCent;
  // For 28% over 19,450 with a base of 2,917.50, starting at 19,450 misses a whole dollar by 0.50.
  // Nine dollars lower the tax wanted is 2,914.98, so the row becomes 2,915 plus 28% of the amount
  // over 19,441. It is 0.02 high throughout the band, and no start comes closer.
  FittedRow best;
  TaxUnits bestError = -1;
  // The row gives baseTax + rate x (income - ofAmountOver); it matches the
  // band everywhere when baseTax equals the band's tax at ofAmountOver,
  // band.base - rate x (over - ofAmountOver). Whole dollars rarely allow
  // that at the band's own start, so try starts a little below it; the
  // nearest one to the band wins a tie.
  for (int64_t o = band.over; o >= 0 && o >= band.over - kFitSearchDollars; --o) {
    TaxUnits wanted = band.base - band.rate * 100 * (band.over - o);
    // Below zero the base is held at 0, as the table has no sign; the error still counts the full
    // distance.
    int64_t dollars = wanted <= 0 ? 0 : (wanted + kUnitsPerDollar / 2) / kUnitsPerDollar;
    TaxUnits error = dollars * kUnitsPerDollar - wanted;
    if (error < 0) error = -error;
    if (bestError < 0 || error < bestError) {
      bestError = error;
      best = {dollars, o};
      if (error == 0) break;
    }
  }
  return best;
}

// Rounds half a cent up, on the part over the base alone. At 15%, 5 cents give 750 units and so 1
// cent, while 3 cents give 450 and so 0. The income should not lie below the starting amount,
// because the division would then round a negative excess differently.
int64_t BandTaxCents(int64_t baseCents, int64_t ofAmountOverDollars, int rate, int64_t cents) {
  TaxUnits excess = rate * (cents - ofAmountOverDollars * 100);
  return baseCents + (excess + kUnitsPerCent / 2) / kUnitsPerCent;
}

int64_t RowTaxCents(const FittedRow& row, int rate, int64_t cents) {
  return BandTaxCents(row.baseTax * 100, row.ofAmountOver, rate, cents);
}

// Rounding waits until here because ParseTaxFacts builds each long base on the exact one below;
// rounding there would add up from band to band. 1,375.275 becomes 1,375.28.
int64_t LongBaseCents(const BracketFacts& band) {
  return (band.base + kUnitsPerCent / 2) / kUnitsPerCent;
}

TaxFacts ParseTaxFacts(std::string_view text) {
  TaxFacts facts;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNumber = 0;
  auto fail = [&facts, &lineNumber](const std::string& what) {
    facts.years.clear();
    facts.error = "line " + std::to_string(lineNumber) + ": " + what;
    return facts;
  };
  int yearLine = 0;
  // Judges the latest year as a whole. The message gives the line where that year began, since the
  // reader has already moved past it.
  auto finishYear = [&]() -> std::string {
    if (facts.years.empty()) return {};
    std::string problem = CheckYear(facts.years.back());
    if (!problem.empty())
      return "year " + std::to_string(facts.years.back().year) + " (from line " +
             std::to_string(yearLine) + "): " + problem;
    return {};
  };

  while (std::getline(in, line)) {
    ++lineNumber;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> list;
    for (std::string word; words >> word;) list.push_back(word);
    if (list.empty()) continue;

    if (list[0] == "year") {
      // The year before must be judged now, while it is still the last one in the list.
      if (std::string problem = finishYear(); !problem.empty()) {
        facts.years.clear();
        facts.error = problem;
        return facts;
      }
      YearFacts y;
      // Four characters after "year" choose the long form, which has no interest figure and gives
      // four standard deductions by schedule instead of five by status.
      const bool isLong = list.size() > 1 && list[1].size() == 4;
      if (isLong) {
        if (list.size() != 9 || list[2] != "exemption" || list[4] != "standard")
          return fail("expected: year YYYY exemption A standard X Y-1 Y-2 Z");
      } else if (list.size() != 12 || list[2] != "exemption" || list[4] != "interest" ||
                 list[6] != "standard") {
        return fail("expected: year YY exemption A interest P standard S1 S2 S3 S4 S5");
      }
      std::optional<int64_t> year = ParseFixed(list[1], 0);
      if ((list[1].size() != 2 && !isLong) || !year) return fail("year must be two or four digits");
      y.year = static_cast<int>(*year);
      if (isLong && !y.Long()) return fail("a four-digit year must be 100 or later");
      // Compared by FileYear(), so a short and a long year that share one count as the same year.
      for (const YearFacts& other : facts.years)
        if (other.FileYear() == y.FileYear()) return fail("year " + list[1] + " given twice");
      // Needs `y.year` set already, because Figure asks Long() whether a "?" is allowed.
      Line w(list, &y);
      std::optional<int64_t> exemption = w.Figure(3, 2);
      if (!exemption)
        return fail(isLong ? "bad exemption figure" : "bad exemption or interest figure");
      y.exemptionCents = *exemption;
      if (isLong) {
        if (!w.Statuses(5, y.standardCents)) return fail("bad standard deduction");
      } else {
        std::optional<int64_t> interest = ParseFixed(list[5], 0);
        if (!interest) return fail("bad exemption or interest figure");
        y.interestPercent = static_cast<int>(std::min<int64_t>(*interest, 1000));
        for (int s = 0; s < kFilingStatuses; ++s) {
          std::optional<int64_t> standard = ParseFixed(list[7 + s], 2);
          if (!standard) return fail("bad standard deduction");
          y.standardCents[s] = *standard;
        }
      }
      // Copied in after its figures are read, so a "?" on this line is carried along.
      facts.years.push_back(y);
      yearLine = lineNumber;
      continue;
    }

    std::optional<Schedule> schedule = ParseSchedule(list[0]);
    if (!schedule && (facts.years.empty() || !facts.years.back().Long()))
      return fail("unknown line: " + list[0]);
    if (facts.years.empty()) return fail("band before the first year line");
    YearFacts& y = facts.years.back();
    Line w(list, &y);
    if (!schedule) {
      if (std::string problem = ReadLongYearLine(w, y); !problem.empty()) return fail(problem);
      continue;
    }
    // A short year's band gives its base; a long year's is the tax at the
    // end of the band below.
    if (y.Long() ? w.size() != 4 : w.size() != 5)
      return fail(y.Long() ? "expected: STATUS OVER BUT-NOT-OVER RATE"
                           : "expected: STATUS OVER BUT-NOT-OVER RATE BASE");
    BracketFacts band;
    std::optional<int64_t> over = w.Figure(1, 0);
    // The word "over" in place of an end gives -1, which no parsed figure can be.
    std::optional<int64_t> end = w[2] == "over" ? std::optional<int64_t>(-1) : w.Figure(2, 0);
    std::optional<int64_t> rate = w.Figure(3, 1);
    if (!over || !end || !rate) return fail("bad band figures");
    // Refused here rather than in CheckBands because the base is worked out next, and a start of
    // fifteen digits would overflow that product.
    const int64_t overLimit = y.Long() ? kLongTopButNotOver / 100 : kTopButNotOver;
    if (*over > overLimit || *rate > 999) return fail("band figures do not fit the table");
    band.over = *over;
    band.butNotOver = *end;
    band.rate = static_cast<int>(*rate);
    std::vector<BracketFacts>& bands = y.brackets[static_cast<int>(*schedule)];
    if (y.Long()) {
      // In 1992, 15% up to 21,450 makes the base of the single 28% band 3,217.50. The sum runs to
      // this band's own start; CheckBands later confirms that the two bands meet there.
      if (!bands.empty()) band.base = ExactTax(bands.back(), band.over * 100);
    } else if (w[4] == "flat") {
      band.flat = true;
      // With this base ExactTax comes to the rate on the whole income: 28% over 100,000 starts
      // from 28,000.
      band.base = band.rate * 100 * band.over;
    } else {
      std::optional<int64_t> base = ParseFixed(w[4], 2);
      if (!base) return fail("bad base");
      band.base = *base * kUnitsPerCent;
    }
    bands.push_back(band);
  }
  // The last year has no "year" line after it to set off its check.
  if (std::string problem = finishYear(); !problem.empty()) {
    facts.years.clear();
    facts.error = problem;
    return facts;
  }
  if (facts.years.empty()) {
    lineNumber = std::max(lineNumber, 1);
    return fail("no year in the facts");
  }
  return facts;
}

// The year must have passed CheckYear: an empty schedule would make `bands.size() - 1` wrap
// around, and figures too wide would lose digits.
TaxTable BuildTaxTable(const YearFacts& year) {
  TaxTable table;
  char* bytes = reinterpret_cast<char*>(&table);
  std::fill(bytes, bytes + sizeof table, '0');
  PutDigits(table.exemption, 6, year.exemptionCents);
  PutDigits(table.personalInterestPercent, 3, year.interestPercent);
  for (int s = 0; s < kFilingStatuses; ++s) {
    PutDigits(table.standardDeduction[s], 6, year.standardCents[s]);
    const std::vector<BracketFacts>& bands = year.brackets[static_cast<int>(kScheduleOfStatus[s])];
    for (int r = 0; r < kRateRows; ++r) {
      // Rows past the schedule's last band repeat it, so that whichever row
      // a search ends on gives the top band's tax.
      const BracketFacts& band = bands[std::min<size_t>(r, bands.size() - 1)];
      // The base tax and the "of the amount over" below belong together and must both come from
      // this fit. `over` stays the band's real start, which may lie higher.
      FittedRow fitted = FitRow(band);
      RateScheduleRow& row = table.rates[s][r];
      PutDigits(row.over, 6, band.over);
      PutDigits(row.butNotOver, 6, band.Top() ? kTopButNotOver : band.butNotOver);
      PutDigits(row.baseTax, 5, fitted.baseTax);
      PutDigits(row.rate, 3, band.rate);
      PutDigits(row.ofAmountOver, 6, fitted.ofAmountOver);
    }
  }
  return table;
}

LongTaxTable BuildLongTaxTable(const YearFacts& year) {
  LongTaxTable t;
  // Fields not written below thus read as zeros, among them the top-limit figures of a year
  // without one.
  std::memset(&t, '0', sizeof t);
  std::copy(kLongTableHeader.begin(), kLongTableHeader.end(), t.header);
  PutDigits(t.year, 4, year.year);
  t.unconfirmed[0] = year.unconfirmed ? '1' : '0';
  PutDigits(t.exemption, 9, year.exemptionCents);
  PutDigits(t.personalInterestPercent, 3, year.interestPercent);
  PutDigits(t.phaseOutRate, 4, year.phaseOutRate);
  PutDigits(t.limitRate, 4, year.limitRate);
  PutDigits(t.limitMost, 4, year.limitMost);
  // One digit each, numerator first: two thirds is written as "23".
  PutDigits(t.share, 1, year.share.num);
  PutDigits(t.share + 1, 1, year.share.den);
  PutDigits(t.creditRate, 4, year.creditRate);
  if (year.topLimit.den != 0) {
    PutDigits(t.topLimit, 2, year.topLimit.num);
    PutDigits(t.topLimit + 2, 2, year.topLimit.den);
  }
  for (int s = 0; s < kFilingStatuses; ++s) {
    StatusFigures& f = t.status[s];
    PutDigits(f.standardDeduction, 9, year.standardCents[s]);
    PutDigits(f.phaseOutOver, 9, year.phaseOutOverCents[s]);
    PutDigits(f.phaseOutStep, 9, year.phaseOutStepCents[s]);
    PutDigits(f.limitOver, 9, year.limitOverCents[s]);
    PutDigits(f.creditMost, 9, year.creditMostCents[s]);
    const std::vector<BracketFacts>& bands = year.brackets[static_cast<int>(kScheduleOfStatus[s])];
    // The top-limit applies from the start of the last band, so that is taken from the bands and
    // not given in the facts: 640,600 is written as 064060000.
    if (year.topLimit.den != 0) PutDigits(f.topLimitOver, 9, bands.back().over * 100);
    // The real number of bands, which the rows alone don't show because the last band is repeated
    // to fill them.
    PutDigits(f.bandCount, 1, static_cast<int64_t>(bands.size()));
    for (int r = 0; r < kLongBands; ++r) {
      const BracketFacts& band = bands[std::min<size_t>(r, bands.size() - 1)];
      LongRateRow& row = f.bands[r];
      // Rows in cents need no fitting: the base is the tax at `over` itself, so there is no
      // separate "of the amount over".
      PutDigits(row.over, 9, band.over * 100);
      PutDigits(row.butNotOver, 9, band.Top() ? kLongTopButNotOver : band.butNotOver * 100);
      PutDigits(row.baseTax, 9, LongBaseCents(band));
      PutDigits(row.rate, 3, band.rate);
    }
  }
  return t;
}

}  // namespace norva
