/*
 * Pins the century rule through the functions that use it: which dates exist, how stored dates
 * sort, which texts set a pivot and what number a date becomes. Many cases sit right at the pivot
 * or hold bytes that are not digits.
 */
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
  // A space sorts before the digits and a code page 437 letter after them,
  // as their bytes do; a year that is no number stays in the 1900s.
  // (\201 is the byte 81h.)
  std::vector<std::string> dates = {"010100", "123199", "063026",    "000000", "010197",
                                    "133226", "12 526", "01\201199", "1231 9"};
  std::stable_sort(dates.begin(), dates.end(), [](const std::string& a, const std::string& b) {
    return DateKey(a.c_str(), 50) < DateKey(b.c_str(), 50);
  });
  // The year's bytes decide before month and day: "1231 9" leads because its year begins with a
  // space, and "01\201199" precedes "123199" on its first byte, before the 81h counts.
  EXPECT_EQ(dates, (std::vector<std::string>{"1231 9", "010197", "01\201199", "123199", "000000",
                                             "010100", "063026", "12 526", "133226"}));
  EXPECT_LT(YearKey("99", 50), YearKey("00", 50));
  EXPECT_LT(YearKey("00", 0), YearKey("99", 0));
  EXPECT_EQ(YearKey("26", 50), YearKey("26", 27));
  // A year equal to the pivot is not below it: 26 is 1926 under pivot 26 and 2026 under 27.
  EXPECT_LT(YearKey("26", 26), YearKey("26", 27));
  EXPECT_EQ(FullYear(49, 50), 2049);
  EXPECT_EQ(FullYear(50, 50), 1950);
  // Pivot 0 puts all years in the 1900s, pivot 100 all in the 2000s.
  EXPECT_EQ(FullYear(0, 0), 1900);
  EXPECT_EQ(FullYear(99, 100), 2099);
}

TEST(DatesTest, PivotAsTheCommandLinesGiveIt) {
  struct Case {
    const char* text;
    bool ok;
    int pivot;
  } cases[] = {{"50", true, 50}, {"0", true, 0},    {"00", true, 0},
               {"99", true, 99}, {"100", false, 7}, {"-1", false, 7},
               {"", false, 7},   {"5a", false, 7},  {" 5", false, 7}};
  for (const Case& c : cases) {
    // No accepted text gives 7, so a 7 afterwards proves the pivot was left alone, even for "5a",
    // where a digit was read before the refusal.
    int pivot = 7;
    EXPECT_EQ(ParseCenturyPivot(c.text, &pivot), c.ok) << c.text;
    EXPECT_EQ(pivot, c.pivot) << c.text;
  }
}

TEST(DatesTest, CalendarDatesAsNumbers) {
  EXPECT_EQ(CalendarDate("123199", 50), 19991231);
  EXPECT_EQ(CalendarDate("010100", 50), 20000101);
  EXPECT_EQ(CalendarDate("063026", 20), 19260630);  // the pivot moves the century
}

}  // namespace
}  // namespace norva
