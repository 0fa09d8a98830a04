#include "tax/worksheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tax/testutil.h"

namespace norva {
namespace {

using testing::Bytes;

TEST(WorksheetTest, StartsAllZero) {
  EXPECT_EQ(Bytes(TaxWorksheet()), std::string(sizeof(TaxWorksheet), '0'));
}

// Each clear sets exactly its range to '0' and leaves every other byte.
TEST(WorksheetTest, ClearsTouchOnlyTheirPart) {
  struct {
    const char* what;
    void (*clear)(TaxWorksheet&);
    size_t from, to;  // file offsets, end excluded
  } cases[] = {
      {"Form 1040", ClearForm1040, 0, 509},
      {"Schedule A", ClearScheduleA, 510, 801},
      {"Schedule B", ClearScheduleB, 802, 1032},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TaxWorksheet w;
    char* bytes = reinterpret_cast<char*>(&w);
    std::fill(bytes, bytes + sizeof w, 'x');
    c.clear(w);
    std::string file(WorksheetFileImage(w), kWorksheetFileBytes);
    EXPECT_EQ(w.taxYear[0], 'x');  // the first year digit is not in the file
    EXPECT_EQ(file.substr(0, c.from), std::string(c.from, 'x'));
    EXPECT_EQ(file.substr(c.from, c.to - c.from), std::string(c.to - c.from, '0'));
    EXPECT_EQ(file.substr(c.to), std::string(kWorksheetFileBytes - c.to, 'x'));
  }
}

}  // namespace
}  // namespace norva
