/*
 * Drives the review screen with scripted keys, then reads the text left on the test host's screen
 * and the bytes of the files in the folder. A fixture writes a bank file, a small QIF statement
 * and two book records; a second fixture starts from empty books and two categories to test payee
 * rules and suggestions. Each run opens the screen afresh but on the files the run before left, so
 * within a test the order of runs matters. A run cut short by its keys shows a screen in mid-use;
 * one that goes to its end shows what was written.
 */
#include "import/review_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>

#include "console/testutil.h"
#include "import/testutil.h"

namespace norva {
namespace {

using testing::Cleared;
using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;
using testing::WriteTransactions;

// One line for each fate: check 1234 agrees with the books at 125.00, check 1235 is 310.00 against
// the books' 300.00, the refund is not in the books, and November 31 is no date. Changing an
// amount here also changes the balances the tests expect.
const char kQif[] =
    "!Type:Bank\n"
    "D11/28/26\nT-125.00\nN1234\nPPlumber\n^\n"
    "D11/29/26\nT-310.00\nN1235\nPRoofer\n^\n"
    "D11/30/26\nT40.00\nPRefund\n^\n"
    "D11/31/26\nT1\n^\n";

// Amounts are nine digits of cents, so 000012500 is the 125.00 of the statement's check 1234.
const std::string kPlumber = TransactionBytes("110126", "01234", "Plumber", "000012500", 'C', '1');
const std::string kRoofer = TransactionBytes("110226", "01235", "Roofer", "000030000", 'C', '1');
// The record the import is expected to append for the refund line; it is not written to the books
// beforehand.
const std::string kRefund =
    TransactionBytes("113026", "00000", "Refund", "000004000", 'D', '1', "  ", ' ', 'Y');

// Sets up the same folder for each test: banks, statement and books with the plumber's and the
// roofer's checks.
class ReviewScreenTest : public testing::ScreenFixture {
 protected:
  void SetUp() override {
    WriteFile("bank.fil", testing::BankFileBytes({"First Savings", "Second"}));
    WriteFile("stmt.qif", kQif);
    WriteTransactions({kPlumber, kRoofer});
    request.file = "stmt.qif";
  }
  // True means the keys brought the screen to its end; false means they ran out while it was still
  // open, which is how a test stops to look at it. The "1" that starts most key strings answers
  // the question of which bank the QIF file belongs to.
  bool Review(std::string_view keys) {
    return RunScreen(keys, [&] { RunImportReview(n, request); });
  }
  // The whole screen as text, for failure messages and for searches where the column does not
  // matter.
  std::string Screen() const {
    std::string s;
    for (int r = 0; r < kScreenRows; ++r) s += host.Row(r) + "\n";
    return s;
  }

  ImportRequest request;
};

TEST_F(ReviewScreenTest, ListsEveryLineWithItsFateAndAppliesWithF10) {
  EXPECT_FALSE(Review("1"));
  EXPECT_EQ(host.Text(1, 75, 3), "I01") << Screen();
  EXPECT_EQ(host.Text(3, 1, 13), "QIF  stmt.qif");
  EXPECT_EQ(host.Text(4, 1, 20), "Bank 1 First Savings");
  // The after figure counts the match and the new deposit, -125.00 + 40.00 = -85.00. The conflict
  // and the refused line add nothing.
  EXPECT_EQ(host.Text(17, 1, 30), "Cleared now 0.00, after -85.00");
  // The full 80 columns are compared, so a shifted column fails. The check number pairs the two
  // although their dates are 27 days apart.
  EXPECT_EQ(host.Text(6, 0, 80),
            " 11/28/26  1234 Plumber                      -125.00 match 11/01/26 #1234       ")
      << Screen();
  EXPECT_EQ(host.Text(7, 53, 17), "CONFLICT 11/02/26");
  EXPECT_EQ(host.Text(8, 53, 11), "new deposit");
  EXPECT_EQ(host.Text(9, 53, 7), "refused");
  EXPECT_EQ(host.Text(20, 1, 40), "Matches the check of 11/01/26 (record 1)");
  EXPECT_EQ(host.Text(21, 1, 30), "Match 1  New 1  Imported 0  Cl");
  // Down to the refused line: its reason.
  EXPECT_FALSE(Review("1<Down><Down><Down>"));
  EXPECT_EQ(host.Text(20, 1, 29), "Refused: bad date \"11/31/26\".");
  // F10 applies: the conflict is left alone; the balances after it.
  EXPECT_FALSE(Review("1<F10>"));
  EXPECT_EQ(host.Text(8, 14, 25), "Applied: 1 matched, 1 new") << Screen();
  EXPECT_EQ(host.Text(11, 14, 36), "NORVA cleared balance, bank 1       ");
  EXPECT_EQ(host.Text(11, 50, 14), "        -85.00");
  EXPECT_EQ(ReadFile("trans.fil"), Cleared(kPlumber) + kRoofer + kRefund);
  // Once applied, the same file again brings nothing.
  EXPECT_TRUE(Review("1<F10>x"));
  // A second F10 must leave the same bytes: the refund is not appended twice.
  EXPECT_EQ(ReadFile("trans.fil"), Cleared(kPlumber) + kRoofer + kRefund);
}

TEST_F(ReviewScreenTest, EscapeAbandonsAndSkipTakeAndCategoryChangeThePlan) {
  const std::string before = ReadFile("trans.fil");
  EXPECT_TRUE(Review("1<Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), before);
  // Leaving without applying must not record an import either.
  EXPECT_FALSE(testing::FileExists("import.log"));
  // Skip the match, take the conflict, give the new deposit a category
  // (after a look at the codes with F1), apply.
  WriteFile("tcode.fil", testing::CategoryBytes("RE", "Refunds"));
  // S skips the plumber's match, T takes the roofer's conflict, C opens the category window for
  // the refund and F1 its help. This run stops there, so nothing is written yet and the next can
  // replay the same keys.
  const std::string keys = "1S<Down>T<Down>C<F1>";
  EXPECT_FALSE(Review(keys));
  EXPECT_EQ(host.Text(1, 75, 3), "T03") << Screen();
  EXPECT_TRUE(Review(keys + "xRE<Enter><F10>x"));
  // The roofer's record is cleared but keeps the books' 300.00, not the statement's 310.00.
  EXPECT_EQ(ReadFile("trans.fil"), kPlumber + Cleared(kRoofer) +
                                       TransactionBytes("113026", "00000", "Refund", "000004000",
                                                        'D', '1', "RE", ' ', 'Y'));
  // U undoes the last import: trans.fil as it was.
  EXPECT_TRUE(Review("1UY<Esc>"));
  EXPECT_EQ(ReadFile("trans.fil"), before);
}

TEST_F(ReviewScreenTest, AFileThatCannotBeReadIsToldAndNothingChanges) {
  request.file = "missing.ofx";
  // The single key dismisses the message, and the review ends with it.
  EXPECT_TRUE(Review("x"));
  request.file = "stmt.qif";
  WriteFile("stmt.qif", "When,What\n");
  // With no keys given, the refusal shows at once, before any question about the bank.
  EXPECT_FALSE(Review(""));
  EXPECT_EQ(host.Text(3, 1, 22), "Cannot import stmt.qif");
}

TEST_F(ReviewScreenTest, TheMenuItemPicksAFileOfTheFolder) {
  // In a list sorted by name other.txt would come ahead of stmt.qif and push it down a row, so the
  // position checked below also shows that the file is left out.
  WriteFile("other.txt", "x");
  EXPECT_FALSE(RunScreen("", [&] { RunImportFromMenu(n); }));
  EXPECT_EQ(host.Text(8, 5, 8), "stmt.qif") << Screen();
  EXPECT_FALSE(RunScreen("<Enter>", [&] { RunImportFromMenu(n); }));
  EXPECT_EQ(host.Text(6, 1, 29), "Which bank is this statement?") << Screen();
  // The current bank is offered for a QIF file.
  EXPECT_NE(Screen().find("Enter: bank 1"), std::string::npos) << Screen();
}

// The payee rules and the suggestions on the review screen.
class ReviewRulesTest : public ReviewScreenTest {
 protected:
  // The base set-up must run first, since it writes the two checks that are then replaced by empty
  // books. With no records to match, imported lines come out as new.
  void SetUp() override {
    ReviewScreenTest::SetUp();
    WriteFile("tcode.fil",
              testing::CategoryBytes("FO", "Food") + testing::CategoryBytes("HS", "House"));
    WriteTransactions({});
  }
  // The category of the `i`th record of trans.fil (0-based).
  std::string CategoryOf(size_t i) const {
    const std::string books = ReadFile("trans.fil");
    // Records are 64 bytes, so the second one (i = 1) needs 128 bytes in the file. "none" tells a
    // missing record from one whose category is two blanks.
    return books.size() >= (i + 1) * 64
               ? books.substr(i * 64 + offsetof(TransactionRecord, categoryCode), 2)
               : "none";
  }
};

TEST_F(ReviewRulesTest, EveryLineARuleSetShowsItsCategoryAndRule) {
  testing::WriteMonth("stmt.qif");
  EXPECT_FALSE(Review("1"));
  EXPECT_EQ(host.Text(5, 72, 3), "Cat") << Screen();
  // Rows 6 to 16 hold the first 11 lines; the rest are checked through trans.fil after F10.
  for (int i = 0; i < 11; ++i) {
    const testing::MonthLine& want = testing::kMonthLines[i];
    SCOPED_TRACE(want.description);
    // Code, blank, "r" and the rule's number, padded to the column's width: RE set by rule 2 reads
    // "RE r2   ".
    EXPECT_EQ(host.Text(6 + i, 72, 8),
              testing::Padded(std::string(want.code) + " r" + std::to_string(want.rule), 8));
  }
  EXPECT_EQ(host.Text(20, 1, 44), "Rule 2 sets RE: memo regex \"^RENT (\\w+)\" -> ");
  // An empty message row: no complaint about the rules.
  EXPECT_EQ(host.Text(23, 3, 24), "                        ");
  // The line no rule fits has no category; F10 applies what the rules set.
  EXPECT_TRUE(Review("1<End><F10>x"));
  EXPECT_EQ(host.Text(8, 14, 26), "Applied: 0 matched, 14 new");
  for (size_t i = 0; i < std::size(testing::kMonthLines); ++i) {
    // The books began empty, so record i is line i of the statement.
    EXPECT_EQ(CategoryOf(i), testing::kMonthLines[i].code) << i;
  }
}

TEST_F(ReviewRulesTest, ASuggestionIsOnlyShownUntilF5OrF6TakesIt) {
  // The books used FO twice and HS once for the corner store, HS for the
  // bakery; the new place is new.
  const std::vector<std::string> books = {
      TransactionBytes("100126", "00000", "CORNER STORE 0012", "000001500", 'C', '1', "FO", ' ',
                       'Y'),
      TransactionBytes("100526", "00000", "CORNER STORE 0040", "000001600", 'C', '1', "FO", ' ',
                       'Y'),
      TransactionBytes("101026", "00000", "CORNER STORE 0041", "000001700", 'C', '1', "HS", ' ',
                       'Y'),
      TransactionBytes("101226", "00000", "BAKERY 77", "000000500", 'C', '1', "HS", ' ', 'Y')};
  WriteFile("stmt.qif",
            "!Type:Bank\n"
            "D12/02/26\nT-17.00\nPCORNER STORE 0031\n^\n"
            "D12/03/26\nT-6.00\nPBAKERY 12\n^\n"
            "D12/04/26\nT-3.00\nPNEW PLACE\n^\n");
  WriteTransactions(books);
  EXPECT_FALSE(Review("1<Down>"));
  // The store numbers differ, yet the payees count as the same: FO was used twice and HS once, so
  // FO is suggested. The question mark sets a suggestion apart from a category that is set.
  EXPECT_EQ(host.Text(6, 72, 8), "FO?     ") << Screen();
  EXPECT_EQ(host.Text(7, 72, 8), "HS?     ");
  EXPECT_EQ(host.Text(8, 72, 8), "        ");
  // Drawn apart from the rest of its row, selected or not.
  EXPECT_NE(host.Attr(6, 72), host.Attr(6, 53));
  EXPECT_NE(host.Attr(7, 72), host.Attr(7, 53));
  EXPECT_NE(host.Text(20, 1, 79).find("HS? suggested: F5 takes it"), std::string::npos);

  // Keys to play and the categories then expected in the three appended records, two blanks
  // meaning none. In the fourth case the bakery keeps the typed FO although F6 would have
  // suggested HS.
  struct Case {
    const char* keys;
    const char* codes[3];
  } cases[] = {
      {"1<F10>x", {"  ", "  ", "  "}},                      // never without the key
      {"1<F5><F10>x", {"FO", "  ", "  "}},                  // this line's
      {"1<F6><F10>x", {"FO", "HS", "  "}},                  // all of them
      {"1<Down>CFO<Enter><F6><F10>x", {"FO", "FO", "  "}},  // the user's own wins
      {"1<Down><Down><F5><F10>x", {"  ", "  ", "  "}},      // none on a new payee
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WriteTransactions(books);
    // Every case imports the same statement, so the log must go along with the restored books, or
    // a case would start with the last one's import on record.
    std::remove("import.log");
    EXPECT_TRUE(Review(c.keys)) << Screen();
    // The appended records follow the four already in the books, at indexes 4 to 6.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(CategoryOf(books.size() + i), c.codes[i]) << i;
  }
}

TEST_F(ReviewRulesTest, F7WritesARuleFromALineAndMatchesTheOtherLinesAgain) {
  WriteFile("stmt.qif",
            "!Type:Bank\n"
            "D12/02/26\nT-17.00\nPCORNER STORE 0031\n^\n"
            "D12/09/26\nT-21.00\nPCORNER STORE 0077\n^\n"
            "D12/10/26\nT-2.00\nPKIOSK\n^\n");
  // No earlier rule fits: the rule goes at the end of rules.txt.
  const std::string kiosk = "payee contains \"kiosk\" -> HS\n";
  WriteFile("rules.txt", kiosk);
  EXPECT_FALSE(Review("1CFO<Enter><F7>"));
  // The proposed rule drops the store number, so it also fits CORNER STORE 0077 on the next line.
  EXPECT_EQ(host.Text(20, 1, 34), "payee begins \"CORNER STORE\" -> FO ") << Screen();
  EXPECT_FALSE(Review("1CFO<Enter><F7><Enter>"));
  EXPECT_EQ(ReadFile("rules.txt"), kiosk + "payee begins \"CORNER STORE\" -> FO\n");
  // A category typed by the user shows no rule number, even though the new rule would fit the line
  // too.
  EXPECT_EQ(host.Text(6, 72, 8), "FO      ") << Screen();  // the user's
  EXPECT_EQ(host.Text(7, 72, 8), "FO r2   ");
  EXPECT_EQ(host.Text(8, 72, 8), "HS r1   ");
  EXPECT_EQ(host.Text(23, 3, 27), "Rule Written, Lines Matched");

  // An earlier rule fits the line first: the screen names it, and Y puts
  // the new rule before it.
  const std::string corner = "payee contains \"corner\" -> HS\n";
  // Rules ignore case: "corner" fits CORNER STORE.
  WriteFile("rules.txt", corner);
  EXPECT_FALSE(Review("1CFO<Enter><F7><Enter>"));
  EXPECT_EQ(host.Text(19, 1, 58), "Rule 1 fits this line first: payee contains \"corner\" -> HS")
      << Screen();
  EXPECT_EQ(host.Text(23, 3, 27), "Put It Before Rule 1 (Y/N)?");
  EXPECT_FALSE(Review("1CFO<Enter><F7><Enter>Y"));
  EXPECT_EQ(ReadFile("rules.txt"), "payee begins \"CORNER STORE\" -> FO\n" + corner);
  // The second line was HS by the old rule; with the new one ahead of it, it becomes FO by rule 1.
  EXPECT_EQ(host.Text(7, 72, 8), "FO r1   ") << Screen();
  // The rule is the user's to edit; one that does not read is refused and
  // not written.
  struct Edit {
    // The cursor starts at the end of the rule, so two backspaces remove FO. In the other edit six
    // steps right pass "payee " and six deletes remove "begins". N at the question puts the rule
    // after the existing one.
    const char* keys;
    const char* written;
  } edits[] = {
      {"<BS><BS>HS<Enter>N", "payee begins \"CORNER STORE\" -> HS\n"},
      {"<Home><Right><Right><Right><Right><Right><Right><Del><Del><Del><Del><Del><Del>contains<"
       "Enter>N",
       "payee contains \"CORNER STORE\" -> FO\n"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.keys);
    WriteFile("rules.txt", corner);
    EXPECT_FALSE(Review(std::string("1CFO<Enter><F7>") + e.keys)) << Screen();
    EXPECT_EQ(ReadFile("rules.txt"), corner + e.written);
  }
  WriteFile("rules.txt", corner);
  // Counted just before the run, so beeps from earlier runs do not matter.
  const int beeps = host.Beeps();
  // QQ is not among the categories in tcode.fil, FO and HS.
  EXPECT_FALSE(Review("1CFO<Enter><F7><BS><BS>QQ<Enter>"));
  EXPECT_NE(host.Text(19, 1, 79).find("QQ"), std::string::npos) << Screen();
  EXPECT_EQ(host.Beeps(), beeps + 1);
  EXPECT_EQ(ReadFile("rules.txt"), corner);
  // Escape leaves rules.txt alone.
  WriteFile("rules.txt", corner);
  // Escape is tried at both stops: while the rule is being edited, and at the question of where to
  // put it.
  EXPECT_FALSE(Review("1CFO<Enter><F7><Esc>"));
  EXPECT_FALSE(Review("1CFO<Enter><F7><Enter><Esc>"));
  EXPECT_EQ(ReadFile("rules.txt"), corner);
  EXPECT_EQ(host.Text(7, 72, 8), "HS r1   ");
  // A rules.txt that cannot be read: the rule is not written, and the
  // screen says why.
  std::remove("rules.txt");
  // A directory of that name exists but cannot be read as a file. The old file has to be removed
  // first, or mkdir would fail.
  ASSERT_EQ(::mkdir("rules.txt", 0755), 0);
  EXPECT_FALSE(Review("1CFO<Enter><F7><Enter>"));
  EXPECT_EQ(host.Text(23, 3, 16), "Rule Not Written") << Screen();
  EXPECT_NE(host.Text(20, 1, 79).find("rules.txt"), std::string::npos) << Screen();
}

TEST_F(ReviewRulesTest, AMatchedLineTurnedNewShowsItsRule) {
  WriteTransactions({kPlumber, kRoofer});
  WriteFile("rules.txt", "payee contains \"plumber\" -> HS\n");
  WriteFile("tcode.fil", testing::CategoryBytes("HS", "House"));
  EXPECT_FALSE(Review("1"));
  // The match text runs through the category columns, 72 to 79, which stay blank while the line is
  // a match.
  EXPECT_EQ(host.Text(6, 53, 27), "match 11/01/26 #1234       ") << Screen();
  EXPECT_FALSE(Review("1<Tab>"));
  EXPECT_EQ(host.Text(6, 72, 8), "HS r1   ") << Screen();
  EXPECT_TRUE(Review("1<Tab><F10>x"));
  // Index 2 is the first appended record, after the plumber's and the roofer's.
  EXPECT_EQ(CategoryOf(2), "HS");
}

TEST_F(ReviewRulesTest, ARulesFileWithAnErrorIsSaidAndSetsNothing) {
  WriteFile("stmt.qif", "!Type:Bank\nD12/02/26\nT-17.00\nPCORNER STORE\n^\n");
  // The first rule is sound and fits the payee, but the second names the unknown QQ. One bad line
  // keeps the whole file from being used, so the category stays blank.
  WriteFile("rules.txt", "payee contains \"corner\" -> FO\npayee contains \"store\" -> QQ\n");
  EXPECT_FALSE(Review("1"));
  EXPECT_EQ(host.Text(23, 3, 24), "RULES.TXT Has Errors: F8") << Screen();
  EXPECT_EQ(host.Text(6, 72, 8), "        ");
  EXPECT_FALSE(Review("1<F8>"));
  EXPECT_EQ(host.Text(5, 1, 8), "line 2: ") << Screen();
  EXPECT_EQ(host.Text(24, 41, 13), "ESCape-Return");
  EXPECT_FALSE(Review("1<F8><Down><End><Esc>"));
  EXPECT_EQ(host.Text(1, 75, 3), "I01");
  EXPECT_EQ(host.Text(23, 3, 24), "RULES.TXT Has Errors: F8");
  // Errors in the rules do not stop the import; the line is added without a category.
  EXPECT_TRUE(Review("1<F10>x"));
  EXPECT_EQ(CategoryOf(0), "  ");
}

}  // namespace
}  // namespace norva
