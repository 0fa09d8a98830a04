#include "ui/fields.h"

#include <cstring>

#include "console/screen.h"
#include "ui/layout.h"

namespace norva {

AmountEntry ReadAmountEntry(Norva& n, int row, int col, int capacity, char* amount, int digits,
                            int decimals, bool cutDecimals) {
  bool refused = false;
  for (;;) {
    KeyFlags flags;
    InputBuffer in(static_cast<uint8_t>(capacity));
    SetCursor(n, row, col);
    ReadAmountText(n, flags, in);
    // However the field is left, a refusal's message goes with it: the
    // caller's next field must not show a complaint about this one.
    if (flags.Escape() || in.count == 0) {
      if (refused) ClearMessage(n);
      return flags.Escape() ? AmountEntry::kEscape : AmountEntry::kEmpty;
    }
    // Cut decimals are checked against the most a parse holds, so that only
    // the whole-number part can be refused.
    constexpr int kParsedDecimals = kMaxDigits / 2;
    AmountTextProblem problem = CheckAmountText(in.chars, in.count, digits - decimals,
                                                cutDecimals ? kParsedDecimals : decimals);
    char value[18];
    if (problem == AmountTextProblem::kOk) {
      ParsedToDigits(ParseAmount(in.chars, in.count), digits, decimals, value);
      // A leading 9 reads as a negative amount in every file and report.
      if (IsNegativeDigits(value)) problem = AmountTextProblem::kTooManyIntegerDigits;
    }
    if (problem != AmountTextProblem::kOk) {
      ShowError(n, AmountTextMessage(problem, decimals));
      FillChars(n, row, col, capacity, ' ');
      refused = true;
      continue;
    }
    std::memcpy(amount, value, static_cast<size_t>(digits));
    if (refused) ClearMessage(n);
    return AmountEntry::kAmount;
  }
}

TextEntry ReadPaddedText(Norva& n, int row, int col, int width, char* field, TextChars chars) {
  TextEntry entry;
  InputBuffer buffer(static_cast<uint8_t>(width + 1));
  SetCursor(n, row, col);
  ReadText(n, entry.flags, buffer, chars);
  entry.escaped = entry.flags.Escape();
  entry.typed = buffer.count;
  if (!entry.escaped) PadInto(buffer.Text(), field, width);
  return entry;
}

}  // namespace norva
