/*
 * Drives the change-entries screens with scripted keystrokes and checks both what the screen shows
 * and the bytes left in trans.fil. Each test starts from the same six records; Run plays one
 * script against a freshly opened session, and Offered replays a search repeatedly to list its
 * matches. Screen text, cursor and beeps are read from the host after a script stops, so a script
 * that runs out of keys is how a test looks at a screen in mid-dialogue. Tests that change the
 * file compare it whole, so a stray write to a neighbouring record fails as well.
 */
#include "checkbook/change_entries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/testutil.h"
#include "household/files.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::ReadFile;
using testing::WriteFile;

using testing::Padded;

using testing::TransactionBytes;

// Amounts are nine digits with two implied decimals, so 000001250 is 12.50. Grocer, Power company
// and Bookshop hold the same figures shifted by a place or more (12.50, 125.00, 1.25), which
// exposes a misplaced decimal point. Landlord alone belongs to bank 2. Several tests rely on these
// positions and values.
const std::vector<std::string> kRecords = {
    TransactionBytes("010190", "00101", "Grocer", "000001250", 'C', '1'),
    TransactionBytes("010190", "00000", "Salary", "000100000", 'D', '1'),
    TransactionBytes("010590", "00102", "Landlord", "000045000", 'C', '2'),
    TransactionBytes("010590", "00103", "Power company", "000012500", 'C', '1'),
    TransactionBytes("020190", "00104", "Grocer again", "000001250", 'C', '1'),
    TransactionBytes("020190", "00105", "Bookshop", "000000125", 'C', '1'),
};

// Records are fixed length with no separator, so plain concatenation gives the file's exact image.
std::string Joined(const std::vector<std::string>& records) {
  std::string all;
  for (const std::string& r : records) all += r;
  return all;
}

class ChangeEntriesTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    WriteFile("trans.fil", Joined(kRecords));
    WriteFile("tcode.fil", Padded("01Dummy Category Code", 140));
    // The field is fixed width and blank padded: 30 bytes are copied, without the literal's
    // terminator.
    std::memcpy(n.currentBankName, "Test Bank                     ", 30);
  }

  // Runs change entries on a session as the checkbook menu holds it:
  // trans.fil open and positioned at its end. True when the module
  // returned by itself, false when the keys ran out.
  bool Run(const std::string& keys) {
    CheckbookSession s;
    EXPECT_EQ(OpenTransactionFile(host.Files(), &s.trans), OpenResult::kOk);
    // Left at the end on purpose: a search that read on from the cursor it was handed would find
    // nothing.
    s.trans->SetCursor(s.trans->Count());
    // When the keys run out the module never got to return, so the closed-file check below applies
    // only to a true result.
    if (!RunScreen(keys, [&] { RunChangeEntries(n, s); })) return false;
    // The module must hand the session back with trans.fil closed, since its caller reopens it.
    EXPECT_EQ(s.trans, nullptr);
    return true;
  }

  // The descriptions offered, one per B, for type and criteria `keys`,
  // until the search runs off the end of the file.
  std::vector<std::string> Offered(const std::string& keys) {
    // Every round starts the search afresh with one more B than the last, reading the description
    // where the script stops. For type D the first run stops on Salary; the second, with one B,
    // reaches the end of the file and returns, giving a list of one.
    std::vector<std::string> seen;
    std::string script = keys;
    while (!Run(script)) {
      // Any other screen means the criteria keys were not taken as expected. Without this exit the
      // loop could go on adding B for ever.
      if (host.Text(1, 75, 5) != "A073 ") {
        ADD_FAILURE() << "stopped off the change screen for " << keys;
        break;
      }
      seen.push_back(host.Text(9, 22, 30));
      script = keys + std::string(seen.size(), 'B');
    }
    // For an all-blank description find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased as wanted.
    for (std::string& s : seen) s.erase(s.find_last_not_of(' ') + 1);
    return seen;
  }

  // The slice is a fixed 30 cells, hence the Padded texts it is compared with; the padding also
  // proves that no tail of a longer message remains.
  std::string Message() const { return host.Text(23, 3, 30); }
};

TEST_F(ChangeEntriesTest, TypePromptAndLeaving) {
  // An unknown letter beeps once and leaves the prompt waiting, so the run ends for want of keys.
  EXPECT_FALSE(Run("x"));
  EXPECT_EQ(host.Text(1, 25, 20), "CHANGE TRANSACTIONS ");
  EXPECT_EQ(host.Text(1, 75, 5), "A07  ");
  EXPECT_EQ(host.Text(3, 2, 9), "Test Bank");
  EXPECT_EQ(host.Text(9, 5, 29), "Enter Type of Entry to Change");
  EXPECT_EQ(host.Text(15, 10, 27), "E = Return to Menu (ESCape)");
  EXPECT_EQ(Message(), Padded("Unknown Transaction Type", 30));
  EXPECT_EQ(host.Beeps(), 1);
  EXPECT_EQ(host.Video().cursorCol, 37);
  // The last script shows that a refused letter does not stop Escape from leaving.
  for (const char* keys : {"e", "<Esc>", "<F2>", "q<Esc>"}) EXPECT_TRUE(Run(keys)) << keys;
  EXPECT_EQ(ReadFile("trans.fil"), Joined(kRecords));
}

TEST_F(ChangeEntriesTest, CriteriaChooseTheMatches) {
  using List = std::vector<std::string>;
  // Keys are the type letter, then amount, check number and date, each ended by Enter; an empty
  // answer sets no condition. 12.5 is read as 12.50 and 125 as 125.00, and the five-digit date
  // 20190 matches the stored 020190.
  const struct {
    const char* keys;
    List offered;
  } cases[] = {
      {"C<Enter><Enter><Enter>", {"Grocer", "Power company", "Grocer again", "Bookshop"}},
      {"d<Enter><Enter><Enter>", {"Salary"}},
      {"I<Enter><Enter><Enter>", {}},
      {"C12.50<Enter><Enter><Enter>", {"Grocer", "Grocer again"}},
      {"C12.5<Enter><Enter>20190<Enter>", {"Grocer again"}},
      {"C<Enter>103<Enter><Enter>", {"Power company"}},
      {"C<Enter><Enter>010590<Enter>", {"Power company"}},
      {"C125<Enter><Enter><Enter>", {"Power company"}},
      // Escape back to the amount keeps the type; the check number typed
      // before no longer counts once its prompt is answered empty.
      {"C<Enter>101<Esc>1.25<Enter><Enter><Enter>", {"Bookshop"}},
      {"C<Enter>101<Enter><Esc><Enter><Enter>",
       {"Grocer", "Power company", "Grocer again", "Bookshop"}},
      {"C<Enter>101<Enter><Esc><Esc>12.50<Enter><Enter><Enter>", {"Grocer", "Grocer again"}},
      // Escape at the amount goes back to the type prompt.
      {"C<Esc>D<Enter><Enter><Enter>", {"Salary"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Offered(c.keys), c.offered) << c.keys;

  // The same search under the other bank must find just the record that bank 1 never offered.
  n.currentBank = '2';
  EXPECT_EQ(Offered("C<Enter><Enter><Enter>"), List{"Landlord"});
  EXPECT_EQ(ReadFile("trans.fil"), Joined(kRecords));
}

TEST_F(ChangeEntriesTest, DeletedRecordsAreNeverOffered) {
  // A deleted record keeps everything but its first byte; with or without
  // criteria that it would otherwise meet, it is passed over.
  std::vector<std::string> records = kRecords;
  // These are the two 12.50 checks, and the second is also number 104, so both narrowed searches
  // below have nothing left to offer.
  records[0][0] = '\xFF';
  records[4][0] = '\xFF';
  WriteFile("trans.fil", Joined(records));
  EXPECT_EQ(Offered("C<Enter><Enter><Enter>"),
            (std::vector<std::string>{"Power company", "Bookshop"}));
  EXPECT_TRUE(Offered("C12.50<Enter><Enter><Enter>").empty());
  EXPECT_TRUE(Offered("C<Enter>104<Enter><Enter>").empty());
  EXPECT_EQ(ReadFile("trans.fil"), Joined(records));
}

TEST_F(ChangeEntriesTest, CriteriaScreenShowsWhatWasTyped) {
  // The date is typed without Enter, which holds the screen at the third prompt with the first two
  // answers already redisplayed.
  EXPECT_FALSE(Run("C12.5<Enter>123456<Enter>10190"));
  EXPECT_EQ(host.Text(1, 75, 5), "A071 ");
  EXPECT_EQ(host.Text(8, 33, 11), "     12.50 ");
  EXPECT_EQ(host.Attr(8, 33), n.config.normalAttr);
  // Six digits typed into a five-digit number keep the last five: 123456 shows as 23456.
  EXPECT_EQ(host.Text(10, 33, 6), "23456 ");
  EXPECT_EQ(host.Text(12, 44, 31), "<-- Enter Date, press enter, or");
  EXPECT_EQ(host.Text(14, 44, 31), "    ESCape to return to Ck Nbr.");
  // The amount's own prompt has to be gone once the dialogue has moved down to the date.
  EXPECT_EQ(host.Text(8, 44, 31), std::string(31, ' '));
  EXPECT_FALSE(Run("C<Enter><Enter>1234<Enter>"));
  EXPECT_EQ(Message(), Padded("Date must be 5 or 6 digits", 30));
  EXPECT_EQ(host.Video().cursorRow, 12);
  EXPECT_EQ(host.Video().cursorCol, 33);
}

// A stored date that names no day is found by a criterion of its digits
// and can be mended; the new date must name a day.
TEST_F(ChangeEntriesTest, DatesThatNameNoDayAreFoundAndMended) {
  std::vector<std::string> records = kRecords;
  // Month 13, day 32: the digits are well formed but name no day.
  records[5] = TransactionBytes("133226", "00105", "Bookshop", "000000125", 'C', '1');
  WriteFile("trans.fil", Joined(records));
  EXPECT_EQ(Offered("C<Enter><Enter>133226<Enter>"), std::vector<std::string>{"Bookshop"});
  // After the criterion's Enter, the 1 picks the date field and 133226 is typed as its new value.
  // The digits that were accepted for searching are refused for storing.
  EXPECT_FALSE(Run("C<Enter><Enter>133226<Enter>1133226<Enter>"));
  EXPECT_EQ(Message(), Padded("Not a calendar date (mmddyy)", 30));
  EXPECT_EQ(host.Beeps(), 1);
  // Here 1 picks the field and 000000 is refused, then 123126 is taken without picking the field
  // again. A writes the record and goes back to the type prompt, where Escape leaves.
  EXPECT_TRUE(Run("C<Enter><Enter>133226<Enter>1000000<Enter>123126<Enter>A<Esc>"));
  records[5].replace(0, 6, "123126");
  EXPECT_EQ(ReadFile("trans.fil"), Joined(records));
}

TEST_F(ChangeEntriesTest, ChangeScreenShowsTheRecord) {
  EXPECT_FALSE(Run("C<Enter><Enter><Enter>"));
  EXPECT_EQ(host.Text(1, 75, 5), "A073 ");
  const std::pair<std::string, std::string> rows[] = {
      {"1 Date", "010190"},
      {"2 Check Number", "00101"},
      {"3 Descr", Padded("Grocer", 30)},
      {"4 Amount", "     12.50"},
      {"5 Type", "C"},
      {"6 Print Flag", " "},
      {"7 Clear Flag", " "},
      {"8 Bank", "1"},
      {"9 Category Code", "01"},
  };
  for (int i = 0; i < 9; ++i) {
    // Labels start at column 2 and values at column 22, so padding the label to 20 checks the gap
    // between them too.
    std::string want = Padded(rows[i].first, 20) + rows[i].second;
    EXPECT_EQ(host.Text(7 + i, 2, static_cast<int>(want.size())), want);
  }
  EXPECT_EQ(host.Text(21, 12, 41), "Enter E to Return with No Update (ESCape)");
  EXPECT_EQ(host.Video().cursorRow, 17);
  EXPECT_EQ(host.Video().cursorCol, 40);
  EXPECT_FALSE(Run("C<Enter><Enter><Enter>Z"));
  EXPECT_EQ(Message(), Padded("Unknown Transaction Type", 30));
}

TEST_F(ChangeEntriesTest, AcceptWritesEveryFieldInPlace) {
  // Each lone digit picks a field and the keys after it answer that field's prompt. An empty
  // description is asked again, Escape at the bank keeps the old one, and F1 then Escape at the
  // category still leaves it waiting for AB. The lower-case y is stored as typed.
  const std::string edits =
      "1"
      "1234<Enter>"
      "<Enter>"
      "20290<Enter>"  // a short date is refused, an empty one asked again
      "2"
      "777<Enter>"
      "3"
      "<Enter>"
      "Corner shop<Enter>"
      "4"
      "7.5<Enter>"
      "5"
      "<Up>D"  // an extended key is no type letter
      "6"
      "Y"
      "7"
      "y"
      "8"
      "<Esc>"
      "9"
      "<F1><Esc>"
      "AB<Enter>";
  // Without the final A the edits exist on the screen only, which is where they are checked first;
  // the second run then repeats them from an unchanged file.
  EXPECT_FALSE(Run("C<Enter><Enter><Enter>" + edits));
  EXPECT_EQ(host.Text(7, 22, 8), "020290  ");
  EXPECT_EQ(host.Text(8, 22, 7), "00777  ");
  EXPECT_EQ(host.Text(10, 22, 12), "      7.50  ");
  EXPECT_EQ(host.Text(10, 33, 41), std::string(41, ' '));  // prompt blanked
  EXPECT_EQ(host.Attr(10, 22), n.config.normalAttr);
  EXPECT_EQ(host.Text(11, 22, 1), "D");
  EXPECT_EQ(host.Text(15, 22, 2), "AB");

  // A accepts and returns to the type prompt; the E is answered there, not on the change screen.
  EXPECT_TRUE(Run("C<Enter><Enter><Enter>" + edits + "AE"));
  std::vector<std::string> expected = kRecords;
  expected[0] =
      TransactionBytes("020290", "00777", "Corner shop", "000000750", 'D', '1', "AB", 'Y', 'y');
  EXPECT_EQ(ReadFile("trans.fil"), Joined(expected));
}

TEST_F(ChangeEntriesTest, AcceptedChangeOfALaterMatchAndOfTheBank) {
  // The second check is moved to bank 2: no longer found for bank 1.
  EXPECT_TRUE(Run("C<Enter><Enter><Enter>B82A<Esc>"));
  std::vector<std::string> expected = kRecords;
  // Byte 59 is the bank number. B passed over Grocer, and the next match is the record at index 3,
  // because Landlord at index 2 belongs to bank 2.
  expected[3][59] = '2';
  EXPECT_EQ(ReadFile("trans.fil"), Joined(expected));
  EXPECT_EQ(Offered("C<Enter><Enter><Enter>"),
            (std::vector<std::string>{"Grocer", "Grocer again", "Bookshop"}));
}

TEST_F(ChangeEntriesTest, BypassAndReturnDropChanges) {
  // Three ways to drop an edit: four B's pass all four matches and run off the end of the file,
  // while E or Escape on the change screen goes back to the type prompt, which then needs a key of
  // its own to leave.
  for (const char* keys :
       {"C<Enter><Enter><Enter>3Changed<Enter>7YBBBB", "C<Enter><Enter><Enter>4999.99<Enter>E<Esc>",
        "C<Enter><Enter><Enter>3Changed<Enter><Esc>E"}) {
    EXPECT_TRUE(Run(keys)) << keys;
    EXPECT_EQ(ReadFile("trans.fil"), Joined(kRecords)) << keys;
  }
}

TEST_F(ChangeEntriesTest, OverlongAmountsAreRefusedNotCut) {
  // With two decimals added, 12345678 needs ten digits where the record has nine. The largest
  // shape that fits is seven digits before the point, as in the 1234567.89 accepted below.
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"12345678", "Amount too large"},
      {"1234567.891", "Only 2 decimal places allowed"},
      {"1.2.3", "Only one decimal point allowed"},
      // A leading 9 of the nine digits would read as a negative amount.
      {"9000000", "Amount too large"},
  };
  for (const auto& c : cases) {
    const std::string typed = c.typed;
    // The amount criterion.
    int beeps = host.Beeps();
    EXPECT_FALSE(Run("C" + typed + "<Enter>")) << typed;
    EXPECT_EQ(Message(), Padded(c.message, 30)) << typed;
    // The host's beep count carries over from run to run, so only the difference shows that this
    // refusal beeped once.
    EXPECT_EQ(host.Beeps(), beeps + 1);
    EXPECT_EQ(host.Text(8, 33, 11), std::string(11, ' ')) << typed;
    EXPECT_EQ(host.Video().cursorCol, 33);
    // The refused text must leave nothing behind: the search goes by the 12.50 typed after it.
    EXPECT_EQ(Offered("C" + typed + "<Enter>12.50<Enter><Enter><Enter>"),
              (std::vector<std::string>{"Grocer", "Grocer again"}))
        << typed;

    // The amount edit: refused, asked again, and what is finally typed is
    // what is stored.
    EXPECT_FALSE(Run("C<Enter><Enter><Enter>4" + typed + "<Enter>")) << typed;
    EXPECT_EQ(Message(), Padded(c.message, 30)) << typed;
    EXPECT_EQ(host.Video().cursorRow, 10);
    EXPECT_EQ(host.Video().cursorCol, 22);
    EXPECT_EQ(ReadFile("trans.fil"), Joined(kRecords));
    EXPECT_TRUE(Run("C<Enter><Enter><Enter>4" + typed + "<Enter>" + "1234567.89<Enter>AE"))
        << typed;
    std::vector<std::string> expected = kRecords;
    // The amount starts at byte 41, after the date (6), check number (5) and description (30).
    expected[0].replace(41, 9, "123456789");
    EXPECT_EQ(ReadFile("trans.fil"), Joined(expected)) << typed;
    // The accepted edit has rewritten the first record, and the next case expects the original
    // six.
    WriteFile("trans.fil", Joined(kRecords));
  }
}

TEST_F(ChangeEntriesTest, MalformedCheckNumbersAreRefusedNotCut) {
  // Check numbers are refused with the same messages as amounts, so up to two decimals pass the
  // entry check.
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"1.234", "Only 2 decimal places allowed"},
      {"1.2.3", "Only one decimal point allowed"},
  };
  for (const auto& c : cases) {
    const std::string typed = c.typed;
    // The check number criterion: refused, blanked, asked again.
    int beeps = host.Beeps();
    EXPECT_FALSE(Run("C<Enter>" + typed + "<Enter>")) << typed;
    EXPECT_EQ(Message(), Padded(c.message, 30)) << typed;
    EXPECT_EQ(host.Beeps(), beeps + 1) << typed;
    EXPECT_EQ(host.Text(10, 33, 6), std::string(6, ' ')) << typed;
    EXPECT_EQ(host.Video().cursorRow, 10);
    EXPECT_EQ(host.Video().cursorCol, 33);
    EXPECT_EQ(Offered("C<Enter>" + typed + "<Enter>103<Enter><Enter>"),
              std::vector<std::string>{"Power company"})
        << typed;

    // The check number edit: the number finally typed is the one stored.
    EXPECT_FALSE(Run("C<Enter><Enter><Enter>2" + typed + "<Enter>")) << typed;
    EXPECT_EQ(Message(), Padded(c.message, 30)) << typed;
    EXPECT_EQ(host.Video().cursorRow, 8);
    EXPECT_EQ(host.Video().cursorCol, 22);
    // 12.5 is accepted here, and only its whole part is stored: 00012.
    EXPECT_TRUE(Run("C<Enter><Enter><Enter>2" + typed + "<Enter>12.5<Enter>AE")) << typed;
    std::vector<std::string> expected = kRecords;
    // The check number is the five bytes after the six of the date.
    expected[0].replace(6, 5, "00012");
    EXPECT_EQ(ReadFile("trans.fil"), Joined(expected)) << typed;
    WriteFile("trans.fil", Joined(kRecords));
  }
}

}  // namespace
}  // namespace norva
