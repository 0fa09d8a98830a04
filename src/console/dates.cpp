/*
 * Checks mmddyy dates and turns them into sort keys or plain numbers, with the century taken from
 * the pivot. The checks and keys accept any bytes, but CalendarDate does its arithmetic unchecked,
 * so IsCalendarDate must have held first.
 */
#include "console/dates.h"

namespace norva {

namespace {

int TwoDigits(const char* at) { return (at[0] - '0') * 10 + (at[1] - '0'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(const char* bytes, int n) {
  for (int i = 0; i < n; ++i) {
    if (!IsDigit(bytes[i])) return false;
  }
  return true;
}

// A plain char may be signed; without this step a byte such as 81h would spread ones over the
// higher bits of a key.
uint32_t Byte(char c) { return static_cast<unsigned char>(c); }

}  // namespace

bool ParseCenturyPivot(std::string_view text, int* pivot) {
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  *pivot = value;
  return true;
}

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
  // The month is tested first because DaysInMonth uses it as a table index.
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(month, year);
}

int CenturyOf(const char* yy, int pivot) {
  return AllDigits(yy, 2) && TwoDigits(yy) < pivot ? 20 : 19;
}

uint32_t YearKey(const char* yy, int pivot) {
  // "26" under pivot 50 gives 143236h: century 20, then '2' and '6'.
  return static_cast<uint32_t>(CenturyOf(yy, pivot)) << 16 | Byte(yy[0]) << 8 | Byte(yy[1]);
}

uint64_t DateKey(const char* mmddyy, int pivot) {
  uint64_t key = YearKey(mmddyy + 4, pivot);
  // Three bytes of year and four of month and day fit in 64 bits.
  for (int i = 0; i < 4; ++i) key = key << 8 | Byte(mmddyy[i]);
  return key;
}

long CalendarDate(const char* mmddyy, int pivot) {
  const auto two = [mmddyy](int at) { return (mmddyy[at] - '0') * 10 + (mmddyy[at + 1] - '0'); };
  return static_cast<long>(FullYear(two(4), pivot)) * 10000 + two(0) * 100 + two(2);
}

}  // namespace norva
