#pragma once
// Caches of the support folder's tables, known by the table they were read
// from. A cache that keeps what it read of a table for the rest of the run
// registers, next to its definition, how it forgets it:
//   PV_TABLE_CACHE("Country.dat", ForgetMyCountryLines);
// and a command that replaces a table (WebTools > Update) calls
// SupportTableReplaced with its name once the new table is in place, so
// that the next use reads the new table instead of the one replaced.
// Table names are compared without regard to ASCII case ("contrib.dat" is
// "Contrib.dat"). The forget functions take nothing and must be safe to run
// at any time, also before anything was read; each cache also registers its
// program-wide reset (programstate.h) as before.
#include <string>
#include <vector>

using TableCacheForget = void (*)();

// Adds a cache of `table`; returns true so it can initialise a file-level
// constant.
bool RegisterTableCache(const char* table, TableCacheForget forget);

// Every cache of `table` forgets what it read.
void SupportTableReplaced(const std::string& table);

// The tables the linked caches were read from, one entry per cache.
std::vector<std::string> CachedTableNames();

#define PV_TABLE_CACHE_JOIN2(a, b) a##b
#define PV_TABLE_CACHE_JOIN(a, b) PV_TABLE_CACHE_JOIN2(a, b)
#define PV_TABLE_CACHE(table, fn)                                                      \
  [[maybe_unused]] static const bool PV_TABLE_CACHE_JOIN(pvTableCache_, __LINE__) = \
      RegisterTableCache(table, fn)
