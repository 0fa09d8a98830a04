#include "recordfiles/wide_totals.h"

#include <cstring>
#include <string_view>

#include "console/digits.h"
#include "console/print.h"

namespace norva {

WideTotal::WideTotal() { std::memset(digits, '0', sizeof digits); }

void WideTotal::Add(const WideTotal& other) {
  AddDigitsNoCarry(other.digits + kWideDigits - 1, digits + kWideDigits - 1,
                   digits + kWideDigits - 1, kWideDigits);
}

void WideTotal::Subtract(const WideTotal& other) {
  SubtractDigitsNoCarry(other.digits + kWideDigits - 1, digits + kWideDigits - 1,
                        digits + kWideDigits - 1, kWideDigits);
}

void PutPrintWide(Norva& n, int col, const char* wide) {
  // The wide text has nine more places in front than a 9-digit amount's;
  // the value fits when they are all blank.
  constexpr size_t kExtra = kWideDigits - kAmountDigits;
  const FormattedAmount text = FormatAmount(wide, kWideDigits, kAmountDecimals);
  const std::string_view view = text.View();
  if (view.substr(0, kExtra).find_first_not_of(' ') != std::string_view::npos) {
    PutPrintText(n, col, "**********");
    return;
  }
  PutPrintText(n, col, view.substr(kExtra));
}

}  // namespace norva
