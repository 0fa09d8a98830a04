// A statement imported from the checkbook menu, then a check entered in
// the same visit: the menu opens trans.fil again after the import, so the
// check lands behind the imported records and both stay.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

using testing::ReadFile;
using testing::TransactionBytes;
using testing::WriteFile;

TEST(ImportFlow, AnImportFromTheCheckbookMenuThenACheckEntryKeepsBoth) {
  testing::ScopedTempDir dir;
  WriteFile("bank.fil", testing::BankFileBytes({"First Savings"}));
  WriteFile("stmt.qif", "!Type:Bank\nD12/01/26\nT-12.50\nN101\nPGrocer\n^\n");
  const std::string open = TransactionBytes("112826", "00100", "Plumber", "000003000", 'C', '1');
  WriteFile("trans.fil", open);
  ScriptHost host(
      " CM<Enter><Enter><F10>x"
      "C120526<Enter><Enter>Electric<Enter>40<Enter><Enter><Esc>EE");
  int code = -1;
  EXPECT_TRUE(testing::RunsToEnd([&] { code = RunNorva(host); }));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(
      ReadFile("trans.fil"),
      open + TransactionBytes("120126", "00101", "Grocer", "000001250", 'C', '1', "  ", ' ', 'Y') +
          TransactionBytes("120526", "00001", "Electric", "000004000", 'C', '1', "  "));
  EXPECT_NE(ReadFile("import.log"), "");
}

}  // namespace
}  // namespace norva
