/*
 * Turns the nanosecond file times read from disk into day-number dates: each is split into
 * seconds, broken into UTC calendar fields, then joined as a day plus a fraction.
 */
#include "filetools/modtime.h"

#include <ctime>

#include "platform/disk.h"
#include "platform/oldtext.h"

double SystemTimeToDate(const SystemTime& st) {
  // 18:00:00 is 64800 of 86400 seconds, so it adds 0.75 to the day.
  return DateSerial(st.wYear, st.wMonth, st.wDay) +
         (st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond) / 86400.0;
}

double FileTimeToDate(const struct timespec& ft) {
  std::tm utc{};
  const std::time_t seconds = ft.tv_sec;
  gmtime_r(&seconds, &utc);
  SystemTime st;
  // tm_year counts from 1900 and tm_mon from 0: 124 and 2 mean March 2024.
  st.wYear = utc.tm_year + 1900;
  st.wMonth = utc.tm_mon + 1;
  st.wDay = utc.tm_mday;
  st.wHour = utc.tm_hour;
  st.wMinute = utc.tm_min;
  st.wSecond = utc.tm_sec;
  return SystemTimeToDate(st);
}

bool GetFileDateTimes(const std::string& path, double& created, double& accessed, double& written,
                      bool* createdKnown) {
  disk::Times t;
  if (!disk::TimesOf(path, t)) return false;
  // 1500000000 ns splits into 1 s and 500000000 ns; FileTimeToDate uses the seconds alone.
  auto spec = [](std::int64_t ns) {
    struct timespec ts{};
    ts.tv_sec = static_cast<std::time_t>(ns / 1000000000);
    ts.tv_nsec = static_cast<long>(ns % 1000000000);
    return ts;
  };
  const bool birth = t.birthKnown;
  if (birth) created = FileTimeToDate(spec(t.birthNs));
  accessed = FileTimeToDate(spec(t.accessedNs));
  written = FileTimeToDate(spec(t.modifiedNs));
  if (createdKnown) *createdKnown = birth;
  return true;
}
