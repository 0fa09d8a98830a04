#include "ui/form.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/script_host.h"
#include "host/test_support.h"

namespace norva {
namespace {

// A small record with one field of each kind.
struct Sample {
  char name[6];
  char date[6];
  char amount[7];  // 5 whole digits, 2 decimals
  char number[5];
  char flag;
  char code[2];
  char digits[4];
};

constexpr FormField kFields[] = {
    {.kind = FieldKind::kText, .row = 5, .col = 10, .width = 6, .offset = offsetof(Sample, name)},
    {.kind = FieldKind::kDate,
     .row = 6,
     .col = 10,
     .width = 6,
     .offset = offsetof(Sample, date),
     .blankOnRefusal = 6},
    {.kind = FieldKind::kAmount,
     .row = 7,
     .col = 10,
     .width = 9,
     .offset = offsetof(Sample, amount),
     .digits = 7,
     .decimals = 2,
     .empty = OnEmpty::kAskAgain},
    {.kind = FieldKind::kNumber,
     .row = 8,
     .col = 10,
     .width = 6,
     .offset = offsetof(Sample, number)},
    {.kind = FieldKind::kKey, .row = 9, .col = 10, .width = 1, .offset = offsetof(Sample, flag)},
    {.kind = FieldKind::kCode,
     .row = 10,
     .col = 10,
     .width = 2,
     .offset = offsetof(Sample, code),
     .chars = TextChars::kKeyField},
    {.kind = FieldKind::kDigits,
     .row = 11,
     .col = 10,
     .width = 4,
     .offset = offsetof(Sample, digits)},
};

// Records what the runner asked of the screen.
class Recorder : public FormHooks {
 public:
  char* Record() override { return reinterpret_cast<char*>(&sample); }
  void Start() override { ++starts; }
  FormStep Accepted(int field, const FieldValue& value) override {
    accepted.push_back(field);
    if (value.empty) empties.push_back(field);
    return FormStep::kNext;
  }
  void Escaped(int field) override { escaped.push_back(field); }
  void CodeWindow(int field) override { windows.push_back(field); }
  FormStep Completed() override {
    ++completed;
    return FormStep::kFinish;
  }

  Sample sample;
  int starts = 0;
  int completed = 0;
  std::vector<int> accepted, empties, escaped, windows;

  Recorder() { std::memset(&sample, '.', sizeof sample); }
};

struct FormRun {
  ScriptHost host;
  Norva n;
  Recorder hooks;
  FormEnd end = FormEnd::kLeft;
  bool finished = false;

  explicit FormRun(const char* keys, Form form = Form{kFields}) : host(keys), n(host) {
    finished = testing::RunsToEnd([&] { end = RunForm(n, form, hooks); });
  }
  std::string Stored(const char* field, size_t size) const { return std::string(field, size); }
};

TEST(FormRunner, StoresEveryKindAtItsOffset) {
  FormRun r("Ann<Enter>10190<Enter>12.5<Enter>123456<Enter>xQ<Enter>42<Enter>");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.end, FormEnd::kCompleted);
  const Sample& s = r.hooks.sample;
  EXPECT_EQ(r.Stored(s.name, 6), "Ann   ");
  EXPECT_EQ(r.Stored(s.date, 6), "010190");
  EXPECT_EQ(r.Stored(s.amount, 7), "0001250");
  EXPECT_EQ(r.Stored(s.number, 5), "23456");
  EXPECT_EQ(s.flag, 'x');
  EXPECT_EQ(r.Stored(s.code, 2), "Q ");
  EXPECT_EQ(r.Stored(s.digits, 4), "0042");
  EXPECT_EQ(r.hooks.completed, 1);
  EXPECT_EQ(r.hooks.starts, 1);
  // Values are shown as their kind shows them.
  EXPECT_EQ(r.host.Text(6, 10, 6), "010190");
  EXPECT_EQ(r.host.Text(7, 10, 8), "   12.50");
  EXPECT_EQ(r.host.Text(8, 10, 6), "23456 ");
}

TEST(FormRunner, EscapeStepsBackAndLeavesOnTheFirstField) {
  // Escape at the date goes back to the name; Escape there leaves.
  FormRun r("Ann<Enter><Esc><Esc>");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.end, FormEnd::kLeft);
  EXPECT_EQ(r.hooks.escaped, (std::vector<int>{1, 0}));
  EXPECT_EQ(r.hooks.completed, 0);
  // The name was stored when it was accepted; nothing after it.
  EXPECT_EQ(std::string(r.hooks.sample.date, 6), "......");
}

TEST(FormRunner, RestartAtFirstDrawsTheScreenAgain) {
  FormRun r("Ann<Enter><Esc><Esc>", Form{kFields, {}, /*restartAtFirst=*/true});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.hooks.starts, 2);
}

TEST(FormRunner, EmptyEntriesFollowTheField) {
  // Empty text is stored as spaces and handed to the hook; an empty date
  // stores nothing; an empty amount (kAskAgain) is asked again at once.
  FormRun r("<Enter><Enter><Enter>1<Enter>");
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(std::string(r.hooks.sample.name, 6), "      ");
  EXPECT_EQ(std::string(r.hooks.sample.date, 6), "......");
  EXPECT_EQ(r.hooks.empties, (std::vector<int>{0, 1}));
  EXPECT_EQ(std::string(r.hooks.sample.amount, 7), "0000100");
}

TEST(FormRunner, RefusalsAskTheSameFieldAgain) {
  // A four-digit date: message, beep, the field blanked and read again.
  FormRun r("a<Enter>1234<Enter>");
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.host.Text(23, 3, 26), "Date must be 5 or 6 digits");
  EXPECT_EQ(r.host.Text(6, 10, 6), "      ");
  EXPECT_EQ(r.host.Beeps(), 1);
  EXPECT_EQ(r.host.Video().cursorCol, 10);
}

TEST(FormRunner, AmountFieldsCutOrRefuseExtraDecimals) {
  // One amount field of 7 digits, 2 decimals, each way: a refusing field
  // asks again after 12.345, a cutting one stores 12.34; both refuse a
  // whole part that does not fit.
  for (bool cut : {false, true}) {
    const FormField field[] = {{.kind = FieldKind::kAmount,
                                .row = 7,
                                .col = 10,
                                .width = 9,
                                .offset = offsetof(Sample, amount),
                                .digits = 7,
                                .decimals = 2,
                                .cutDecimals = cut}};
    FormRun r("123456<Enter>12.345<Enter>1.5<Enter>", Form{field});
    ASSERT_TRUE(r.finished) << cut;
    EXPECT_EQ(std::string(r.hooks.sample.amount, 7), cut ? "0001234" : "0000150") << cut;
    EXPECT_EQ(r.host.Beeps(), cut ? 1 : 2) << cut;
  }
}

// A number field keeping its six lowest whole-number digits, as a date
// taken without a check: up to seven keys, what follows a point dropped.
TEST(FormRunner, NumberFieldsKeepTheirLowestWholeDigits) {
  const struct {
    const char* keys;
    const char* stored;
  } cases[] = {
      {"70190<Enter>", "070190"}, {"1234567<Enter>", "234567"}, {"9999999<Enter>", "999999"},
      {"12.75<Enter>", "000012"}, {"7<Enter>", "000007"},
  };
  for (const auto& c : cases) {
    const FormField field[] = {{.kind = FieldKind::kNumber,
                                .row = 6,
                                .col = 10,
                                .width = 7,
                                .offset = offsetof(Sample, date),
                                .decimals = 0,
                                .cutDecimals = true,
                                .numberDigits = 6}};
    FormRun r(c.keys, Form{field});
    ASSERT_TRUE(r.finished) << c.keys;
    EXPECT_EQ(std::string(r.hooks.sample.date, 6), c.stored) << c.keys;
    EXPECT_EQ(std::string(r.hooks.sample.amount, 7), ".......") << c.keys;
    EXPECT_EQ(r.host.Text(6, 10, 7), std::string(c.stored) + " ") << c.keys;
    EXPECT_EQ(r.host.Beeps(), 0) << c.keys;
  }
}

TEST(FormRunner, KeyAndCodeFields) {
  // An extended key in a key field beeps and is read again; F1 in a code
  // field opens the window and reads the code again into a blank field;
  // FFh is refused as a code's first character only.
  FormRun r(
      "a<Enter>010190<Enter>1<Enter><Enter><Left>y<F1>\xff"
      "a\xff<Enter>1<Enter>");
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.hooks.sample.flag, 'y');
  EXPECT_EQ(r.hooks.windows, (std::vector<int>{5}));
  EXPECT_EQ(std::string(r.hooks.sample.code, 2), "a\xff");
  EXPECT_EQ(r.host.Beeps(), 2);
}

TEST(FormRunner, ArrowsMoveBetweenFieldsWhenTheFormWantsThem) {
  // With arrows: Down passes a field keeping its value, Up goes back, Up on
  // the first field stays there.
  FormRun with("<Up>Ann<Enter><Up><Down><Down>", Form{kFields, {}, false, /*arrows=*/true});
  EXPECT_FALSE(with.finished);
  EXPECT_EQ(with.host.Video().cursorRow, 7);  // reading the amount
  EXPECT_EQ(std::string(with.hooks.sample.date, 6), "......");
  // Without: an arrow ends the field like Enter on an empty field.
  FormRun without("<Up>");
  EXPECT_EQ(without.hooks.empties, (std::vector<int>{0}));
}

TEST(FormRunner, TextFieldsRefuseControlCharacters) {
  // `date` stands for any six-byte text field away from the record's start;
  // at offset 0 a leading FFh would mark the record deleted.
  constexpr int kInside = offsetof(Sample, date);
  struct Case {
    const char* keys;
    TextChars chars;
    int offset;
    std::string stored;
    int beeps;
  } cases[] = {
      {"A<Tab>B\x0c<Enter>", TextChars::kPrintable, 0, "AB    ", 2},
      {"A<Tab>B<Enter>", TextChars::kAny, 0, "A\tB   ", 0},
      {"\xff<Enter>", TextChars::kPrintable, kInside, "\xff     ", 0},
      {"\xff"
       "A<Enter>",
       TextChars::kPrintable, 0, "A     ", 1},
      {"\xff"
       "A<Enter>",
       TextChars::kKeyField, kInside, "A     ", 1},
      {"A\xff<Enter>", TextChars::kKeyField, 0, "A\xff    ", 0},
  };
  for (const Case& c : cases) {
    const FormField field[] = {{.kind = FieldKind::kText,
                                .row = 5,
                                .col = 10,
                                .width = 6,
                                .offset = c.offset,
                                .chars = c.chars}};
    FormRun r(c.keys, Form{field});
    ASSERT_TRUE(r.finished) << c.keys;
    const char* bytes = reinterpret_cast<const char*>(&r.hooks.sample) + c.offset;
    EXPECT_EQ(std::string(bytes, 6), c.stored) << c.keys;
    EXPECT_EQ(r.host.Beeps(), c.beeps) << c.keys;
  }
}

// After the F1 window a code field is blank, or, where the form's record
// already holds a code (a check picked from the recurring file), shows it.
TEST(FormRunner, CodeFieldAfterItsWindow) {
  for (bool show : {false, true}) {
    const FormField field[] = {{.kind = FieldKind::kCode,
                                .row = 10,
                                .col = 10,
                                .width = 2,
                                .offset = offsetof(Sample, code),
                                .showAfterWindow = show}};
    FormRun r("<F1>", Form{field});
    ASSERT_FALSE(r.finished);
    EXPECT_EQ(r.hooks.windows, std::vector<int>{0});
    EXPECT_EQ(r.host.Text(10, 10, 2), show ? ".." : "  ") << show;
  }
}

TEST(FormRunner, DollarFieldsKeepWholeDollarsAndRefuseWhatDoesNotFit) {
  // Seven unsigned digits in an eight-character field: cents are dropped,
  // not rounded; a leading 9 is a digit; an eighth digit of value is refused
  // with a message and the field read again, never cut to its last seven.
  struct Case {
    const char* keys;
    std::string stored;
    std::string shown;
    int beeps;
  } cases[] = {
      {"1234.99<Enter>", "0001234", "   1234 ", 0},
      {"9500000<Enter>", "9500000", "9500000 ", 0},
      {"0012345.<Enter>", "0012345", "  12345 ", 0},
      {".75<Enter>", "0000000", "        ", 0},
      {"12345678<Enter>12<Enter>", "0000012", "     12 ", 1},
      {"99999999<Enter>.5.5<Enter>", "0000000", "        ", 1},
  };
  for (const Case& c : cases) {
    const FormField field[] = {{.kind = FieldKind::kDollars,
                                .row = 7,
                                .col = 10,
                                .width = 8,
                                .offset = offsetof(Sample, amount),
                                .digits = 7}};
    FormRun r(c.keys, Form{field});
    ASSERT_TRUE(r.finished) << c.keys;
    EXPECT_EQ(std::string(r.hooks.sample.amount, 7), c.stored) << c.keys;
    EXPECT_EQ(r.host.Text(7, 10, 8), c.shown) << c.keys;
    EXPECT_EQ(r.host.Beeps(), c.beeps) << c.keys;
    // The refusal's message has gone with the field.
    EXPECT_EQ(r.host.Text(23, 3, 16), std::string(16, ' ')) << c.keys;
  }
  // The message while the field is asked again.
  const FormField field[] = {{.kind = FieldKind::kDollars,
                              .row = 7,
                              .col = 10,
                              .width = 8,
                              .offset = offsetof(Sample, amount),
                              .digits = 7}};
  FormRun refused("12345678<Enter>", Form{field});
  EXPECT_FALSE(refused.finished);
  EXPECT_EQ(refused.host.Text(23, 3, 16), "Amount too large");
  EXPECT_EQ(refused.host.Text(7, 10, 8), std::string(8, ' '));
  EXPECT_EQ(std::string(refused.hooks.sample.amount, 7), ".......");
}

TEST(FormRunner, EditOneFieldKeepsTheRecordOnEscape) {
  ScriptHost host("<Esc>12.5<Enter>");
  Norva n(host);
  Recorder hooks;
  const Form form{kFields};
  EXPECT_FALSE(EditFormField(n, form, 2, hooks));
  EXPECT_EQ(std::string(hooks.sample.amount, 7), ".......");
  EXPECT_TRUE(EditFormField(n, form, 2, hooks));
  EXPECT_EQ(std::string(hooks.sample.amount, 7), "0001250");
}

TEST(FormRunner, PromptsClearTheirAreaAndShowTheFieldsLines) {
  const FormField fields[] = {
      {.kind = FieldKind::kText,
       .row = 5,
       .col = 10,
       .width = 6,
       .prompts = {{{20, 2, "first"}, {21, 2, "second"}}}},
      {.kind = FieldKind::kText, .row = 6, .col = 10, .width = 6, .prompts = {{{20, 2, "next"}}}}};
  FormRun r("a<Enter>", Form{fields, {20, 2, 10, 2}});
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.host.Text(20, 2, 10), "next      ");
  EXPECT_EQ(r.host.Text(21, 2, 10), "          ");
}

// A screen whose keys act on the whole form: function keys and Escape go to
// the hook, the fields run round.
class KeyRecorder : public Recorder {
 public:
  FormStep FunctionKey(int field, int key) override {
    keys.push_back({field, key});
    if (key == 10) return FormStep::kLeave;
    if (key == 5) return FormStep::kGoTo;
    return FormStep::kAgain;
  }
  int GoToField() override { return 2; }
  std::vector<std::pair<int, int>> keys;
};

int noticesShown = 0;
int noticesCleared = 0;
void CountShown(Norva&, std::string_view) { ++noticesShown; }
void CountCleared(Norva&) { ++noticesCleared; }
constexpr AmountNotice kCountingNotice{CountShown, CountCleared};

const FormField kRoundFields[] = {
    {.kind = FieldKind::kDigits,
     .row = 5,
     .col = 10,
     .width = 4,
     .offset = offsetof(Sample, digits)},
    {.kind = FieldKind::kAmount,
     .row = 6,
     .col = 10,
     .width = 7,
     .offset = offsetof(Sample, amount),
     .digits = 7,
     .decimals = 2},
    {.kind = FieldKind::kText, .row = 7, .col = 10, .width = 6, .offset = offsetof(Sample, name)},
};

TEST(FormRunner, FunctionKeysGoToTheHookAndTheFieldsRunRound) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::pair<int, int>> seen;  // (field, key) given to the hook
    int readingRow;                         // the field read when the keys ran out
  } cases[] = {
      {"F-keys end a field of any kind", "<F3>1<Enter><F8><Down><F2>", {{0, 3}, {1, 8}, {2, 2}}, 7},
      {"Escape is F10", "12<Enter><Esc>", {{1, 10}}, 0},
      {"Up on the first goes to the last", "<Up>", {}, 7},
      {"Up from an amount", "<Down><Up>", {}, 5},
      {"Down on the last to the first", "<Down><Down><Down>", {}, 5},
      {"Enter after the last: the first again", "1<Enter>2<Enter>x<Enter>", {}, 5},
      {"a hook's kGoTo", "<F5>", {{0, 5}}, 7},
  };
  for (const Case& c : cases) {
    ScriptHost host(c.keys);
    Norva n(host);
    KeyRecorder hooks;
    Form form{kRoundFields};
    form.arrows = true;
    form.functionKeys = true;
    form.escapeAsKey = 10;
    form.wrap = true;
    FormEnd end = FormEnd::kCompleted;
    const bool finished = testing::RunsToEnd([&] { end = RunForm(n, form, hooks); });
    EXPECT_EQ(hooks.keys, c.seen) << c.what;
    EXPECT_EQ(hooks.completed, 0) << c.what;
    if (c.readingRow == 0) {
      EXPECT_TRUE(finished) << c.what;
      EXPECT_EQ(end, FormEnd::kLeft) << c.what;
    } else {
      EXPECT_FALSE(finished) << c.what;
      EXPECT_EQ(host.Video().cursorRow, c.readingRow) << c.what;
    }
  }
  // Without functionKeys an F-key is still an empty entry.
  FormRun plain("<F3>");
  EXPECT_EQ(plain.hooks.empties, (std::vector<int>{0}));
}

TEST(FormRunner, AmountRefusalsGoWhereTheFormSays) {
  ScriptHost host("123456<Enter>1.5<Enter>");
  Norva n(host);
  Recorder hooks;
  Form form{std::span<const FormField>(kRoundFields).subspan(1, 1)};
  form.amountNotice = &kCountingNotice;
  noticesShown = noticesCleared = 0;
  ASSERT_TRUE(testing::RunsToEnd([&] { RunForm(n, form, hooks); }));
  EXPECT_EQ(noticesShown, 1);
  EXPECT_EQ(noticesCleared, 1);
  EXPECT_EQ(std::string(hooks.sample.amount, 7), "0000150");
  // The message box was never drawn.
  EXPECT_NE(host.Attr(23, 2), n.config.boxAttr);
}

}  // namespace
}  // namespace norva
