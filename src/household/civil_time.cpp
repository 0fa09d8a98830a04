/*
 * Converts between UTC seconds and calendar fields by integer arithmetic alone. Both directions
 * count years from March 1 within 400-year eras, so SecondsFromCivil undoes CivilFromSeconds.
 * SecondsFromCivil checks nothing itself; callers with outside values ask IsCivilTime first.
 */
#include "household/civil_time.h"

#include "console/dates.h"

namespace norva {
namespace {

constexpr int64_t kDay = 86400;

// Days since 1970-01-01 of a date, and back, by whole 400-year eras (each
// 146097 days) counted from March 1, so that February's last day ends
// the year.
int64_t DaysFromDate(int64_t year, int month, int day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // Days before the month, with March as 0: April gives (153 * 1 + 2) / 5 = 31. For 2024-02-29 the
  // month index is 11, so 337 + 28 = 365, the last day of a leap year.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

CivilTime CivilFromSeconds(int64_t seconds) {
  int64_t days = seconds / kDay;
  int64_t rest = seconds % kDay;
  // Division truncates toward zero, so a time before 1970 is moved down a day: -1 second becomes
  // day -1 with 86399 left, 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  CivilTime t;
  t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2));
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

int64_t SecondsFromCivil(const CivilTime& t) {
  return DaysFromDate(t.year, t.month, t.day) * kDay + t.hour * 3600 + t.minute * 60 + t.second;
}

bool IsCivilTime(const CivilTime& t) {
  return t.year >= 0 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.month, t.year) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

}  // namespace norva
