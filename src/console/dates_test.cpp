#include "console/dates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace norva {
namespace {

TEST(DatesTest, CalendarDatesUnderThePivot) {
  struct Case {
    const char* mmddyy;
    int pivot;
    bool calendar;
  } cases[] = {
      {"123199", 50, true},  {"010100", 50, true},  {"000000", 50, false},
      {"133226", 50, false}, {"022999", 50, false}, {"022900", 50, true},   // 2000 is leap
      {"022900", 0, false},  {"022996", 50, true},  {"043126", 50, false},  // 1900 is not
      {"12 526", 50, false}, {"1231a9", 50, false}, {"063026", 50, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsCalendarDate(c.mmddyy, c.pivot), c.calendar) << c.mmddyy << " pivot " << c.pivot;
  }
}

TEST(DatesTest, KeysOrderByCenturyAndKeepOddDatesInPlace) {
  std::vector<std::string> dates = {"010100", "123199", "063026", "000000", "010197", "133226"};
  std::stable_sort(dates.begin(), dates.end(), [](const std::string& a, const std::string& b) {
    return DateKey(a.c_str(), 50) < DateKey(b.c_str(), 50);
  });
  EXPECT_EQ(dates,
            (std::vector<std::string>{"010197", "123199", "000000", "010100", "063026", "133226"}));
  EXPECT_EQ(FullYear(49, 50), 2049);
  EXPECT_EQ(FullYear(50, 50), 1950);
  EXPECT_EQ(FullYear(0, 0), 1900);
  EXPECT_EQ(FullYear(99, 100), 2099);
}

}  // namespace
}  // namespace norva
