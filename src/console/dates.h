// Two-digit years and calendar dates. The files keep dates as six digits
// mmddyy; everything that orders, compares or shows a full year takes the
// century from one rule kept here: a two-digit year below the pivot is
// 20yy, any other 19yy. The pivot is a run setting (Norva::centuryPivot,
// `--century-pivot YY`), 50 unless the user says otherwise.
#pragma once

#include <cstdint>
#include <string_view>

namespace norva {

inline constexpr int kDefaultCenturyPivot = 50;

// The full year of a two-digit year `yy` (0..99) under `pivot` (0..100):
// below the pivot 20yy, otherwise 19yy.
constexpr int FullYear(int yy, int pivot) { return yy < pivot ? 2000 + yy : 1900 + yy; }

// The pivot as the command lines give it: one or two digits, 0 to 99.
// False, `pivot` untouched, for anything else; the command lines then say
// kCenturyPivotRule followed by the text in quotes.
bool ParseCenturyPivot(std::string_view text, int* pivot);
inline constexpr std::string_view kCenturyPivotRule =
    "the century pivot is a two-digit year, 00 to 99, not ";

// Days in `month` (1..12) of the four-digit `year`, February 29 in leap
// years of the Gregorian calendar.
int DaysInMonth(int month, int year);

// True when the six bytes at `mmddyy` are digits naming a day of the
// calendar under `pivot`: month 01-12, day 01 up to the month's last.
bool IsCalendarDate(const char* mmddyy, int pivot);

// The century of the two year bytes at `yy` (any bytes): 20 when both are
// digits below `pivot`, else 19, so that a year that is no number stays
// among the 1900s.
int CenturyOf(const char* yy, int pivot);

// Keys that order stored years and dates by calendar; compare them, never
// read them. A year decides by CenturyOf first, then by its two bytes
// unsigned, so that within one century the order is exactly that of the
// bytes: 000000 comes before 010100 and 133226 after 123126 (month 13),
// and equal bytes give equal keys.
uint32_t YearKey(const char* yy, int pivot);
// The same for a date mmddyy (six bytes): the year as YearKey, then the
// bytes of month and day.
uint64_t DateKey(const char* mmddyy, int pivot);

// A calendar date mmddyy (IsCalendarDate) as the number yyyymmdd, its
// year by the pivot; for dates that are reckoned with, such as days apart.
long CalendarDate(const char* mmddyy, int pivot);

}  // namespace norva
