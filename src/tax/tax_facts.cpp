#include "tax/tax_facts.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace norva {
namespace {

// How far below a band's start the builder looks for an "of the amount
// over" that makes the row exact: every rate in tenths of a percent repeats
// its cents pattern within 1000 dollars.
constexpr int64_t kFitSearchDollars = 2000;
constexpr int64_t kTopButNotOver = 999999;

// Whole dollars with optional commas and up to `decimals` decimal places,
// returned in units of 10^-decimals.
std::optional<int64_t> ParseFixed(std::string_view text, int decimals) {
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
    if (++digits > 15) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (digits == 0 || fraction == 0) return std::nullopt;
  for (int f = std::max(fraction, 0); f < decimals; ++f) value *= 10;
  return value;
}

std::optional<Schedule> ParseSchedule(std::string_view text) {
  static constexpr std::array<std::string_view, kSchedules> kNames = {"X", "Y-1", "Y-2", "Z"};
  for (int i = 0; i < kSchedules; ++i)
    if (text == kNames[i]) return static_cast<Schedule>(i);
  return std::nullopt;
}

bool Fits(int64_t value, int width) {
  int64_t limit = 1;
  for (int i = 0; i < width; ++i) limit *= 10;
  return value >= 0 && value < limit;
}

// Checks one year once all its lines are read; empty when it is sound.
std::string CheckYear(const YearFacts& y) {
  if (!Fits(y.exemptionCents, 6)) return "exemption does not fit the table";
  if (!Fits(y.interestPercent, 3) || y.interestPercent > 100)
    return "interest percent out of range";
  for (int64_t s : y.standardCents)
    if (!Fits(s, 6)) return "standard deduction does not fit the table";
  static constexpr std::array<const char*, kSchedules> kNames = {"X", "Y-1", "Y-2", "Z"};
  for (int s = 0; s < kSchedules; ++s) {
    const std::vector<BracketFacts>& bands = y.brackets[s];
    std::string where = std::string("schedule ") + kNames[s] + ": ";
    if (bands.empty()) return where + "missing";
    if (bands.size() > static_cast<size_t>(kRateRows)) return where + "more than six bands";
    if (bands.front().over != 0) return where + "does not start at 0";
    for (size_t i = 0; i < bands.size(); ++i) {
      const BracketFacts& b = bands[i];
      bool last = i + 1 == bands.size();
      if (b.Top() != last) return where + "only the last band may be the top band";
      if (!last && b.butNotOver <= b.over) return where + "band ends before it starts";
      if (!last && b.butNotOver >= kTopButNotOver) return where + "band end does not fit the table";
      if (!Fits(b.rate, 3)) return where + "rate does not fit the table";
      if (i > 0) {
        const BracketFacts& below = bands[i - 1];
        if (b.over != below.butNotOver) return where + "bands do not meet";
        // A transcription slip in a base shows here: it must be the tax at
        // the end of the band below.
        if (!b.flat && b.base != ExactTax(below, below.butNotOver * 100))
          return where + "base is not the tax at the end of the band below";
      }
      if (!Fits(FitRow(b).baseTax, 5)) return where + "base tax does not fit the table";
    }
  }
  return {};
}

void PutDigits(char* dest, int width, int64_t value) {
  for (int i = width - 1; i >= 0; --i) {
    dest[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

}  // namespace

TaxUnits ExactTax(const BracketFacts& band, int64_t cents) {
  return band.base + band.rate * (cents - band.over * 100);
}

FittedRow FitRow(const BracketFacts& band) {
  const TaxUnits kUnitsPerDollar = 100 * kUnitsPerCent;
  FittedRow best;
  TaxUnits bestError = -1;
  // The row gives baseTax + rate x (income - ofAmountOver); it matches the
  // band everywhere when baseTax equals the band's tax at ofAmountOver,
  // band.base - rate x (over - ofAmountOver). Whole dollars rarely allow
  // that at the band's own start, so try starts a little below it; the
  // nearest one to the band wins a tie.
  for (int64_t o = band.over; o >= 0 && o >= band.over - kFitSearchDollars; --o) {
    TaxUnits wanted = band.base - band.rate * 100 * (band.over - o);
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

int64_t RowTaxCents(const FittedRow& row, int rate, int64_t cents) {
  TaxUnits excess = rate * (cents - row.ofAmountOver * 100);
  return row.baseTax * 100 + (excess + kUnitsPerCent / 2) / kUnitsPerCent;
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
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;

    if (w[0] == "year") {
      if (w.size() != 12 || w[2] != "exemption" || w[4] != "interest" || w[6] != "standard")
        return fail("expected: year YY exemption A interest P standard S1 S2 S3 S4 S5");
      if (std::string problem = finishYear(); !problem.empty()) {
        facts.years.clear();
        facts.error = problem;
        return facts;
      }
      YearFacts y;
      std::optional<int64_t> yy = ParseFixed(w[1], 0);
      if (w[1].size() != 2 || !yy) return fail("year must be two digits");
      y.year = static_cast<int>(*yy);
      for (const YearFacts& other : facts.years)
        if (other.year == y.year) return fail("year " + w[1] + " given twice");
      std::optional<int64_t> exemption = ParseFixed(w[3], 2);
      std::optional<int64_t> interest = ParseFixed(w[5], 0);
      if (!exemption || !interest) return fail("bad exemption or interest figure");
      y.exemptionCents = *exemption;
      y.interestPercent = static_cast<int>(std::min<int64_t>(*interest, 1000));
      for (int s = 0; s < kFilingStatuses; ++s) {
        std::optional<int64_t> standard = ParseFixed(w[7 + s], 2);
        if (!standard) return fail("bad standard deduction");
        y.standardCents[s] = *standard;
      }
      facts.years.push_back(y);
      yearLine = lineNumber;
      continue;
    }

    std::optional<Schedule> schedule = ParseSchedule(w[0]);
    if (!schedule) return fail("unknown line: " + w[0]);
    if (facts.years.empty()) return fail("band before the first year line");
    if (w.size() != 5) return fail("expected: STATUS OVER BUT-NOT-OVER RATE BASE");
    BracketFacts band;
    std::optional<int64_t> over = ParseFixed(w[1], 0);
    std::optional<int64_t> end = w[2] == "over" ? std::optional<int64_t>(-1) : ParseFixed(w[2], 0);
    std::optional<int64_t> rate = ParseFixed(w[3], 1);
    if (!over || !end || !rate) return fail("bad band figures");
    if (*over > kTopButNotOver || *rate > 999) return fail("band figures do not fit the table");
    band.over = *over;
    band.butNotOver = *end;
    band.rate = static_cast<int>(*rate);
    if (w[4] == "flat") {
      band.flat = true;
      band.base = band.rate * 100 * band.over;
    } else {
      std::optional<int64_t> base = ParseFixed(w[4], 2);
      if (!base) return fail("bad base");
      band.base = *base * kUnitsPerCent;
    }
    facts.years.back().brackets[static_cast<int>(*schedule)].push_back(band);
  }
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

}  // namespace norva
