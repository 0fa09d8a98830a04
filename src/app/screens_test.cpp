// Whole screens against golden text dumps (testdata/screens/NAME.txt), so
// that a layout shifted by a column or a row cannot pass. Each run starts
// the program in an empty folder with a small household's files and plays
// the keys up to the screen; the dump is taken where the keys run out.
//
// To write the dumps afresh after a deliberate change of a screen, run the
// test with NORVA_WRITE_GOLDEN_SCREENS=1 and read the difference in git.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/app.h"
#include "console/testutil.h"
#include "host/script_host.h"
#include "host/spool_printer.h"
#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

struct GoldenScreen {
  const char* name;  // testdata/screens/NAME.txt
  const char* keys;  // from the banner
};

constexpr GoldenScreen kScreens[] = {
    {"main_menu", " "},
    {"checkbook_menu", " C"},
    {"reports_menu", " P"},
    {"reports_menu_printed", " PS"},
    {"printout_viewer", " PSV"},
    {"asset_list", " A"},
    {"tax_estimator", " Fx"},
    {"check_entry", " CC"},
    {"category_window", " CC120526<Enter><Enter>Rent<Enter>12.50<Enter><F1>"},
    {"graphs_menu", " PG"},
};

void WriteHousehold() {
  testing::WriteFile("bank.fil", "First Savings                 ");
  testing::WriteFile("tcode.fil",
                     testing::CategoryBytes("FO", "Food") + testing::CategoryBytes("RE", "Rent"));
  testing::WriteFile("trans.fil", testing::TransactionBytes("120126", "00101", "Landlord",
                                                            "000050000", 'C', '1', "RE"));
}

TEST(ScreensTest, EachScreenMatchesItsGoldenDump) {
  const bool write = std::getenv("NORVA_WRITE_GOLDEN_SCREENS") != nullptr;
  for (const GoldenScreen& screen : kScreens) {
    testing::ScopedTempDir dir;
    WriteHousehold();
    ScriptHost host(screen.keys);
    SpoolPrinter spool(host.Files());
    host.SetPrinter(&spool);
    EXPECT_FALSE(testing::RunsToEnd([&] { RunNorva(host); })) << screen.name;
    const std::string golden = std::string("screens/") + screen.name + ".txt";
    if (write)
      testing::WriteFile(std::string(NORVA_APP_TESTDATA) + "/" + golden, host.ScreenAsUtf8());
    EXPECT_EQ(host.ScreenAsUtf8(), testing::TestDataFile(NORVA_APP_TESTDATA, golden))
        << screen.name;
  }
}

}  // namespace
}  // namespace norva
