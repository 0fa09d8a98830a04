#include "console/field_entry.h"

#include <algorithm>

#include "console/dates.h"
#include "console/keyboard.h"
#include "console/screen.h"

namespace norva {
namespace {

enum class Accepts { kDigits, kAmount, kAnything, kPrintable, kKeyField };

// `count` characters are in the field before `k`.
bool Accepted(Accepts accepts, uint8_t k, int count) {
  switch (accepts) {
    case Accepts::kDigits:
      return k >= '0' && k <= '9';
    case Accepts::kAmount:
      return (k >= '0' && k <= '9') || k == '.';
    case Accepts::kAnything:
      return true;
    case Accepts::kPrintable:
      return k >= 0x20;
    case Accepts::kKeyField:
      return k >= 0x20 && (count > 0 || k != 0xFF);
  }
  return false;
}

bool IsText(Accepts accepts) {
  return accepts == Accepts::kAnything || accepts == Accepts::kPrintable ||
         accepts == Accepts::kKeyField;
}

// The cursor as a cell index, so that a long field runs on into the next
// row the way the video buffer does. The index may step past the last cell;
// nothing is written there and the host's cursor stays on the screen.
void PlaceCursor(Norva& n, int at) {
  int clamped = std::clamp(at, 0, kScreenCells - 1);
  VideoBuffer& v = n.host.Video();
  v.cursorRow = clamped / kScreenCols;
  v.cursorCol = clamped % kScreenCols;
}

void WriteCell(Norva& n, int at, uint8_t ch) {
  if (at < 0 || at >= kScreenCells) return;
  n.host.Video().cells[at] = Cell{ch, n.config.entryAttr};
}

void SetFlagAndEnd(KeyFlags& flags, int index, int& count) {
  flags.flag[index] = 1;
  count = 0;
}

void ReadField(Norva& n, KeyFlags& flags, InputBuffer& buffer, Accepts accepts) {
  flags.Clear();
  int limit = IsText(accepts) ? buffer.capacity - 1 : buffer.capacity;
  limit = std::clamp(limit, 0, InputBuffer::kMaxChars);
  int count = 0;
  const VideoBuffer& v = n.host.Video();
  int at = v.cursorRow * kScreenCols + v.cursorCol;

  for (;;) {
    uint8_t k = ReadKeyNoEcho(n);
    if (k == key::kExtended) {
      uint8_t scan = ReadKeyNoEcho(n);
      if (scan >= key::kF1 && scan <= key::kF10) {
        SetFlagAndEnd(flags, KeyFlags::kF1 + (scan - key::kF1), count);
        break;
      }
      if (scan == key::kUp) {
        SetFlagAndEnd(flags, KeyFlags::kUp, count);
        break;
      }
      if (scan == key::kDown) {
        SetFlagAndEnd(flags, KeyFlags::kDown, count);
        break;
      }
      Beep(n);
      continue;
    }
    if (k == key::kBackspace) {
      // The character stays on the screen and in the buffer; the next one
      // typed overwrites it.
      if (count > 0) {
        --count;
        PlaceCursor(n, --at);
      }
      continue;
    }
    if (k == key::kEnter) break;
    if (k == key::kEscape) {
      flags.flag[KeyFlags::kEscape] = 1;
      break;
    }
    if (count >= limit || !Accepted(accepts, k, count)) {
      // Blanks the cell where the next character would go, so the user sees
      // where the field ends.
      WriteCell(n, at, ' ');
      Beep(n);
      continue;
    }
    WriteCell(n, at, k);
    buffer.chars[count++] = static_cast<char>(k);
    PlaceCursor(n, ++at);
  }
  buffer.count = static_cast<uint8_t>(count);
}

}  // namespace

void ReadDigits(Norva& n, KeyFlags& flags, InputBuffer& buffer) {
  ReadField(n, flags, buffer, Accepts::kDigits);
}

void ReadAmountText(Norva& n, KeyFlags& flags, InputBuffer& buffer) {
  ReadField(n, flags, buffer, Accepts::kAmount);
}

void ReadText(Norva& n, KeyFlags& flags, InputBuffer& buffer, TextChars chars) {
  switch (chars) {
    case TextChars::kAny:
      return ReadField(n, flags, buffer, Accepts::kAnything);
    case TextChars::kPrintable:
      return ReadField(n, flags, buffer, Accepts::kPrintable);
    case TextChars::kKeyField:
      return ReadField(n, flags, buffer, Accepts::kKeyField);
  }
}

void ReadText(Norva& n, KeyFlags& flags, InputBuffer& buffer) {
  ReadText(n, flags, buffer, TextChars::kAny);
}

DateField NormalizeDateInput(const char* text, int len) {
  DateField d;
  d.fill('0');
  len = std::max(len, 0);
  int take = std::min(len, 6);
  // Right-aligned: five digits get the month's missing leading zero.
  std::copy(text, text + take, d.begin() + 6 - take);
  return d;
}

bool CheckDateLength(Norva& n, int count) {
  if (DateLengthOk(count)) return true;
  ShowError(n, kDateLengthMessage);
  return false;
}

bool CheckCalendarDate(Norva& n, const char* mmddyy) {
  if (IsCalendarDate(mmddyy, n.centuryPivot)) return true;
  ShowError(n, kNotCalendarDateMessage);
  return false;
}

}  // namespace norva
