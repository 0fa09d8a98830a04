// Forms: a screen's entry fields as a table of FormField, run by one form
// runner. The runner reads the fields in table order with their kind's
// rules, puts every accepted value into the screen's record at the field's
// offset and shows it; Enter goes to the next field, Escape back to the
// previous one (on the first it leaves the form), and with `arrows` set Up
// and Down move between fields. What a screen does beyond that (offered
// values, defaults, what happens when the last field is done) it does in a
// few hooks (FormHooks).
//
// Field kinds and what they store (bytes at `offset` of the record):
//   kText    ReadText of `width` characters; padded with spaces to `width`
//            (an empty entry stores `width` spaces)
//   kCode    kText whose F1 opens a lookup window (FormHooks::CodeWindow);
//            the field is then blanked and read again
//   kDigits  ReadDigits of `width` digits; right-aligned in `width` bytes
//            with leading '0's
//   kDate    ReadDigits of 6; 5 or 6 digits or "Date must be 5 or 6 digits"
//            (with a beep) and the field is read again; stores the six
//            digits mmddyy (5 digits get a leading '0'), which must be a
//            calendar date unless `dateRule` says otherwise
//   kAmount  ReadAmountEntry with capacity `width`; stores `digits` digits
//            with `decimals` decimals; shown formatted (ShowAmount) over
//            `width` blanked cells; with `cutDecimals` further decimals
//            are cut rather than refused
//   kDollars ReadDollarEntry with capacity `width`; stores `digits` (1 to 9)
//            unsigned whole-dollar digits (what follows a point is dropped,
//            a value too large for them is refused and read again); shown
//            with leading zeros blank (zero is all blank) over `width`
//            blanked cells
//   kNumber  an amount field of capacity `width` (read with `digits` and
//            `decimals`) whose `numberDigits` lowest whole-number digits
//            are stored (5 by default: a check number; 6 for a date taken
//            as typed); shown as stored
//   kKey     one key without echo, stored as typed (1 byte); an extended
//            key beeps and is read again
// A typed value that `dateRule` refuses shows "Not a calendar date (mmddyy)"
// with a beep (CheckCalendarDate) and the field is read again; nothing is
// stored. Empty entries are not checked: what a screen stores for them is
// the screen's to check.
// Text kinds refuse the characters `chars` excludes (by default control
// characters; kKeyField also FFh as the first character). A kPrintable text
// field stored at offset 0 is read as kKeyField: FFh as a record's first
// byte would mark it deleted.
//
// A form may also take the function keys (`functionKeys`: F1-F10, and
// Escape as one of them, go to FormHooks::FunctionKey) and run round
// (`wrap`: after the last field comes the first, before the first the
// last), as a worksheet whose keys act on the whole screen does.
//
// An empty entry (Enter alone, or a function or arrow key the form does not
// use) is handled as `empty` says. Nothing is stored for an empty non-text
// field; the Accepted hook gets it with FieldValue::empty set.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "console/digits.h"
#include "console/field_entry.h"
#include "console/norva.h"
#include "ui/fields.h"
#include "ui/layout.h"

namespace norva {

enum class FieldKind { kText, kCode, kDigits, kDate, kAmount, kDollars, kNumber, kKey };

enum class OnEmpty {
  kAccept,           // the hook decides (text kinds have stored spaces)
  kAskAgain,         // read again at once
  kAskAgainPrompts,  // show the prompts again, then read again
};

inline constexpr int kNotStored = -1;

// What a typed value must be as a date mmddyy (console/dates.h).
enum class DateRule {
  kByKind,          // kDate: a calendar date; the other kinds: no date
  kAnyDigits,       // kDate: any six digits (a search for stored dates)
  kCalendar,        // a calendar date
  kCalendarOrZero,  // 000000 (not known) or a calendar date
};

struct FormField {
  FieldKind kind;
  int row;
  int col;
  int width;                   // characters that may be typed (see the kinds)
  int offset = kNotStored;     // in the record; kNotStored: the hooks take the value
  int digits = kAmountDigits;  // kAmount, kDollars
  int decimals = kAmountDecimals;
  std::array<PlacedText, 3> prompts = {};  // shown on coming to the field; empty text unused
  OnEmpty empty = OnEmpty::kAccept;
  int blankBeforeRead = 0;  // cells blanked at (row, col) before each read
  int blankOnEscape = 0;    // cells blanked when Escape steps back from the field
  // Cells blanked when a refused value is asked again: a date, or (when
  // more than `width`) an amount whose shown value is wider than its keys.
  int blankOnRefusal = 0;
  TextChars chars = TextChars::kPrintable;
  bool cutDecimals = false;               // kAmount, kNumber
  int numberDigits = 5;                   // kNumber: the whole-number digits stored
  DateRule dateRule = DateRule::kByKind;  // kDate; a kNumber of 6 digits holding a date
  // kCode: after the F1 window the field shows its stored value again
  // (a form whose record already holds a code); otherwise it is blank.
  bool showAfterWindow = false;
};

// Rows cleared (`width` spaces from `col` on each of `lines` rows from
// `row`) before a field's prompts are shown; lines 0 clears nothing.
struct PromptArea {
  int row = 0;
  int col = 0;
  int width = 0;
  int lines = 0;
};

struct Form {
  std::span<const FormField> fields;
  PromptArea promptArea = {};
  // Stepping back to the first field starts the form over (Start again).
  bool restartAtFirst = false;
  // Up goes to the previous field, Down to the next (not past either end),
  // keeping the field's value.
  bool arrows = false;
  // F1-F10 ending a field (with nothing stored) go to FormHooks::FunctionKey
  // instead of counting as an empty entry; a kCode field's F1 still opens
  // its window.
  bool functionKeys = false;
  // With functionKeys, Escape is given to FunctionKey as this key (1-10);
  // 0 leaves Escape its own meaning.
  int escapeAsKey = 0;
  // Next after the last field goes to the first (Completed is not called);
  // with arrows, Up on the first goes to the last and Down on the last to
  // the first.
  bool wrap = false;
  // Where kAmount fields tell a refusal; nullptr: the message box.
  const AmountNotice* amountNotice = nullptr;
};

// An accepted value as stored: `size` bytes at `bytes` (nothing when
// `empty` and not a text kind).
struct FieldValue {
  bool empty = false;
  const char* bytes = nullptr;
  int size = 0;
};

// What the runner does next.
enum class FormStep {
  kNext,     // the next field (after the last: Completed)
  kBack,     // the previous field (on the first: leave the form)
  kAgain,    // this field again, prompts shown again
  kRetry,    // this field again at once
  kRestart,  // Start, then the first field
  kFinish,   // end the form: RunForm answers kCompleted
  kLeave,    // end the form: RunForm answers kLeft
  kGoTo,     // the field FormHooks::GoToField answers, prompts shown
};

class FormHooks {
 public:
  virtual ~FormHooks() = default;
  // The record the fields' offsets point into; nullptr when none is stored.
  virtual char* Record() { return nullptr; }
  // Draws the screen: on entering the form and on every restart.
  virtual void Start() {}
  // Before each read of `field` (for example to show an offered value).
  virtual void BeforeRead(int /*field*/) {}
  // After a value was stored and shown, or an empty entry (kAccept).
  virtual FormStep Accepted(int /*field*/, const FieldValue& /*value*/) { return FormStep::kNext; }
  // Escape at `field`, after its blankOnEscape cells were blanked.
  virtual void Escaped(int /*field*/) {}
  // After the last field; kRestart for the next entry, kFinish to end.
  virtual FormStep Completed() { return FormStep::kFinish; }
  // F1 in a kCode field.
  virtual void CodeWindow(int /*field*/) {}
  // With Form::functionKeys: function key `key` (1-10) ended `field`,
  // nothing stored.
  virtual FormStep FunctionKey(int /*field*/, int /*key*/) { return FormStep::kRetry; }
  // The field a kGoTo goes to (out of range: the first).
  virtual int GoToField() { return 0; }
};

enum class FormEnd { kCompleted, kLeft };

// Runs `form` from Start and its first field until Completed (or a hook)
// finishes it, or Escape at the first field (or a hook) leaves it.
FormEnd RunForm(Norva& n, const Form& form, FormHooks& hooks);

// Reads field `index` alone, as a change screen does: its prompts are
// shown, empty entries follow `empty` (kAccept is treated as kAskAgain),
// and the value is stored and shown. False on Escape (the record is
// unchanged), else Accepted has been called and true is returned.
bool EditFormField(Norva& n, const Form& form, int index, FormHooks& hooks);

// Clears the prompt area and shows field `index`'s prompts.
void ShowFieldPrompts(Norva& n, const Form& form, int index);
// Blanks the cells of the field's prompt texts.
void ClearFieldPrompts(Norva& n, const FormField& field);
// The bytes a field stores at its offset (kDate 6, kAmount `digits`,
// kNumber `numberDigits`, kKey 1, the other kinds `width`).
int StoredFieldSize(const FormField& field);
// Shows the field's stored bytes in `record` at (row, col) as the kind
// shows an accepted value (kKey: nothing). Returns the cells written.
int ShowFieldValue(Norva& n, const FormField& field, const char* record);

}  // namespace norva
