#include "checkbook/recurring.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/testutil.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::Padded;
using testing::ReadFile;
using testing::WriteFile;

using testing::Recurring;
const auto Placeholder = testing::RecurringPlaceholder;

class RecurringTest : public testing::FreshRunFixture {
 protected:
  bool Run(const std::string& keys) { return RunFresh(keys, RunRecurringChecks); }
  std::string Message() const { return host_->Text(23, 3, 30); }
};

TEST_F(RecurringTest, NewFileHoldsThePlaceholderAndTheListShowsIt) {
  EXPECT_TRUE(Run("<Esc>"));
  EXPECT_EQ(ReadFile("recur.fil"), Placeholder());
  WriteFile("recur.fil",
            Placeholder() + Recurring("Power Co", "000004500", "UT", "120189", "00077"));
  EXPECT_FALSE(Run(""));
  EXPECT_EQ(host_->Text(1, 25, 20), "RECURRING CHECK FILE");
  // The placeholder's blank amount formats as its point alone.
  EXPECT_EQ(host_->Text(4, 5, 72), Padded("Dummy Record", 55) + "       .         ");
  EXPECT_EQ(host_->Text(5, 5, 65),
            "Power Co                       120189       00077           45.00");
  EXPECT_EQ(host_->Text(22, 42, 35), "ESC - Done-Return To Prior Menu (E)");
}

// Add: every field in turn; the date needs 5 or 6 digits (Enter alone
// too is refused), the check number keeps its five lowest whole digits.
TEST_F(RecurringTest, AddStoresEveryField) {
  WriteFile("recur.fil", Placeholder());
  const std::string keys =
      "APower Co<Enter>Box 9<Enter><Enter><Enter>Bill<Enter>45<Enter>UT<Enter>";
  EXPECT_FALSE(Run(keys + "123<Enter>"));
  EXPECT_EQ(Message(), Padded("Date must be 5 or 6 digits", 30));
  EXPECT_EQ(host_->Beeps(), 1);
  EXPECT_FALSE(Run(keys + "<Enter>"));
  EXPECT_EQ(Message(), Padded("Date must be 5 or 6 digits", 30));
  EXPECT_EQ(host_->Beeps(), 1);
  // The point is no date digit.
  EXPECT_FALSE(Run(keys + "1.2345"));
  EXPECT_EQ(host_->Text(16, 26, 6), "12345 ");
  ASSERT_TRUE(Run(keys + "123<Enter>10190<Enter>12.5<Enter><Esc>"));
  EXPECT_EQ(ReadFile("recur.fil"), Placeholder() + Recurring("Power Co", "000004500", "UT",
                                                             "010190", "00012", "Box 9", "Bill"));
}

// The last date must name a day: 000000, 133226 (month 13) and 022999
// (1999 is no leap year) are told and asked again, the file unchanged;
// 022900 is 29 February 2000. In change, Enter alone keeps a stored date
// that names no day, so that an old record can still be mended.
TEST_F(RecurringTest, LastDateMustNameADay) {
  WriteFile("recur.fil", Placeholder());
  const std::string keys = "APower Co<Enter><Enter><Enter><Enter><Enter>45<Enter>UT<Enter>";
  for (const char* typed : {"000000", "133226", "022999"}) {
    SCOPED_TRACE(typed);
    EXPECT_FALSE(Run(keys + typed + "<Enter>"));
    EXPECT_EQ(Message(), Padded("Not a calendar date (mmddyy)", 30));
    EXPECT_EQ(host_->Beeps(), 1);
    EXPECT_EQ(host_->Text(19, 16, 23), "Enter Date, Press Enter");
    EXPECT_EQ(ReadFile("recur.fil"), Placeholder());
  }
  ASSERT_TRUE(Run(keys + "022900<Enter><Enter><Esc>"));
  const std::string added = Recurring("Power Co", "000004500", "UT", "022900", "00000");
  EXPECT_EQ(ReadFile("recur.fil"), Placeholder() + added);

  const std::string odd = Recurring("Gas Co", "000001000", "UT", "133226", "00007");
  WriteFile("recur.fil", Placeholder() + odd);
  ASSERT_TRUE(Run("<Down>C<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter><Esc>"));
  EXPECT_EQ(host_->Beeps(), 0);
  EXPECT_EQ(ReadFile("recur.fil"), Placeholder() + odd);
}

// The category hint is up while the category is entered, and goes when
// the entry ends by Enter or by Escape.
TEST_F(RecurringTest, CategoryHint) {
  const std::string keys = "APower Co<Enter><Enter><Enter><Enter><Enter>45<Enter>";
  EXPECT_FALSE(Run(keys));
  EXPECT_EQ(host_->Text(22, 16, 31), Padded("Press F1 to see Category Codes", 31));
  EXPECT_FALSE(Run(keys + "UT<Enter>"));
  EXPECT_EQ(host_->Text(22, 16, 31), std::string(31, ' '));
  EXPECT_FALSE(Run(keys + "<Esc>"));
  EXPECT_EQ(host_->Text(22, 16, 31), std::string(31, ' '));
  EXPECT_EQ(host_->Text(19, 16, 28), "Enter Check Amt, Press Enter");
}

// Change keeps the date on Enter alone and writes the record back in place.
TEST_F(RecurringTest, ChangeRewritesInPlace) {
  const std::string power = Recurring("Power Co", "000004500", "UT", "120189", "00077");
  WriteFile("recur.fil", Placeholder() + power);
  EXPECT_FALSE(Run("<Down>C<Enter>"));
  EXPECT_EQ(host_->Text(1, 75, 3), "R03");
  EXPECT_EQ(host_->Text(20, 16, 31), "Press ESCape for previous entry");
  ASSERT_TRUE(
      Run("<Down>C<Enter><Enter><Enter><Enter><Enter>50<Enter><Enter><Enter>"
          "123456<Enter><Esc>"));
  EXPECT_EQ(ReadFile("recur.fil"),
            Placeholder() + Recurring("Power Co", "000005000", "UT", "120189", "23456"));
}

// Forms: four lines and a blank per record, a form feed after every
// twelfth block and none at the end; labels: six lines a record, no form
// feed. Deleted records are skipped.
TEST_F(RecurringTest, FormsAndLabels) {
  std::string file = "\xFF" + Placeholder().substr(1);
  for (int i = 0; i < 13; ++i) {
    file += Recurring("Payee " + std::to_string(i), "000012345", "UT", "010190", "00100");
  }
  WriteFile("recur.fil", file);
  ASSERT_TRUE(Run("P1<Esc><Esc>"));
  const std::string forms = host_->PrintedText();
  constexpr size_t kBlock = 4 * 82 + 2;
  ASSERT_EQ(forms.size(), 13 * kBlock + 1);
  EXPECT_EQ(forms[12 * kBlock], '\x0C');
  std::string first =
      Padded(std::string(10, ' ') + "Payee 0", 43) + "010190   00100   " + "    123.45";
  EXPECT_EQ(forms.substr(0, 82), Padded(first, 80) + "\n\r");
  EXPECT_EQ(forms.substr(4 * 82, 2), "\r\n");

  ASSERT_TRUE(Run("P2<Esc><Esc>"));
  const std::string labels = host_->PrintedText();
  ASSERT_EQ(labels.size(), 13 * (4 * 82 + 4));
  EXPECT_EQ(labels.find('\x0C'), std::string::npos);
  EXPECT_EQ(labels.substr(0, 82), Padded("Payee 0", 80) + "\n\r");
}

// Both listings as printed, from 25 live checks with a deleted one among
// them: the forms over three pages (two full ones of twelve), the labels
// on the roll.
TEST_F(RecurringTest, FormsAndLabelsMatchTheirPages) {
  std::string file;
  for (int i = 0; i < 25; ++i) {
    const std::string n = std::to_string(i);
    file += Recurring("Payee " + n, "0000" + std::to_string(10000 + i * 371), "U" + n.substr(0, 1),
                      "01" + std::to_string(10 + i % 18) + "90", std::to_string(10000 + i),
                      i % 2 ? "Second line " + n : "", "Memo " + n);
    if (i == 4) file += "\xFF" + Placeholder().substr(1);
  }
  WriteFile("recur.fil", file);
  ASSERT_TRUE(Run("P1<Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(),
            testing::TestDataFile(NORVA_CHECKBOOK_TESTDATA, "recurring_forms.prn"));
  ASSERT_TRUE(Run("P2<Esc><Esc>"));
  EXPECT_EQ(host_->PrintedText(),
            testing::TestDataFile(NORVA_CHECKBOOK_TESTDATA, "recurring_labels.prn"));
}

TEST_F(RecurringTest, SortOrdersByTheFirstLineAndDropsDeleted) {
  const std::string b = Recurring("Bravo", "000000100", "", "010190", "00001");
  const std::string a = Recurring("Alpha", "000000200", "", "010190", "00002");
  WriteFile("recur.fil", b + "\xFF" + Placeholder().substr(1) + a);
  ASSERT_TRUE(Run("S<Esc>"));
  EXPECT_EQ(ReadFile("recur.fil"), a + b);
  EXPECT_EQ(ReadFile("recur.bak"), b + "\xFF" + Placeholder().substr(1) + a);
}

}  // namespace
}  // namespace norva
