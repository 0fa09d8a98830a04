/*
 * Checks raw table bytes and brings the short format into the long one, so that later code handles
 * a single layout. The checks run from cheap to detailed: length and header, then digits
 * throughout, then the figures themselves. Digit and the memcmp ordering rely on that digit pass
 * having succeeded. WidenShortTable does no checking, so its caller runs IsTaxTableImage first.
 */
#include "tax/tax_table.h"

#include <algorithm>
#include <cstring>

namespace norva {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int Digit(char c) { return c - '0'; }

template <size_t kWidth>
bool IsAll(const char (&field)[kWidth], char c) {
  return std::all_of(field, field + kWidth, [c](char f) { return f == c; });
}

template <size_t kWidth>
bool Same(const char (&a)[kWidth], const char (&b)[kWidth]) {
  return std::memcmp(a, b, kWidth) == 0;
}

// A numerator and denominator in `width` digits each: den >= 1, num <= den.
bool IsShare(const char* field, int width) {
  // With width 2, "0237" gives num 2 and den 37.
  int num = 0, den = 0;
  for (int i = 0; i < width; ++i) {
    num = num * 10 + Digit(field[i]);
    den = den * 10 + Digit(field[width + i]);
  }
  return den >= 1 && num <= den;
}

bool IsSoundStatus(const StatusFigures& s, bool phaseOut) {
  if (phaseOut && IsAll(s.phaseOutStep, '0')) return false;
  const int count = Digit(s.bandCount[0]);
  // Checked before the loop because count indexes bands: an 8 or 9 would run past the seven rows.
  if (count < 1 || count > kLongBands) return false;
  if (!IsAll(s.bands[0].over, '0')) return false;
  for (int i = 0; i < count; ++i) {
    const LongRateRow& band = s.bands[i];
    // Each band must start exactly where the one before ended, leaving no gap or overlap.
    if (i > 0 && !Same(band.over, s.bands[i - 1].butNotOver)) return false;
    // Equal-width digit fields compare as their values.
    if (i + 1 < count && std::memcmp(band.over, band.butNotOver, 9) >= 0) return false;
  }
  return IsAll(s.bands[count - 1].butNotOver, '9');
}

// Puts the `width`-digit field at the right of the 9-digit amount, with
// `zeros` zeros after it (2 turns whole dollars into cents).
void Widen(const char* field, int width, int zeros, char* amount) {
  std::fill(amount, amount + 9, '0');
  // Width 6 with 2 zeros starts at position 1: "020000" dollars becomes "002000000" cents. width +
  // zeros must not exceed 9.
  std::copy(field, field + width, amount + 9 - zeros - width);
}

}  // namespace

bool HasLongTableHeader(const char* bytes, size_t len) {
  return len >= kLongTableHeader.size() &&
         std::equal(kLongTableHeader.begin(), kLongTableHeader.end(), bytes);
}

bool IsTaxTableImage(const char* bytes, size_t len) {
  return len >= kTaxTableBytes && std::all_of(bytes, bytes + kTaxTableBytes, IsDigit);
}

bool IsLongTaxTableImage(const char* bytes, size_t len) {
  if (len < kLongTaxTableBytes || !HasLongTableHeader(bytes, len)) return false;
  if (!std::all_of(bytes + kLongTableHeader.size(), bytes + kLongTaxTableBytes, IsDigit))
    return false;
  LongTaxTable t;
  // Every member is a char array, so the struct has no padding and its fields fall on the file's
  // offsets.
  std::memcpy(&t, bytes, sizeof t);
  if (t.unconfirmed[0] != '0' && t.unconfirmed[0] != '1') return false;
  if (!IsShare(t.share, 1)) return false;
  if (!IsAll(t.topLimit, '0') && !IsShare(t.topLimit, 2)) return false;
  // The rate is table-wide, so when it is nonzero every status needs its own step.
  const bool phaseOut = !IsAll(t.phaseOutRate, '0');
  return std::all_of(t.status, t.status + kFilingStatuses,
                     [phaseOut](const StatusFigures& s) { return IsSoundStatus(s, phaseOut); });
}

LongTaxTable WidenShortTable(const TaxTable& table) {
  LongTaxTable t;
  // Fills with the character '0', not zero bytes, so fields not set below still read as digits.
  std::memset(&t, '0', sizeof t);
  std::copy(kLongTableHeader.begin(), kLongTableHeader.end(), t.header);
  Widen(table.exemption, sizeof table.exemption, 0, t.exemption);
  std::copy_n(table.personalInterestPercent, 3, t.personalInterestPercent);
  // One over one keeps the denominator nonzero.
  t.share[0] = t.share[1] = '1';
  for (int s = 0; s < kFilingStatuses; ++s) {
    StatusFigures& out = t.status[s];
    // Already in cents, unlike the rate rows, which need two zeros appended.
    Widen(table.standardDeduction[s], 6, 0, out.standardDeduction);
    out.bandCount[0] = static_cast<char>('0' + kRateRows);
    for (int r = 0; r < kRateRows; ++r) {
      const RateScheduleRow& row = table.rates[s][r];
      LongRateRow& band = out.bands[r];
      Widen(row.ofAmountOver, 6, 2, band.over);
      Widen(row.butNotOver, 6, 2, band.butNotOver);
      Widen(row.baseTax, 5, 2, band.baseTax);
      std::copy_n(row.rate, 3, band.rate);
    }
    // Fills the seventh row, which bandCount leaves out, with the top band.
    out.bands[kRateRows] = out.bands[kRateRows - 1];
  }
  return t;
}

}  // namespace norva
