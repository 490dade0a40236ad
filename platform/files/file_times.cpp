/*
 * Converts between host timespecs and FILETIMEs, which count 100-nanosecond ticks since 1601,
 * splitting the 64-bit count into two DWORDs. SystemTimeToFileTime builds the tick count from a
 * day count and validated clock fields, and CompareFileTime orders two such counts. LastWriteTime
 * and SetLastWriteTime map a Windows path through HostPath and use these conversions, never
 * following a symbolic link.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include "files_internal.h"
#include "platform/files.h"

namespace ov::files {

namespace {
constexpr ULONGLONG kTicksPerSecond = 10'000'000ULL;

ULONGLONG Ticks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}
}  // namespace

FILETIME FileTimeOf(const struct timespec& when) {
  const long long seconds = static_cast<long long>(when.tv_sec) + kEpochDifference;
  // Times before 1601 collapse to the zero FILETIME.
  if (seconds < 0) return FILETIME{};
  // Dividing tv_nsec by 100 truncates the part below one tick. For example, tv_sec 0 with tv_nsec
  // 250 gives kEpochDifference × 10'000'000 + 2 ticks.
  return FromTicks(static_cast<ULONGLONG>(seconds) * kTicksPerSecond + static_cast<ULONGLONG>(when.tv_nsec / 100));
}

struct timespec TimespecOf(const FILETIME& time) {
  const ULONGLONG ticks = Ticks(time);
  struct timespec result {};
  result.tv_sec = static_cast<time_t>(static_cast<long long>(ticks / kTicksPerSecond) - kEpochDifference);
  // The remaining ticks times 100 give nanoseconds, always below one second.
  result.tv_nsec = static_cast<long>((ticks % kTicksPerSecond) * 100);
  return result;
}

}  // namespace ov::files

namespace {

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Months must be 1 to 12. Callers check the month first, since kDays is indexed from it.
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1601-01-01 to the date (a proleptic Gregorian calendar).
long long DaysSince1601(unsigned year, unsigned month, unsigned day) {
  // Counting years from March puts the leap day at the end of each year. For example, 1601-03-01
  // gives y 1601, era 4, yoe 1, mp 0 and doy 0, so doe is 365 and the result is 584388 + 365 −
  // 584694 = 59. That is January's 31 days plus February's 28.
  const long long y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
  const long long era = y / 400;
  const long long yoe = y - era * 400;
  const long long mp = (static_cast<long long>(month) + 9) % 12;
  const long long doy = (153 * mp + 2) / 5 + static_cast<long long>(day) - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long daysSince0000 = era * 146097 + doe;
  // Evaluates to 584694. Tracing 1601-01-01 through this function gives y 1600, mp 10 and doy 306,
  // hence 0.
  constexpr long long k1601 = 1600 / 400 * 146097 + 306;  // 1601-01-01 counted from 0000-03-01
  return daysSince0000 - k1601;
}

}  // namespace

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
  if (!st || !ft) return FALSE;
  // The day is checked against its own month, so February 29 passes only in leap years. wDayOfWeek
  // is not read.
  if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
      st->wMilliseconds > 999) {
    return FALSE;
  }
  const long long days = DaysSince1601(st->wYear, st->wMonth, st->wDay);
  const long long ms = ((days * 24 + st->wHour) * 60 + st->wMinute) * 60000LL + st->wSecond * 1000LL + st->wMilliseconds;
  // Each millisecond is 10'000 ticks.
  const auto ticks = static_cast<ULONGLONG>(ms) * 10'000ULL;
  ft->dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  const auto ta = (static_cast<ULONGLONG>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
  const auto tb = (static_cast<ULONGLONG>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
  return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

namespace ov {

std::optional<FILETIME> LastWriteTime(const std::string& windowsPath) {
  const auto host = HostPath(windowsPath);
  struct stat info {};
  if (!host || lstat(host->c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return std::nullopt;
  return files::FileTimeOf(info.st_mtim);
}

bool SetLastWriteTime(const std::string& windowsPath, const FILETIME& time) {
  const auto host = HostPath(windowsPath);
  if (!host) return false;
  // UTIME_OMIT leaves the access time as it was. AT_SYMLINK_NOFOLLOW sets the time on a link
  // itself rather than on its target.
  const struct timespec times[2] = {{0, UTIME_OMIT}, files::TimespecOf(time)};
  return utimensat(AT_FDCWD, host->c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace ov
