#pragma once
// A file a command must not write, in one of the ways it can be so, made
// for a test and given back on every way out:
//   "write bits off"  mode 0444 and nothing else (read-only for every user,
//                     the super-user too, though the system lets root write)
//   "immutable"       chattr +i, mode left as it was (root only)
//   "folder"          an empty folder where the file should be
// `Made()` says whether this machine could make it; `Unchanged()` whether
// the file (or folder) is still as it was made.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/testenv.h"

namespace pvtest {

class LockedTarget {
 public:
  LockedTarget(const std::filesystem::path& path, const std::string& kind, const std::string& bytes)
      : path_(path), kind_(kind), bytes_(bytes) {
    if (kind_ == "folder") {
      std::filesystem::create_directories(path_);
      made_ = true;
      return;
    }
    WriteBytes(path_, bytes_);
    if (kind_ == "write bits off") {
      made_ = ::chmod(path_.c_str(), 0444) == 0;
    } else if (kind_ == "immutable") {
      Chattr("+i");
      std::FILE* f = std::fopen(path_.c_str(), "r+");
      made_ = f == nullptr;
      if (f) std::fclose(f);
    }
  }
  ~LockedTarget() { Release(); }
  LockedTarget(const LockedTarget&) = delete;
  LockedTarget& operator=(const LockedTarget&) = delete;

  bool Made() const { return made_; }
  // Writable again (what the test checks afterwards needs no lock).
  void Release() {
    if (kind_ == "immutable") Chattr("-i");
    if (kind_ == "write bits off") ::chmod(path_.c_str(), 0644);
  }
  bool Unchanged() const {
    std::error_code ec;
    if (kind_ == "folder") return std::filesystem::is_directory(path_, ec) && std::filesystem::is_empty(path_, ec);
    return std::filesystem::is_regular_file(path_, ec) && ReadBytes(path_) == bytes_;
  }

 private:
  void Chattr(const char* flag) const {
    if (geteuid() == 0)
      std::system(("chattr " + std::string(flag) + " '" + path_.string() + "' 2>/dev/null").c_str());
  }
  std::filesystem::path path_;
  std::string kind_, bytes_;
  bool made_ = false;
};

}  // namespace pvtest
