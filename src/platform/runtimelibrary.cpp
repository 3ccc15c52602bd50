#include "platform/runtimelibrary.h"

#include <QLibrary>
#include <filesystem>

#include "platform/cp1252.h"

std::string ResolveLibraryFunction(const std::string& path, const char* symbol,
                                   LibraryFunction& function) {
  function = nullptr;
  if (path.empty()) return "No library file is named.";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec))
    return "File not found: " + path;
  // The QLibrary object may go: without unload() the library stays loaded.
  QLibrary library(FromPathBytes(path));
  if (!library.load()) return library.errorString().toStdString();
  function = reinterpret_cast<LibraryFunction>(library.resolve(symbol));
  if (!function)
    return std::string("Function not found in the library: ") + symbol + " (" + path + ")";
  return {};
}
