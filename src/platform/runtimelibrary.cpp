#include "platform/runtimelibrary.h"

#include <QLibrary>

#include "platform/cp1252.h"
#include "platform/disk.h"

std::string ResolveLibraryFunction(const std::string& path, const char* symbol,
                                   LibraryFunction& function) {
  function = nullptr;
  if (path.empty()) return "No library file is named.";
  // The setting names the file in any letter case: it is found once, and
  // loaded by the name found.
  const std::string found = disk::Find(path);
  if (!disk::IsFile(disk::Exact(found))) return "File not found: " + path;
  // The QLibrary object may go: without unload() the library stays loaded.
  // A name with a folder part is loaded as it stands (no search path).
  QLibrary library(FromPathBytes(found));
  if (!library.load()) return library.errorString().toStdString();
  function = reinterpret_cast<LibraryFunction>(library.resolve(symbol));
  if (!function)
    return std::string("Function not found in the library: ") + symbol + " (" + path + ")";
  return {};
}
