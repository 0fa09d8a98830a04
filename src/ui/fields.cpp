#include "ui/fields.h"

#include <algorithm>
#include <cstring>

#include "console/keyboard.h"
#include "console/screen.h"
#include "ui/layout.h"

namespace norva {

namespace {

// The loop every amount field shares: read, check, refuse with a message
// and read again, or hand the value over. `convert` checks the typed text
// and, when it makes a value, writes it to its digit field.
// `ended` and `notice` as ReadAmountEntry takes them (either may be null);
// a refusal blanks `blank` cells.
template <class Convert>
AmountEntry ReadCheckedAmount(Norva& n, int row, int col, int capacity, int decimals, int blank,
                              KeyFlags* ended, const AmountNotice* notice, Convert convert) {
  bool refused = false;
  auto clear = [&] {
    if (!refused) return;
    if (notice)
      notice->clear(n);
    else
      ClearMessage(n);
  };
  for (;;) {
    KeyFlags flags;
    InputBuffer in(static_cast<uint8_t>(capacity));
    SetCursor(n, row, col);
    ReadAmountText(n, flags, in);
    if (ended) *ended = flags;
    // However the field is left, a refusal's message goes with it: the
    // caller's next field must not show a complaint about this one.
    if (flags.Escape() || in.count == 0) {
      clear();
      return flags.Escape() ? AmountEntry::kEscape : AmountEntry::kEmpty;
    }
    AmountTextProblem problem = convert(in);
    if (problem != AmountTextProblem::kOk) {
      if (notice)
        notice->show(n, AmountTextMessage(problem, decimals));
      else
        ShowError(n, AmountTextMessage(problem, decimals));
      FillChars(n, row, col, blank, ' ');
      refused = true;
      continue;
    }
    clear();
    return AmountEntry::kAmount;
  }
}

}  // namespace

AmountEntry ReadAmountEntry(Norva& n, int row, int col, int capacity, char* amount, int digits,
                            int decimals, KeyFlags* ended, const AmountNotice* notice,
                            bool cutDecimals, int refusedCells) {
  // Cut decimals are checked against the most a parse holds, so that only
  // the whole-number part can be refused.
  constexpr int kParsedDecimals = kMaxDigits / 2;
  return ReadCheckedAmount(
      n, row, col, capacity, decimals, std::max(capacity, refusedCells), ended, notice,
      [&](const InputBuffer& in) {
        AmountTextProblem problem = CheckAmountText(in.chars, in.count, digits - decimals,
                                                    cutDecimals ? kParsedDecimals : decimals);
        if (problem != AmountTextProblem::kOk) return problem;
        char value[kMaxDigits];
        ParsedToDigits(ParseAmount(in.chars, in.count), digits, decimals, value);
        // A leading 9 reads as a negative amount in every file and report.
        if (IsNegativeDigits(value)) return AmountTextProblem::kTooManyIntegerDigits;
        std::memcpy(amount, value, static_cast<size_t>(digits));
        return AmountTextProblem::kOk;
      });
}

AmountEntry ReadDollarEntry(Norva& n, int row, int col, int capacity, char* dollars, int digits) {
  return ReadCheckedAmount(
      n, row, col, capacity, 0, capacity, nullptr, nullptr, [&](const InputBuffer& in) {
        int point = 0;
        while (point < in.count && in.chars[point] != '.') ++point;
        // The field takes only digits and points, so the whole part can only be
        // too long; the cents behind the point are no concern of a budget.
        AmountTextProblem problem = CheckAmountText(in.chars, point, digits, 0);
        if (problem != AmountTextProblem::kOk) return problem;
        ParsedToDigits(ParseAmount(in.chars, point), digits, 0, dollars);
        return AmountTextProblem::kOk;
      });
}

void BlankLeadingZeros(const char* digits, int width, char* dest) {
  int i = 0;
  for (; i < width && (digits[i] == '0' || digits[i] == ' '); ++i) dest[i] = ' ';
  for (; i < width; ++i) dest[i] = digits[i];
}

TextEntry EditText(Norva& n, int row, int col, int width, std::string* text, TextChars chars) {
  TextEntry entry;
  const size_t limit = static_cast<size_t>(std::max(width, 1));
  std::string edited = text->substr(0, limit);
  size_t at = edited.size();
  auto end = [&](int flag) {
    entry.flags.flag[flag] = 1;
    *text = edited;
    return entry;
  };
  for (;;) {
    PutPadded(n, edited, row, col, width);
    SetCursor(n, row, col + static_cast<int>(std::min(at, limit - 1)));
    const WholeKey k = ReadWholeKey(n);
    if (k.extended) {
      if (k.code >= key::kF1 && k.code <= key::kF10)
        return end(KeyFlags::kF1 + (k.code - key::kF1));
      switch (k.code) {
        case key::kUp:
          return end(KeyFlags::kUp);
        case key::kDown:
          return end(KeyFlags::kDown);
        case key::kLeft:
          at -= at > 0;
          continue;
        case key::kRight:
          at += at < edited.size();
          continue;
        case key::kHome:
          at = 0;
          continue;
        case key::kEnd:
          at = edited.size();
          continue;
        case key::kDel:
          if (at < edited.size()) edited.erase(at, 1);
          continue;
      }
      Beep(n);
      continue;
    }
    if (k.code == key::kEnter) {
      while (!edited.empty() && edited.back() == ' ') edited.pop_back();
      *text = edited;
      entry.typed = static_cast<int>(edited.size());
      return entry;
    }
    if (k.code == key::kEscape) {
      entry.escaped = true;
      entry.flags.flag[KeyFlags::kEscape] = 1;
      return entry;
    }
    if (k.code == key::kBackspace) {
      if (at > 0) edited.erase(--at, 1);
      continue;
    }
    const bool refused = (chars != TextChars::kAny && k.code < 0x20) ||
                         (chars == TextChars::kKeyField && at == 0 && k.code == 0xFF);
    if (refused || edited.size() >= limit) {
      Beep(n);
      continue;
    }
    edited.insert(at++, 1, static_cast<char>(k.code));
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
