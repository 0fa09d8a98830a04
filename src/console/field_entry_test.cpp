#include "console/field_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/keyboard.h"
#include "console/screen.h"
#include "host/script_host.h"
#include "host/test_support.h"

namespace norva {
namespace {

using Reader = void (*)(Norva&, KeyFlags&, InputBuffer&);

constexpr int kRow = 10;
constexpr int kCol = 20;

class FieldEntryTest : public ::testing::Test {
 protected:
  FieldEntryTest() {
    n_.config = kColourOn;  // entryAttr 20h, unlike the 1Eh of the screen
    ClearScreen(n_);
    FillChars(n_, kRow, kCol, 40, 'x');  // shows which cells a read touched
  }

  // Runs `reader` on `keys` with the cursor on (kRow, kCol). A script that
  // runs out ends the read where it stands; the result is then false.
  bool Read(Reader reader, std::string_view keys, int capacity) {
    host_.AddKeys(keys);
    buffer_.capacity = static_cast<uint8_t>(capacity);
    SetCursor(n_, kRow, kCol);
    try {
      reader(n_, flags_, buffer_);
    } catch (const ScriptEnded&) {
      return false;
    }
    return true;
  }

  std::string Typed() const { return std::string(buffer_.Text()); }
  int CursorCol() const { return host_.Video().cursorCol; }

  testing::ScopedTempDir dir_;
  ScriptHost host_;
  Norva n_{host_};
  KeyFlags flags_;
  InputBuffer buffer_;
};

TEST_F(FieldEntryTest, EchoesInEntryAttrAndRefusesOverTheLimit) {
  ASSERT_TRUE(Read(ReadDigits, "1234567<Enter>", 6));
  EXPECT_EQ(buffer_.count, 6);
  EXPECT_EQ(Typed(), "123456");
  EXPECT_FALSE(flags_.Any());
  EXPECT_EQ(host_.Beeps(), 1);
  EXPECT_EQ(host_.Text(kRow, kCol, 8),
            "123456 x");  // the seventh key blanked the cell after the field
  for (int c = kCol; c <= kCol + 6; ++c) EXPECT_EQ(host_.Attr(kRow, c), 0x20) << c;
  EXPECT_EQ(host_.Attr(kRow, kCol + 7), 0x1E);
  EXPECT_EQ(CursorCol(), kCol + 6);
}

TEST_F(FieldEntryTest, EachRoutineAcceptsItsOwnCharacters) {
  struct Case {
    Reader reader;
    const char* keys;
    int capacity;
    const char* typed;
    int beeps;
  };
  const std::string thirtyOne(31, 'a');
  const Case cases[] = {
      {ReadDigits, "1a.2<Enter>", 6, "12", 2},
      {ReadAmountText, "1.2.3-<Enter>", 8, "1.2.3", 1},  // nothing checks the content
      {ReadText, "-2.5 x<Enter>", 8, "-2.5 x", 0},
      {ReadText, "abcde<Enter>", 5, "abcd", 1},         // capacity 5 allows 4
      {ReadAmountText, "12345<Enter>", 5, "12345", 0},  // ... but here 5
      {ReadText, "x<Enter>", 1, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    int beepsBefore = host_.Beeps();
    ASSERT_TRUE(Read(c.reader, c.keys, c.capacity));
    EXPECT_EQ(Typed(), c.typed);
    EXPECT_EQ(host_.Beeps() - beepsBefore, c.beeps);
  }

  // ReadText with capacity 31 takes 30 characters; the 31st beeps.
  int beepsBefore = host_.Beeps();
  ASSERT_TRUE(Read(ReadText, thirtyOne + "<Enter>", 31));
  EXPECT_EQ(Typed(), std::string(30, 'a'));
  EXPECT_EQ(host_.Beeps() - beepsBefore, 1);
}

TEST_F(FieldEntryTest, BackspaceStepsBackButLeavesTheCharacter) {
  // On an empty field: nothing, not even a beep.
  ASSERT_TRUE(Read(ReadDigits, "<BS><Enter>", 6));
  EXPECT_EQ(buffer_.count, 0);
  EXPECT_EQ(host_.Beeps(), 0);
  EXPECT_EQ(CursorCol(), kCol);

  // 1, 2, Backspace, 5: the 5 overwrites the 2.
  ASSERT_TRUE(Read(ReadDigits, "12<BS>5<Enter>", 6));
  EXPECT_EQ(Typed(), "15");
  EXPECT_EQ(host_.Text(kRow, kCol, 3), "15x");
  EXPECT_EQ(CursorCol(), kCol + 2);

  // 1, 2, Backspace, Backspace: count 0, both digits still on the screen.
  FillChars(n_, kRow, kCol, 4, 'x');
  EXPECT_FALSE(Read(ReadDigits, "12<BS><BS>", 6));
  EXPECT_EQ(host_.Text(kRow, kCol, 3), "12x");
  EXPECT_EQ(CursorCol(), kCol);
  // ... and a refused key then blanks the first cell.
  ASSERT_TRUE(Read(ReadDigits, "12<BS><BS>a<Enter>", 6));
  EXPECT_EQ(buffer_.count, 0);
  EXPECT_EQ(host_.Text(kRow, kCol, 3), " 2x");
  EXPECT_EQ(buffer_.chars[0], '1');  // still in the buffer, behind the count
}

TEST_F(FieldEntryTest, EndingKeysSetOneFlag) {
  struct Case {
    const char* keys;
    int flag;  // KeyFlags index, or -1 for none
    int count;
  };
  const Case cases[] = {
      {"12<Enter>", -1, 2},
      {"12<F1>", KeyFlags::kF1, 0},
      {"<F10>", KeyFlags::kF10, 0},
      {"1<F7>", KeyFlags::kF1 + 6, 0},
      {"12<Esc>", KeyFlags::kEscape, 2},  // Escape keeps what was typed
      {"3<Up>", KeyFlags::kUp, 0},
      {"3<Down>", KeyFlags::kDown, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    flags_.Clear();
    flags_.flag[KeyFlags::kDown] = 1;  // left over from an earlier field
    ASSERT_TRUE(Read(ReadDigits, c.keys, 6));
    EXPECT_EQ(buffer_.count, c.count);
    for (int i = 0; i < KeyFlags::kCount; ++i) EXPECT_EQ(flags_.flag[i], i == c.flag ? 1 : 0) << i;
  }
  ASSERT_TRUE(Read(ReadText, "ab<F1>", 10));
  EXPECT_TRUE(flags_.F(1));
  EXPECT_FALSE(flags_.F(2));
  EXPECT_EQ(std::string(buffer_.chars, 2), "ab");  // characters stay behind count 0
}

TEST_F(FieldEntryTest, OtherExtendedKeysOnlyBeep) {
  ASSERT_TRUE(Read(ReadText, "1<Left><Home><Del><PgUp><Ins><Enter>", 10));
  EXPECT_EQ(Typed(), "1");
  EXPECT_EQ(host_.Beeps(), 5);
  EXPECT_EQ(CursorCol(), kCol + 1);
  EXPECT_EQ(host_.Text(kRow, kCol, 3), "1xx");  // no cell blanked
  EXPECT_EQ(host_.Attr(kRow, kCol + 1), 0x1E);
}

TEST_F(FieldEntryTest, LongFieldStaysInsideTheScreen) {
  host_.AddKeys("abcdef<BS>g<Enter>");
  buffer_.capacity = 20;
  SetCursor(n_, 24, 77);
  ReadText(n_, flags_, buffer_);
  EXPECT_EQ(Typed(), "abcdeg");
  EXPECT_EQ(host_.Text(24, 77, 3), "abc");
  EXPECT_LT(host_.Video().cursorRow, kScreenRows);

  // A field that passes column 79 runs on into the next row.
  host_.AddKeys("12345<Enter>");
  SetCursor(n_, 5, 78);
  ReadDigits(n_, flags_, buffer_);
  EXPECT_EQ(host_.Text(5, 78, 5), "12345");
  EXPECT_EQ(host_.Video().cursorRow, 6);
  EXPECT_EQ(host_.Video().cursorCol, 3);
}

TEST_F(FieldEntryTest, SingleKeyEchoLeavesExtendedAndControlKeysUnshown) {
  host_.AddKeys("n<Enter><Esc><F1><Up>");
  SetCursor(n_, kRow, kCol);
  EXPECT_EQ(ReadKeyEcho(n_), 'n');
  EXPECT_EQ(host_.Text(kRow, kCol, 2), "nx");
  EXPECT_EQ(host_.Attr(kRow, kCol), 0x1E);  // character only
  EXPECT_EQ(CursorCol(), kCol + 1);
  EXPECT_EQ(ReadKeyEcho(n_), key::kEnter);
  EXPECT_EQ(ReadKeyEcho(n_), key::kEscape);
  for (uint8_t scan : {key::kF1, key::kUp}) {
    EXPECT_EQ(ReadKeyEcho(n_), key::kExtended);
    EXPECT_EQ(ReadKeyNoEcho(n_), scan);
  }
  EXPECT_EQ(host_.Text(kRow, kCol, 3), "nxx");
  EXPECT_EQ(CursorCol(), kCol + 1);

  host_.AddKeys("z");
  SetCursor(n_, kRow, 79);
  EXPECT_EQ(ReadKeyEcho(n_), 'z');
  EXPECT_EQ(host_.Text(kRow, 79, 1), "z");
  EXPECT_EQ(host_.Video().cursorRow, kRow);
  EXPECT_EQ(CursorCol(), 79);
}

TEST_F(FieldEntryTest, TypedDates) {
  struct Case {
    const char* typed;
    const char* date;
  };
  const Case cases[] = {
      {"010190", "010190"},
      {"10190", "010190"},
      {"12590", "012590"},
      // Lengths callers refuse still give a defined six characters.
      {"1234567", "123456"},
      {"123", "000123"},
      {"", "000000"},
  };
  for (const Case& c : cases) {
    DateField d = NormalizeDateInput(c.typed, static_cast<int>(std::strlen(c.typed)));
    EXPECT_EQ(std::string(d.data(), d.size()), c.date) << c.typed;
  }

  EXPECT_TRUE(CheckDateLength(n_, 5));
  EXPECT_TRUE(CheckDateLength(n_, 6));
  EXPECT_EQ(host_.Beeps(), 0);
  EXPECT_FALSE(CheckDateLength(n_, 4));
  EXPECT_EQ(host_.Beeps(), 1);
  EXPECT_EQ(host_.Text(23, 3, 30), "Date must be 5 or 6 digits    ");
}

}  // namespace
}  // namespace norva
