// UTC seconds and calendar times, both ways (the proleptic Gregorian
// calendar, no leap seconds): for the stamps of norva.lck and the names of
// the dated backups.
#pragma once

#include <cstdint>

namespace norva {

struct CivilTime {
  int year = 1970;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;   // 0-59
  int second = 0;   // 0-59
};

// The calendar time of `seconds` since 1970-01-01 00:00:00 (negative ones
// before it).
CivilTime CivilFromSeconds(int64_t seconds);
// The seconds since 1970-01-01 00:00:00 of `t`, which needs IsCivilTime.
int64_t SecondsFromCivil(const CivilTime& t);
// True when `t` is a real time: year 0-9999, month 1-12, the day within the
// month, hour 0-23, minute and second 0-59.
bool IsCivilTime(const CivilTime& t);

}  // namespace norva
