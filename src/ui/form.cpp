/*
 * Runs data-entry forms on the console. Fields are read one at a time, and a value that passes its
 * checks is put into stored form, copied into the record the hooks supply, shown again and handed
 * to the hooks. ReadOnce reduces a keyboard entry to an outcome; ReadField turns that outcome into
 * a step, often by asking a hook, and the loop in Run moves the field index by it. EditFormField
 * reuses the same reading and storing for a single field, without the stepping. The record is
 * fetched anew for each store or redisplay, and may be null.
 */
#include "ui/form.h"

#include <algorithm>
#include <cstring>

#include "console/keyboard.h"
#include "console/screen.h"
#include "ui/fields.h"

namespace norva {
namespace {

// Bytes the field takes in the record. Store copies this many from the read buffer, so a change
// here must go with what ReadOnce writes for that kind.
int StoredSize(const FormField& f) {
  switch (f.kind) {
    case FieldKind::kDate:
      return 6;
    case FieldKind::kAmount:
    case FieldKind::kDollars:
      return f.digits;
    case FieldKind::kNumber:
      return f.numberDigits;
    case FieldKind::kKey:
      return 1;
    case FieldKind::kText:
    case FieldKind::kCode:
    case FieldKind::kDigits:
      break;
  }
  return f.width;
}

bool IsTextKind(FieldKind kind) { return kind == FieldKind::kText || kind == FieldKind::kCode; }

// How one read of a field ended.
enum class Read { kValue, kEmpty, kEscape, kRefused, kWindow, kUp, kDown, kFunction };

struct ReadResult {
  Read how;
  char bytes[InputBuffer::kMaxChars];
};

// Order matters: Escape and the arrows are tested before the count. A function key has no outcome
// of its own here: with nothing typed it comes out as kEmpty, and ReadField then looks in the
// flags to learn which key it was.
Read FromFlags(const KeyFlags& flags, int count) {
  if (flags.Escape()) return Read::kEscape;
  if (flags.Up()) return Read::kUp;
  if (flags.Down()) return Read::kDown;
  return count == 0 ? Read::kEmpty : Read::kValue;
}

Read FromAmountEntry(AmountEntry end) {
  switch (end) {
    case AmountEntry::kEscape:
      return Read::kEscape;
    case AmountEntry::kEmpty:
      return Read::kEmpty;
    case AmountEntry::kAmount:
      break;
  }
  return Read::kValue;
}

// The function key (1-10) that ended an entry, 0 for none.
int FunctionKeyOf(const KeyFlags& flags) {
  for (int k = 1; k <= 10; ++k)
    if (flags.F(k)) return k;
  return 0;
}

// After a code field's lookup window: the field blank, or with
// `showAfterWindow` its stored value shown again.
void AfterWindow(Norva& n, const FormField& f, FormHooks& hooks) {
  BlankCells(n, f.row, f.col, f.width);
  const char* record = hooks.Record();
  if (f.showAfterWindow && record && f.offset != kNotStored) ShowFieldValue(n, f, record);
}

// False, after saying so, when the stored form of a typed value is no date
// that `f` takes.
bool DateTaken(Norva& n, const FormField& f, const char* stored) {
  // `stored` must hold six digits. Under kByKind only date fields are checked, so a six-digit
  // number passes unless its field names a calendar rule; kCalendarOrZero also lets "000000" stand
  // for no date.
  switch (f.dateRule) {
    case DateRule::kByKind:
      if (f.kind != FieldKind::kDate) return true;
      break;
    case DateRule::kAnyDigits:
      return true;
    case DateRule::kCalendarOrZero:
      if (std::memcmp(stored, "000000", 6) == 0) return true;
      break;
    case DateRule::kCalendar:
      break;
  }
  return CheckCalendarDate(n, stored);
}

// One read of `f` at its position; on kValue `out` holds its stored form.
// `ended` gets the flags of the entry (all clear for a key field).
Read ReadOnce(Norva& n, const FormField& f, char* out, KeyFlags& ended,
              const AmountNotice* notice) {
  // Not every kind below fills in the flags, so a key left over from an earlier read must not
  // survive.
  ended.Clear();
  if (f.blankBeforeRead > 0) BlankCells(n, f.row, f.col, f.blankBeforeRead);
  switch (f.kind) {
    case FieldKind::kText:
    case FieldKind::kCode: {
      // FFh as a record's first byte marks it deleted: a text field stored
      // there never takes it as its first character.
      const TextChars chars =
          f.offset == 0 && f.chars == TextChars::kPrintable ? TextChars::kKeyField : f.chars;
      // Except on Escape, `out` is padded to the full width, so an empty entry leaves it all
      // spaces; Empty relies on that when it stores a blank text.
      TextEntry e = ReadPaddedText(n, f.row, f.col, f.width, out, chars);
      ended = e.flags;
      // Must come before FromFlags, which would report F1 on an empty code field as a plain empty
      // entry and the window would not open.
      if (f.kind == FieldKind::kCode && e.flags.F(1)) return Read::kWindow;
      return FromFlags(e.flags, e.typed);
    }
    case FieldKind::kDigits:
    case FieldKind::kDate: {
      const int width = f.kind == FieldKind::kDate ? 6 : f.width;
      KeyFlags flags;
      InputBuffer in(static_cast<uint8_t>(width));
      SetCursor(n, f.row, f.col);
      ReadDigits(n, flags, in);
      ended = flags;
      Read how = FromFlags(flags, in.count);
      if (how != Read::kValue) return how;
      if (f.kind == FieldKind::kDigits) {
        // Right-aligns the digits over a ground of zeros: "42" in a field of width 5 is stored as
        // "00042".
        std::memset(out, '0', static_cast<size_t>(width));
        std::memcpy(out + width - in.count, in.chars, in.count);
        return how;
      }
      if (!CheckDateLength(n, in.count)) return Read::kRefused;
      DateField date = NormalizeDateInput(in.chars, in.count);
      // `out` is already overwritten when DateTaken refuses, which does no harm because callers
      // store it only on kValue.
      std::memcpy(out, date.data(), date.size());
      return DateTaken(n, f, out) ? how : Read::kRefused;
    }
    case FieldKind::kDollars:
      // The dollar reader passes back no flags, so an arrow or function key in such a field counts
      // as a plain empty entry.
      return FromAmountEntry(ReadDollarEntry(n, f.row, f.col, f.width, out, f.digits));
    case FieldKind::kAmount:
    case FieldKind::kNumber: {
      char amount[kMaxDigits];
      const bool number = f.kind == FieldKind::kNumber;
      switch (ReadAmountEntry(n, f.row, f.col, f.width, amount, f.digits, f.decimals, &ended,
                              notice, f.cutDecimals, f.blankOnRefusal)) {
        case AmountEntry::kEscape:
          return Read::kEscape;
        case AmountEntry::kEmpty:
          // The flags tell an arrow from Enter alone; a function key stays kEmpty, with its flag
          // left in `ended`.
          return FromFlags(ended, 0);
        case AmountEntry::kAmount:
          break;
      }
      // A number is its lowest whole-number digits (a check number of
      // five: "123456" gives 23456, "12.5" gives 00012).
      if (number) {
        // With 9 digits, 2 decimals and 5 kept, "123456" is read as "012345600"; the copy starts
        // at 9 - 2 - 5 = 2 and takes "23456". The clamp keeps that start from going below 0.
        const int kept = std::clamp(f.numberDigits, 1, f.digits - f.decimals);
        std::memcpy(out, amount + f.digits - f.decimals - kept, static_cast<size_t>(kept));
        if (kept == 6 && !DateTaken(n, f, out)) return Read::kRefused;
      } else {
        std::memcpy(out, amount, static_cast<size_t>(f.digits));
      }
      return Read::kValue;
    }
    case FieldKind::kKey:
      SetCursor(n, f.row, f.col);
      // Escape is the only key that leaves without a value. Enter is stored like any other
      // character, so a key field never comes out empty.
      for (;;) {
        WholeKey k = ReadWholeKey(n);
        if (k.Is(key::kEscape)) return Read::kEscape;
        // An extended key is no character: storing its 0 byte would put a
        // byte in the record that no key typed.
        if (k.extended) {
          Beep(n);
          continue;
        }
        out[0] = static_cast<char>(k.code);
        return Read::kValue;
      }
  }
  return Read::kEmpty;
}

// Stores and shows a value read into `bytes`; nullptr record stores nothing.
FieldValue Store(Norva& n, const FormField& f, FormHooks& hooks, const char* bytes, bool show) {
  // The caller gets the value even when nothing is stored, so a field outside the record still
  // reaches the Accepted hook.
  const int size = StoredSize(f);
  char* record = hooks.Record();
  if (record && f.offset != kNotStored) {
    std::memcpy(record + f.offset, bytes, static_cast<size_t>(size));
    if (show) ShowFieldValue(n, f, record);
  }
  return FieldValue{false, bytes, size};
}

// One pass through a form that has at least one field, since fields are indexed unchecked. It
// holds references only, so the form and hooks must outlive it.
class FormRun {
 public:
  FormRun(Norva& n, const Form& form, FormHooks& hooks) : n_(n), form_(form), hooks_(hooks) {}

  FormEnd Run() {
    int i = 0;
    bool start = true;
    // Cleared only by kRetry, which reads the same field again without redrawing its prompts.
    bool prompts = true;
    for (;;) {
      if (start) {
        hooks_.Start();
        i = 0;
        start = false;
        prompts = true;
      }
      if (prompts) ShowFieldPrompts(n_, form_, i);
      FormStep step = ReadField(i);
      switch (step) {
        case FormStep::kNext:
          // In a wrapping form the last field leads back to the first and Completed is not called;
          // such a form ends by kFinish, kLeave or a step back from the first field.
          if (++i < Count()) {
            prompts = true;
            break;
          }
          if (form_.wrap) {
            i = 0;
            prompts = true;
            break;
          }
          i = Count() - 1;
          // Any answer other than kLeave or kRestart, kNext included, completes the form.
          switch (hooks_.Completed()) {
            case FormStep::kLeave:
              return FormEnd::kLeft;
            case FormStep::kRestart:
              start = true;
              break;
            default:
              return FormEnd::kCompleted;
          }
          break;
        case FormStep::kBack:
          if (i == 0) return FormEnd::kLeft;
          --i;
          prompts = true;
          // With restartAtFirst, going back from the second field to the first runs the Start hook
          // again, as if the form were newly opened.
          if (i == 0 && form_.restartAtFirst) start = true;
          break;
        case FormStep::kAgain:
          prompts = true;
          break;
        case FormStep::kRetry:
          prompts = false;
          break;
        case FormStep::kRestart:
          start = true;
          break;
        case FormStep::kFinish:
          return FormEnd::kCompleted;
        case FormStep::kLeave:
          return FormEnd::kLeft;
        case FormStep::kGoTo: {
          // The runner's own target goes before the hook's and is used once; left set, it would
          // override the next kGoTo a hook asks for. A target out of range falls to the first
          // field.
          const int to = wrapTo_ >= 0 ? wrapTo_ : hooks_.GoToField();
          wrapTo_ = -1;
          i = to >= 0 && to < Count() ? to : 0;
          prompts = true;
          break;
        }
      }
    }
  }

 private:
  int Count() const { return static_cast<int>(form_.fields.size()); }

  // A move of the runner's own to field `to` (wrapping round).
  FormStep GoTo(int to) {
    wrapTo_ = to;
    return FormStep::kGoTo;
  }

  FormStep Empty(int i, const FormField& f, const char* bytes) {
    switch (f.empty) {
      case OnEmpty::kAskAgain:
        return FormStep::kRetry;
      case OnEmpty::kAskAgainPrompts:
        return FormStep::kAgain;
      case OnEmpty::kAccept:
        break;
    }
    FieldValue v;
    // An accepted empty text overwrites the record with spaces. Other kinds have no bytes to store
    // here, so their old value stays and the hook learns of it only through `empty`.
    if (IsTextKind(f.kind)) v = Store(n_, f, hooks_, bytes, false);
    v.empty = true;
    return hooks_.Accepted(i, v);
  }

  FormStep ReadField(int i) {
    const FormField& f = form_.fields[i];
    hooks_.BeforeRead(i);
    char bytes[InputBuffer::kMaxChars];
    KeyFlags ended;
    Read how = ReadOnce(n_, f, bytes, ended, form_.amountNotice);
    // Must precede the empty handling: without arrows, Up and Down follow the field's rule for
    // empty entries.
    if ((how == Read::kUp || how == Read::kDown) && !form_.arrows) how = Read::kEmpty;
    int key = 0;
    // A function key counts only when nothing was typed; otherwise the value is taken as usual.
    // Escape can stand in for a key, and then neither steps back nor calls Escaped.
    if (form_.functionKeys) {
      if (how == Read::kEscape && form_.escapeAsKey > 0) {
        key = form_.escapeAsKey;
      } else if (how == Read::kEmpty) {
        key = FunctionKeyOf(ended);
      }
      if (key > 0) how = Read::kFunction;
    }
    switch (how) {
      case Read::kFunction:
        return hooks_.FunctionKey(i, key);
      case Read::kEscape:
        if (f.blankOnEscape > 0) BlankCells(n_, f.row, f.col, f.blankOnEscape);
        hooks_.Escaped(i);
        return FormStep::kBack;
      case Read::kRefused:
        if (f.blankOnRefusal > 0) BlankCells(n_, f.row, f.col, f.blankOnRefusal);
        return FormStep::kRetry;
      case Read::kWindow:
        // The typed code is dropped and the field is read again, so a choice made in the window is
        // seen only if the hook put it in the record and showAfterWindow is set.
        hooks_.CodeWindow(i);
        AfterWindow(n_, f, hooks_);
        return FormStep::kRetry;
      case Read::kUp:
        // Unlike Escape, Up on the first field does not leave the form, nor does Down on the last
        // complete it: they wrap or read again. Neither arrow stores anything.
        if (i > 0) return FormStep::kBack;
        return form_.wrap ? GoTo(Count() - 1) : FormStep::kRetry;
      case Read::kDown:
        if (i + 1 < Count()) return FormStep::kNext;
        return form_.wrap ? GoTo(0) : FormStep::kRetry;
      case Read::kEmpty:
        return Empty(i, f, bytes);
      case Read::kValue:
        break;
    }
    return hooks_.Accepted(i, Store(n_, f, hooks_, bytes, true));
  }

  Norva& n_;
  const Form& form_;
  FormHooks& hooks_;
  int wrapTo_ = -1;  // set by GoTo for the next kGoTo; -1: the hook's
};

}  // namespace

FormEnd RunForm(Norva& n, const Form& form, FormHooks& hooks) {
  // An empty form completes at once, without a call to Start or Completed.
  if (form.fields.empty()) return FormEnd::kCompleted;
  return FormRun(n, form, hooks).Run();
}

// Returns true once a value is stored and false on Escape. `index` must be a valid field. Empty
// entries, arrows and function keys just ask again, whatever the form's settings, and the step
// Accepted returns is ignored.
bool EditFormField(Norva& n, const Form& form, int index, FormHooks& hooks) {
  const FormField& f = form.fields[index];
  ShowFieldPrompts(n, form, index);
  for (;;) {
    hooks.BeforeRead(index);
    char bytes[InputBuffer::kMaxChars];
    KeyFlags ended;
    switch (ReadOnce(n, f, bytes, ended, form.amountNotice)) {
      case Read::kEscape:
        if (f.blankOnEscape > 0) BlankCells(n, f.row, f.col, f.blankOnEscape);
        hooks.Escaped(index);
        return false;
      case Read::kRefused:
        if (f.blankOnRefusal > 0) BlankCells(n, f.row, f.col, f.blankOnRefusal);
        continue;
      case Read::kWindow:
        hooks.CodeWindow(index);
        AfterWindow(n, f, hooks);
        continue;
      case Read::kUp:
      case Read::kDown:
      case Read::kEmpty:
      case Read::kFunction:
        if (f.empty == OnEmpty::kAskAgainPrompts) ShowFieldPrompts(n, form, index);
        continue;
      case Read::kValue:
        hooks.Accepted(index, Store(n, f, hooks, bytes, true));
        return true;
    }
  }
}

void ShowFieldPrompts(Norva& n, const Form& form, int index) {
  const PromptArea& a = form.promptArea;
  // The whole area is blanked first, so a longer prompt of the previous field leaves no tail
  // behind.
  for (int line = 0; line < a.lines; ++line) BlankCells(n, a.row + line, a.col, a.width);
  for (const PlacedText& p : form.fields[index].prompts) {
    if (!p.text.empty()) PutPlaced(n, p);
  }
}

void ClearFieldPrompts(Norva& n, const FormField& field) {
  for (const PlacedText& p : field.prompts) {
    // A prompt with no width of its own is cleared over the length of its text.
    const int width = p.width > 0 ? p.width : static_cast<int>(p.text.size());
    if (width > 0) BlankCells(n, p.row, p.col, width);
  }
}

int StoredFieldSize(const FormField& field) { return StoredSize(field); }

// Returns the number of cells written, 0 for a key field, which is not shown.
int ShowFieldValue(Norva& n, const FormField& f, const char* record) {
  const char* bytes = record + f.offset;
  switch (f.kind) {
    case FieldKind::kKey:
      return 0;
    case FieldKind::kAmount:
      BlankCells(n, f.row, f.col, f.width);
      return ShowAmount(n, bytes, f.digits, f.decimals, f.row, f.col, false);
    case FieldKind::kDollars: {
      char text[kMaxDigits];
      // Keeps the copy within `text` whatever the field's digit count.
      const int size = std::clamp(f.digits, 1, kMaxDigits);
      BlankCells(n, f.row, f.col, f.width);
      BlankLeadingZeros(bytes, size, text);
      PutText(n, text, f.row, f.col, size);
      return size;
    }
    case FieldKind::kNumber:
      // What was typed can be longer than what is kept: "123456" shown as "23456" would otherwise
      // leave its last 6 on the screen.
      BlankCells(n, f.row, f.col, f.width);
      break;
    case FieldKind::kText:
    case FieldKind::kCode:
    case FieldKind::kDigits:
    case FieldKind::kDate:
      break;
  }
  const int size = StoredSize(f);
  PutText(n, bytes, f.row, f.col, size);
  return size;
}

}  // namespace norva
