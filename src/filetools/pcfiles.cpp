#include "filetools/pcfiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp1252.h"

namespace {

std::string Why(int err, const std::string& path) { return std::string(std::strerror(err)) + ": " + path; }

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string NameRefusal(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return "Bad file name: " + std::string(name.c_str());
  return {};
}

std::string CapitalisedName(const std::string& name) {
  QString text = FromPathBytes(name).toLower();
  if (!text.isEmpty()) text.replace(0, 1, text.left(1).toUpper());
  return ToPathBytes(text);
}

std::string MakeFolder(const std::string& folder, const std::string& name) {
  if (std::string why = NameRefusal(name); !why.empty()) return why;
  const std::string path = JoinPath(folder, name);
  if (::mkdir(path.c_str(), 0777) != 0) return Why(errno, path);
  return {};
}

std::string RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return Why(errno, errno == EEXIST ? to : from);
  // A file system without the no-replace rename: a file gets its new name as
  // a second link first (which fails when the name is taken); a folder is
  // renamed after a look.
  struct stat st {};
  if (::lstat(from.c_str(), &st) != 0) return Why(errno, from);
  if (!S_ISDIR(st.st_mode)) {
    if (::link(from.c_str(), to.c_str()) != 0) return Why(errno, errno == EEXIST ? to : from);
    if (::unlink(from.c_str()) != 0) {
      const int err = errno;
      ::unlink(to.c_str());
      return Why(err, from);
    }
    return {};
  }
  if (::lstat(to.c_str(), &st) == 0) return Why(EEXIST, to);
  if (::rename(from.c_str(), to.c_str()) != 0) return Why(errno, from);
  return {};
}

std::int64_t FileSizeOf(const std::string& path, std::string& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = Why(errno, path);
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    error = Why(EISDIR, path);
    return -1;
  }
  return st.st_size;
}
