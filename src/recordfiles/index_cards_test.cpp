/*
 * Runs the index card profile with scripted keystrokes and checks the file, the screen, the beeps
 * and the printed bytes. Card and SampleFile build records in the exact layout of the file, and
 * expected printouts come from stored .prn files. The later tests follow the return label
 * dialogue, which asks for four address lines and a count before it prints. Beeps and printed text
 * start from nothing in each run, while the card file stays on disk within a test.
 */
#include "recordfiles/index_cards.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "console/testutil.h"
#include "recordfiles/labels.h"
#include "recordfiles/testutil.h"

namespace norva {
namespace {

using testing::RecordFilesTestData;

using testing::ReadFile;
using testing::WriteFile;

// Longer text is cut to the width as well, so a field can never push the ones behind it out of
// place.
std::string Pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// A card's bytes from its fields in record order; fields left out are blank.
std::string Card(std::initializer_list<std::string> fields) {
  // These repeat the array sizes of IndexCardRecord in order and add up to 160; a changed record
  // needs the same change here.
  constexpr size_t kWidths[] = {20, 20, 20, 20, 15, 2, 9, 14, 20, 20};
  std::string bytes;
  auto field = fields.begin();
  // The iterator moves only while fields are left, so Card({"Smith"}) gives the last name and 140
  // spaces.
  for (size_t width : kWidths) bytes += Pad(field != fields.end() ? *field++ : "", width);
  return bytes;
}

// Four live cards (both names; the last name alone; the first name alone;
// two names of 20 characters) and a deleted one second.
std::string SampleFile() {
  // The mark takes the place of the first letter, so the deleted card keeps its 160 bytes.
  const std::string deleted =
      "\xFF" + Card({"Gone", "Person", "x", "y", "z", "ZZ", "00000", "555", "m", "n"}).substr(1);
  return Card({"Smith", "John", "12 Elm Street", "Apt 4", "Springfield", "IL", "62704",
               "(217) 555-0101", "Birthday 3/14", "Golf on Sundays"}) +
         deleted + Card({"Cher", "", "1 Star Way", "", "Malibu", "CA", "902650001"}) +
         Card({"", "Prince", "Paisley Park", "7801 Audubon Rd", "Chanhassen", "MN", "55317", "",
               "Memo one", "Memo two"}) +
         Card({"Abcdefghijklmnopqrst", "Uvwxyzabcdefghijklmn", "A1", "A2", "C", "ST", "Z", "T",
               "M1", "M2"});
}

class IndexCardTest : public testing::FreshRunFixture {
 protected:
  // True when the script leaves the manager, false when it stops inside a screen, which can then
  // be read through host_. No date is read first, as a card does not hold one.
  bool Run(std::string_view keys) {
    return RunFresh(keys, [](Norva& n) { RunRecordFile(n, kIndexCardProfile); });
  }
};

TEST_F(IndexCardTest, PlaceholderAndFormRoundTrip) {
  const std::string placeholder = Pad("Dummy Record", 160);
  ASSERT_TRUE(Run("<Esc>"));
  EXPECT_EQ(ReadFile(kIndexCardFileName), placeholder);

  // Every field typed in entry order; a Tab in the first name is refused.
  ASSERT_TRUE(
      Run("AJones<Enter>Ma<Tab>ry<Enter>1 Oak Lane<Enter>Suite 9<Enter>Portland<Enter>OR<Enter>"
          "972011234<Enter>503-555-0199<Enter>Aunt<Enter>Sends cards<Enter><Esc>"));
  // The one beep is for the Tab, which is dropped, so the name is stored as Mary. The state and
  // zip code fill their fields completely and still wait for Enter.
  EXPECT_EQ(host_->Beeps(), 1);
  const std::string jones = Card({"Jones", "Mary", "1 Oak Lane", "Suite 9", "Portland", "OR",
                                  "972011234", "503-555-0199", "Aunt", "Sends cards"});
  EXPECT_EQ(ReadFile(kIndexCardFileName), placeholder + jones);

  // The placeholder is the first record, on row 4, so the new card is one Down away, on row 5.
  EXPECT_FALSE(Run("<Down>"));
  EXPECT_EQ(host_->Text(5, 5, 72),
            "Jones                Mary                 Portland        503-555-0199  ");
  EXPECT_FALSE(Run("<Down>D"));
  EXPECT_EQ(host_->Text(1, 25, 20) + host_->Text(1, 75, 3), "INDEX CARD DISPLAY  V04");
  EXPECT_EQ(host_->Text(4, 53, 4), "Mary");
  // One read across row 10, columns 16 to 58, covers the city, two labels, the state and the zip
  // code, so it checks their spacing too.
  EXPECT_EQ(host_->Text(10, 16, 43), "Portland        State OR Zip Code 972011234");
  EXPECT_EQ(host_->Text(16, 16, 11), "Sends cards");
  EXPECT_EQ(host_->Text(19, 11, 21), "Press Enter to Return");
}

TEST_F(IndexCardTest, SortsByLastThenFirstName) {
  const std::string file =
      Card({"Smith", "John"}) + Card({"Adams", "Zed"}) + Card({"Smith", "Anne"});
  WriteFile(kIndexCardFileName, file);
  ASSERT_TRUE(Run("S<Esc>"));
  EXPECT_EQ(ReadFile(kIndexCardFileName),
            Card({"Adams", "Zed"}) + Card({"Smith", "Anne"}) + Card({"Smith", "John"}));
  // The backup holds the cards in the order they had before the sort.
  EXPECT_EQ(ReadFile(kIndexCardBackupName), file);
}

// A plain TEST, since LabelNameLine needs only a record and no running program.
TEST(LabelNameLineTest, JoinsTrimmedNames) {
  struct Case {
    const char* last;
    const char* first;
    const char* line;
  };
  // A line has 40 characters. Two full names with a space between them need 41, hence the cut in
  // the last case; with one name missing there is no stray space.
  const Case cases[] = {
      {"Smith", "John", "John Smith"},
      {"Cher", "", "Cher"},
      {"", "Prince", "Prince"},
      {"", "", ""},
      {"van Dyke", "Mary Ann", "Mary Ann van Dyke"},
      // 20 and 20: the last name loses its last character.
      {"Abcdefghijklmnopqrst", "Uvwxyzabcdefghijklmn", "Uvwxyzabcdefghijklmn Abcdefghijklmnopqrs"},
  };
  for (const Case& c : cases) {
    const std::string bytes = Card({c.last, c.first});
    // The record is only a view of the bytes, which must therefore stay in a named string during
    // the call. The cast needs no special alignment because the record consists of char arrays.
    const auto line = LabelNameLine(*reinterpret_cast<const IndexCardRecord*>(bytes.data()));
    EXPECT_EQ(std::string(line.data(), line.size()), Pad(c.line, 40)) << c.last;
  }
}

TEST_F(IndexCardTest, Printouts) {
  struct Case {
    const char* keys;
    const char* expected;
  };
  // A print option can be picked by digit or by function key; the second case uses F3 in place of
  // 2. Return labels are tested apart, as they ask for more input first.
  const Case cases[] = {
      {"P1<Esc><Esc>", "index_cards.prn"},
      {"P<F3><Esc><Esc>", "address_labels.prn"},
      {"P3<Esc><Esc>", "rotary_cards.prn"},
  };
  for (const Case& c : cases) {
    WriteFile(kIndexCardFileName, SampleFile());
    ASSERT_TRUE(Run(c.keys)) << c.keys;
    EXPECT_EQ(host_->PrintedText(), RecordFilesTestData(c.expected)) << c.expected;
  }
}

TEST_F(IndexCardTest, ListingSendsAFormFeedAfterEveryNinthCard) {
  std::string file;
  for (int i = 0; i < 10; ++i) file += Card({"Card " + std::to_string(i)});
  WriteFile(kIndexCardFileName, file);
  ASSERT_TRUE(Run("P1<Esc><Esc>"));
  const std::string printed = host_->PrintedText();
  // A printed card is 412 bytes: five lines of 80 columns with two line-end bytes each, and two
  // bytes for a blank line.
  constexpr size_t kCard = 5 * 82 + 2;
  // The one extra byte is the form feed after card nine. The tenth card is not followed by one.
  ASSERT_EQ(printed.size(), 10 * kCard + 1);
  EXPECT_EQ(printed[9 * kCard], '\f');
  EXPECT_EQ(printed.substr(9 * kCard + 1, 18), Pad("", 10) + "Card 9  ");
}

// 19 cards with a deleted one among them: two full pages of nine, each
// closed by a form feed, then the last card and no form feed.
TEST_F(IndexCardTest, ListingMatchesItsPages) {
  std::string file;
  for (int i = 0; i < 19; ++i) {
    const std::string n = std::to_string(i);
    file += Card({"Last " + n, "First " + n, n + " Main Street", "Apt " + n, "Town " + n, "OH",
                  "441" + std::to_string(10 + i), "(216) 555-01" + std::to_string(10 + i),
                  "Memo " + n, "Note " + n});
    // The deleted card comes right after the first card of page two and must not use up one of its
    // nine places.
    if (i == 9) file += "\xFF" + Card({"Gone"}).substr(1);
  }
  WriteFile(kIndexCardFileName, file);
  ASSERT_TRUE(Run("P1<Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("index_cards_pages.prn"));
}

// Four address lines, each closed by Enter, so whatever a test appends is typed into the count.
constexpr char kReturnAddress[] =
    "The Householders<Enter>400 Main Street<Enter>Anytown, OH 44101<Enter>U.S.A.<Enter>";

TEST_F(IndexCardTest, ReturnLabels) {
  WriteFile(kIndexCardFileName, SampleFile());
  ASSERT_TRUE(Run(std::string("P4") + kReturnAddress + "3<Enter><Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(), RecordFilesTestData("return_labels.prn"));

  // A count of zero, Enter alone, and Escape on the first line print nothing
  // and come back to the panel.
  for (const char* count : {"0<Enter>", "<Enter>"}) {
    ASSERT_TRUE(Run(std::string("P4") + kReturnAddress + count + "<Esc><Esc>")) << count;
    EXPECT_EQ(host_->PrintedText(), "") << count;
  }
  // The first Escape drops the half-typed line and returns to the panel; the other two leave the
  // panel and the list.
  ASSERT_TRUE(Run("P4Line one<Esc><Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(), "");
  EXPECT_EQ(host_->Beeps(), 0);
}

TEST_F(IndexCardTest, ReturnLabelEscapeStepsBack) {
  EXPECT_FALSE(Run("P4One<Enter>Two<Enter>Three<Enter>Four<Enter>12<Esc>"));
  EXPECT_EQ(host_->Text(16, 1, 30) + host_->Text(16, 40, 3), "Enter Return Address Line 1-->One");
  EXPECT_EQ(host_->Text(18, 40, 30), Pad("Three", 30));
  EXPECT_EQ(host_->Text(19, 40, 30), Pad("", 30));  // line 4 asked again, empty
  EXPECT_EQ(host_->Text(20, 40, 4), "    ");
  // 70h is reverse video and marks the field now being asked for; the count is back to the normal
  // 07h.
  EXPECT_EQ(host_->Attr(19, 40), 0x70);
  EXPECT_EQ(host_->Attr(20, 40), 0x07);
  EXPECT_EQ(host_->Text(23, 1, 31), "Press ESCape for previous entry");
  EXPECT_FALSE(Run("P4"));
  // On the first line Escape leads to the menu, so the hint differs. The trailing space checks
  // that nothing of the longer hint remains.
  EXPECT_EQ(host_->Text(23, 1, 31), "Press ESCape to Return to Menu ");
}

// The count is a digits field: a point or a letter beeps and is not
// echoed, a fifth digit likewise; a count over 999 is refused with a message
// and asked again, and the next good count prints.
TEST_F(IndexCardTest, ReturnLabelCountIsDigitsUpTo999) {
  // The stored printout begins with one whole label of 332 bytes, which serves as the unit for the
  // counts below.
  const std::string label = RecordFilesTestData("return_labels.prn").substr(0, 4 * 82 + 4);
  struct Case {
    const char* typed;
    const char* shown;  // at row 20, column 40
    int beeps;          // while typing
    int labels;         // printed after Enter; -1: refused
  };
  // A refused key leaves the digits around it in place, so 1.5 becomes 15 and prints 15 labels.
  // 12345 stops at 1234, which is then refused as over 999, while 0999 counts as 999. A lone
  // letter leaves the field empty, which prints nothing.
  const Case cases[] = {
      {"1.5", "15  ", 1, 15},  {"12a", "12  ", 1, 12},   {"a", "    ", 1, 0},
      {"1000", "1000", 0, -1}, {"12345", "1234", 1, -1}, {"0999", "0999", 0, 999},
  };
  for (const Case& c : cases) {
    // Stopping before Enter shows the echoed digits and the typing beeps alone; the entry is then
    // typed again in a new run with Enter.
    EXPECT_FALSE(Run(std::string("P4") + kReturnAddress + c.typed)) << c.typed;
    EXPECT_EQ(host_->Text(20, 40, 4), c.shown) << c.typed;
    EXPECT_EQ(host_->Beeps(), c.beeps) << c.typed;
    if (c.labels < 0) {
      EXPECT_FALSE(Run(std::string("P4") + kReturnAddress + c.typed + "<Enter>")) << c.typed;
      EXPECT_EQ(host_->Text(23, 3, 29), "Labels: whole number 0 to 999") << c.typed;
      // The refusal message adds one beep to those made while typing.
      EXPECT_EQ(host_->Beeps(), c.beeps + 1) << c.typed;
      EXPECT_EQ(host_->PrintedText(), "") << c.typed;
      continue;
    }
    ASSERT_TRUE(Run(std::string("P4") + kReturnAddress + c.typed + "<Enter><Esc><Esc>")) << c.typed;
    std::string labels;
    for (int i = 0; i < c.labels; ++i) labels += label;
    // Compared as a bool so that a failure reports the number of labels and not up to 331668 bytes
    // of text.
    EXPECT_TRUE(host_->PrintedText() == labels)
        << c.typed << ": " << host_->PrintedText().size() / label.size();
  }
  // The 2 is typed straight after the refusal and prints two labels, so the refused 1000 is gone
  // from the field.
  ASSERT_TRUE(Run(std::string("P4") + kReturnAddress + "1000<Enter>2<Enter><Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(), label + label);
  EXPECT_FALSE(Run(std::string("P4") + kReturnAddress + "1000<Enter><Esc>"));
  // Escape after a refusal brings the usual hint back to row 23, where the message stood.
  EXPECT_EQ(host_->Text(23, 1, 31), "Press ESCape for previous entry");
}

}  // namespace
}  // namespace norva
