#pragma once
// File dates of the FTP window's PC side. Dates are day numbers of the old
// platform (platform/oldtext.h: whole days from 30 Dec 1899 plus the time
// of day as a fraction), always in UTC: a file time is never turned into
// local time.
#include <ctime>
#include <string>

// The calendar fields of a platform time record (day of the week and
// milliseconds are not used).
struct SystemTime {
  int wYear = 0, wMonth = 0, wDay = 0, wHour = 0, wMinute = 0, wSecond = 0;
};

// The date and time of `st`, to the whole second.
double SystemTimeToDate(const SystemTime& st);

// A file time (seconds since 1970 in UTC) as a date, in UTC.
double FileTimeToDate(const struct timespec& ft);

// Opens `path` for reading and reads its creation, last-access and
// last-write dates. False, with the out-parameters untouched, when it cannot
// be opened. The creation (birth) time is only known where the file system
// records it: `createdKnown` (when given) tells, and `created` stays
// untouched when it is not.
bool GetFileDateTimes(const std::string& path, double& created, double& accessed, double& written,
                      bool* createdKnown = nullptr);
