/*
 * Checks, joins and re-cases local names, and passes folder making, renaming and size queries to
 * the platform calls. When one of those calls fails, the text handed back is the reason followed
 * by the path concerned.
 */
#include "filetools/pcfiles.h"

#include <cerrno>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/disk.h"
#include "platform/filecalls.h"
#include "platform/writedoor.h"

namespace {

std::string Why(int err, const std::string& path) { return std::string(std::strerror(err)) + ": " + path; }

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string NameRefusal(const std::string& name) {
  // c_str() ends the message at an embedded NUL, so "a", NUL, "b" is reported as "a".
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return "Bad file name: " + std::string(name.c_str());
  return {};
}

std::string CapitalisedName(const std::string& name) {
  QString text = FromPathBytes(name).toLower();
  // Upper-casing can lengthen the text ("ß" gives "SS"), so the first character is replaced as a
  // string.
  if (!text.isEmpty()) text.replace(0, 1, text.left(1).toUpper());
  return ToPathBytes(text);
}

std::string MakeFolder(const std::string& folder, const std::string& name) {
  // Checked before joining, since a name such as "../x" would lead out of `folder`.
  if (std::string why = NameRefusal(name); !why.empty()) return why;
  const std::string path = JoinPath(folder, name);
  if (std::string why = disk::MakeFolder(path); !why.empty()) return why + ": " + path;
  return {};
}

std::string RenameWithoutReplacing(const std::string& from, const std::string& to) {
  // Through the door: under the lock of the file (of every file inside a
  // folder), so no file another program is writing is renamed mid-write.
  const std::string why = RenameThroughDoor(from, to);
  if (why.empty()) return {};
  // A name already taken concerns the target, so `to` is reported; any other reason is reported
  // with `from`.
  return why + ": " + (why == fileio::ErrorText(EEXIST) ? to : from);
}

// `error` is written on failure only, and an empty file gives 0, so test the result for -1.
std::int64_t FileSizeOf(const std::string& path, std::string& error) {
  const disk::Info info = disk::InfoOf(path);
  if (!info.exists) {
    error = Why(info.error, path);
    return -1;
  }
  if (info.isFolder) {
    error = Why(EISDIR, path);
    return -1;
  }
  return info.size;
}
