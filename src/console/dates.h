// Two-digit years and calendar dates. The files keep dates as six digits
// mmddyy; everything that orders, compares or shows a full year takes the
// century from one rule kept here: a two-digit year below the pivot is
// 20yy, any other 19yy. The pivot is a run setting (Norva::centuryPivot,
// `--century-pivot YY`), 50 unless the user says otherwise.
#pragma once

namespace norva {

inline constexpr int kDefaultCenturyPivot = 50;

// The full year of a two-digit year `yy` (0..99) under `pivot` (0..100):
// below the pivot 20yy, otherwise 19yy.
constexpr int FullYear(int yy, int pivot) { return yy < pivot ? 2000 + yy : 1900 + yy; }

// Days in `month` (1..12) of the four-digit `year`, February 29 in leap
// years of the Gregorian calendar.
int DaysInMonth(int month, int year);

// True when the six bytes at `mmddyy` are digits naming a day of the
// calendar under `pivot`: month 01-12, day 01 up to the month's last.
bool IsCalendarDate(const char* mmddyy, int pivot);

// A key that orders stored mmddyy dates by calendar: yyyymmdd with the
// year from the century rule. Dates that are not calendar dates (000000,
// month 13, a space) keep a place by the same rule on their digits: a
// non-digit counts as its byte value less '0', so the key is defined for
// any six bytes and two equal byte strings have equal keys.
long DateKey(const char* mmddyy, int pivot);

}  // namespace norva
