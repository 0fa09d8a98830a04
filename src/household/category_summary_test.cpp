#include "household/category_summary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/digit_string.h"
#include "host/script_host.h"
#include "host/test_support.h"
#include "household/testutil.h"

namespace norva {
namespace {

// The totals of a whole pass are what adding each amount in turn, place by
// place, gives: long runs of plain amounts between amounts with foreign
// bytes (whose place-by-place sum depends on what it is added to), blank
// codes, a code held twice (its first entry counts) and codes of no
// category; asked for part way and at the end.
TEST(CategorySummaryTable, AWholePassGivesWhatAddingEachAmountGives) {
  testing::ScopedTempDir dir;
  const char* codes[] = {"FO", "RE", "FO", "UT"};
  std::string tcode;
  for (const char* code : codes) tcode += testing::CategoryBytes(code, "Category");
  testing::WriteFile(kCategoryFileName, tcode);
  ScriptHost host;
  CategorySummaryTable table;
  const char* failed = nullptr;
  ASSERT_EQ(LoadSummaryCategories(host, table, &failed), SummaryResult::kOk);
  ASSERT_EQ(table.Entries().size(), std::size(codes));

  std::vector<std::string> each(std::size(codes), std::string(kAmountDigits, '0'));
  std::string grand(kAmountDigits, '0');
  const char* counted[] = {"FO", "RE", "UT", "ZZ", "  "};
  const size_t entryOf[] = {0, 1, 3};
  std::mt19937 random(91);
  for (int i = 0; i < 20000; ++i) {
    TransactionRecord r = BlankTransaction();
    for (char& c : r.amount) c = static_cast<char>('0' + random() % 10);
    if (random() % 3 == 0) r.amount[0] = '9';
    if (random() % 500 == 0) r.amount[random() % kAmountDigits] = ' ';
    if (random() % 300 == 0) r.amount[random() % kAmountDigits] = ")I@A"[random() % 4];
    if (random() % 1000 == 0) r.amount[random() % kAmountDigits] = static_cast<char>(random());
    const size_t pick = random() % std::size(counted);
    std::memcpy(r.categoryCode, counted[pick], 2);
    table.Count(r);
    if (pick < std::size(entryOf)) {
      digit_places::Add<kAmountDigits>(r.amount, each[entryOf[pick]].data());
      digit_places::Add<kAmountDigits>(r.amount, grand.data());
    }
    if (i % 4999 == 0 || i == 19999) {
      SCOPED_TRACE("after record " + std::to_string(i));
      for (size_t e = 0; e < std::size(codes); ++e) {
        EXPECT_EQ(std::string(table.Entries()[e].actualTotal, kAmountDigits), each[e]);
      }
      EXPECT_EQ(std::string(table.GrandTotal(), kAmountDigits), grand);
    }
  }
}

}  // namespace
}  // namespace norva
