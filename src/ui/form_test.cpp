#include "ui/form.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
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
  struct Case {
    const char* keys;
    TextChars chars;
    std::string stored;
    int beeps;
  } cases[] = {
      {"A<Tab>B\x0c<Enter>", TextChars::kPrintable, "AB    ", 2},
      {"A<Tab>B<Enter>", TextChars::kAny, "A\tB   ", 0},
      {"\xff<Enter>", TextChars::kPrintable, "\xff     ", 0},
      {"\xff"
       "A<Enter>",
       TextChars::kKeyField, "A     ", 1},
  };
  for (const Case& c : cases) {
    const FormField field[] = {{.kind = FieldKind::kText,
                                .row = 5,
                                .col = 10,
                                .width = 6,
                                .offset = offsetof(Sample, name),
                                .chars = c.chars}};
    FormRun r(c.keys, Form{field});
    ASSERT_TRUE(r.finished) << c.keys;
    EXPECT_EQ(std::string(r.hooks.sample.name, 6), c.stored) << c.keys;
    EXPECT_EQ(r.host.Beeps(), c.beeps) << c.keys;
  }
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

}  // namespace
}  // namespace norva
