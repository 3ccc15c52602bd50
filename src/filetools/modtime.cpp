#include "filetools/modtime.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/oldtext.h"

double SystemTimeToDate(const SystemTime& st) {
  return DateSerial(st.wYear, st.wMonth, st.wDay) +
         (st.wHour * 3600.0 + st.wMinute * 60.0 + st.wSecond) / 86400.0;
}

double FileTimeToDate(const struct timespec& ft) {
  std::tm utc{};
  const std::time_t seconds = ft.tv_sec;
  gmtime_r(&seconds, &utc);
  SystemTime st;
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct statx sx {};
  const bool ok = ::statx(fd, "", AT_EMPTY_PATH, STATX_ATIME | STATX_MTIME | STATX_BTIME, &sx) == 0;
  ::close(fd);
  if (!ok) return false;
  const bool birth = (sx.stx_mask & STATX_BTIME) != 0;
  if (birth) created = FileTimeToDate({sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec});
  accessed = FileTimeToDate({sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec});
  written = FileTimeToDate({sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec});
  if (createdKnown) *createdKnown = birth;
  return true;
}
