/*
 * Runs the whole program on scripted keys in a temporary folder and looks at the screen where the
 * script stops. The leading space in each script passes the banner; the keys after it go to the
 * conflict screen or, without copies, to the main menu. Run makes a new host each time while the
 * files stay, so successive runs act like successive starts of the program on the same books.
 */
#include "app/conflict_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;

class ConflictScreenTest : public ::testing::Test {
 protected:
  // False when the keys run out while the program still waits for one, which is what these tests
  // expect; the host is kept so its last screen can be examined.
  bool Run(const char* keys) {
    host_ = std::make_unique<ScriptHost>(keys);
    return testing::RunsToEnd([&] { RunNorva(*host_); });
  }
  bool Shows(const std::string& text) const {
    return host_->ScreenAsUtf8().find(text) != std::string::npos;
  }

  testing::ScopedTempDir dir_;
  std::unique_ptr<ScriptHost> host_;
  const std::string rent_ = TransactionBytes("120190", "00101", "Rent", "000050000", 'C', '1');
  const std::string food_ = TransactionBytes("120290", "00102", "Food", "000002500", 'C', '1');
};

// Copies by three sync tools are listed after the banner, before the main
// menu, with what trans.fil lacks; M appends exactly that, lists it, and
// renames the copy, after which the screen no longer comes.
TEST_F(ConflictScreenTest, ListsTheCopiesAndMergesOnM) {
  WriteFile("bank.fil", "Bank");
  WriteFile("trans.fil", rent_);
  const std::string copy = "trans (laptop's conflicted copy 1990-12-05).fil";
  WriteFile(copy, rent_ + food_);
  // Copies of other files are only listed, so their content does not matter.
  WriteFile("tcode.sync-conflict-19901205-101010-ABCDEFG.fil", "x");
  WriteFile("cknr (conflicted copy 1990-12-05 101010).fil", "y");
  EXPECT_FALSE(Run(" "));
  EXPECT_EQ(host_->Text(1, 75, 3), "L01") << host_->ScreenAsUtf8();
  EXPECT_TRUE(Shows(copy));
  EXPECT_TRUE(Shows("1 record trans.fil lacks"));
  EXPECT_TRUE(Shows("tcode.sync-conflict-19901205-101010-ABCDEFG.fil"));
  EXPECT_TRUE(Shows("cknr (conflicted copy 1990-12-05 101010).fil"));
  // Two 64-byte records in the copy against one in trans.fil.
  EXPECT_TRUE(Shows("copy  128 bytes"));
  EXPECT_TRUE(Shows("trans.fil  64 bytes"));

  // The first run pressed no M and changed nothing, so this one starts from the same files.
  EXPECT_FALSE(Run(" m"));
  EXPECT_EQ(host_->Text(1, 75, 3), "L02");
  EXPECT_TRUE(Shows("12/02/90 00102 Food                                25.00 C bank 1"))
      << host_->ScreenAsUtf8();
  EXPECT_TRUE(Shows("1 record appended; the copy now ends in .merged."));
  EXPECT_EQ(ReadFile("trans.fil"), rent_ + food_);
  EXPECT_TRUE(FileExists(copy + ".merged"));

  // The other copies stay until the user renames them; Enter goes on.
  EXPECT_FALSE(Run(" <Enter>"));
  // The two other copies bring the screen up again, so Enter is needed to reach the menu.
  EXPECT_EQ(host_->Text(5, 23, 22), "C - Maintain Checkbook");
  EXPECT_EQ(ReadFile("trans.fil"), rent_ + food_);
}

TEST_F(ConflictScreenTest, F1ShowsItsHelpAndOtherKeysAreRefused) {
  WriteFile("bank.fil", "Bank");
  // No copy of trans.fil is present, so M finds nothing to merge.
  WriteFile("norva.sync-conflict-19901205-101010.cfg", "x");
  EXPECT_FALSE(Run(" x"));
  EXPECT_EQ(host_->Text(23, 3, 16), "Invalid Response");
  EXPECT_FALSE(Run(" <F1>"));
  EXPECT_TRUE(Shows("sets the other's aside")) << host_->ScreenAsUtf8();
  EXPECT_FALSE(Run(" m"));
  EXPECT_EQ(host_->Text(23, 3, 29), "No copy of trans.fil to merge");
}

TEST_F(ConflictScreenTest, NoCopiesNoScreen) {
  WriteFile("bank.fil", "Bank");
  // The .merged ending alone keeps a file off the list, so the space leads straight to the main
  // menu.
  WriteFile("trans.fil (1).fil.merged", "x");
  EXPECT_FALSE(Run(" "));
  EXPECT_EQ(host_->Text(5, 23, 22), "C - Maintain Checkbook");
}

}  // namespace
}  // namespace norva
