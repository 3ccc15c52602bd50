/*
 * Pairs each registered table name with its forget function in one shared list, which a replaced
 * table's name is matched against.
 */
#include "platform/tablecaches.h"

#include <utility>

#include "platform/disk.h"

namespace {

std::vector<std::pair<std::string, TableCacheForget>>& Registry() {
  // Built on first use, so registrations from file-level constants work in whatever order the
  // files initialise.
  static std::vector<std::pair<std::string, TableCacheForget>> caches;
  return caches;
}

}  // namespace

bool RegisterTableCache(const char* table, TableCacheForget forget) {
  Registry().emplace_back(table, forget);
  return true;
}

void SupportTableReplaced(const std::string& table) {
  for (const auto& [name, forget] : Registry())
    if (disk::SameName(name, table)) forget();
}

std::vector<std::string> CachedTableNames() {
  std::vector<std::string> names;
  for (const auto& entry : Registry()) names.push_back(entry.first);
  return names;
}
