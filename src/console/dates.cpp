#include "console/dates.h"

namespace norva {

namespace {

int TwoDigits(const char* at) { return (at[0] - '0') * 10 + (at[1] - '0'); }

bool AllDigits(const char* bytes, int n) {
  for (int i = 0; i < n; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
  }
  return true;
}

}  // namespace

int DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return 29;
  return kDays[month - 1];
}

bool IsCalendarDate(const char* mmddyy, int pivot) {
  if (!AllDigits(mmddyy, 6)) return false;
  const int month = TwoDigits(mmddyy);
  const int day = TwoDigits(mmddyy + 2);
  const int year = FullYear(TwoDigits(mmddyy + 4), pivot);
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

long DateKey(const char* mmddyy, int pivot) {
  const int yy = TwoDigits(mmddyy + 4);
  // The century decides only for real two-digit years; other bytes keep
  // their place among the 1900s by their byte values.
  const int year = AllDigits(mmddyy + 4, 2) ? FullYear(yy, pivot) : 1900 + yy;
  return static_cast<long>(year) * 10000 + TwoDigits(mmddyy) * 100 + TwoDigits(mmddyy + 2);
}

}  // namespace norva
