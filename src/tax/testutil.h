// Test helpers of the tax estimator: amounts typed as text and read back as
// the screens show them, and small tax table files built from a few rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/digits.h"
#include "tax/tax_table.h"
#include "tax/worksheet.h"

namespace norva::testing {

// The 9-digit amount (2 decimals) of typed text such as "20000.00" or "-50".
inline void SetAmount(char* field, std::string_view text) {
  ParseField parsed = ParseAmount(text.data(), static_cast<int>(text.size()));
  ParsedToDigits(parsed, kAmountDigits, kAmountDecimals, field);
}

// As the screens show an amount, without the leading blanks: "2205.00",
// "295.00-".
inline std::string AmountText(const char* field) {
  FormattedAmount f = FormatAmount(field, kAmountDigits, kAmountDecimals);
  std::string text(f.View());
  return text.substr(text.find_first_not_of(' '));
}

inline std::string Bytes(const TaxWorksheet& w) {
  const char* p = reinterpret_cast<const char*>(&w);
  return std::string(p, sizeof w);
}

inline void PutDigits(char* dest, int width, int64_t value) {
  for (int i = width - 1; i >= 0; --i, value /= 10) dest[i] = static_cast<char>('0' + value % 10);
}

// A table row: dollars and a rate in tenths of a percent.
struct Row {
  int64_t over, butNotOver, baseTax;
  int rate;
  int64_t ofAmountOver;
};

// A table file whose every status has `rows` (the last repeated to six),
// exemption 2,000.00, personal interest 50%, standard deduction 3,000.00.
template <size_t kCount>
std::string TableFile(const Row (&rows)[kCount]) {
  TaxTable t;
  std::memset(&t, '0', sizeof t);
  PutDigits(t.exemption, 6, 200000);
  PutDigits(t.personalInterestPercent, 3, 50);
  for (int s = 0; s < kFilingStatuses; ++s) {
    PutDigits(t.standardDeduction[s], 6, 300000);
    for (int r = 0; r < kRateRows; ++r) {
      const Row& row = rows[std::min<size_t>(r, kCount - 1)];
      RateScheduleRow& out = t.rates[s][r];
      PutDigits(out.over, 6, row.over);
      PutDigits(out.butNotOver, 6, row.butNotOver);
      PutDigits(out.baseTax, 5, row.baseTax);
      PutDigits(out.rate, 3, row.rate);
      PutDigits(out.ofAmountOver, 6, row.ofAmountOver);
    }
  }
  return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

}  // namespace norva::testing
