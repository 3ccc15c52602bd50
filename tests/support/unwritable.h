#pragma once
// Makes a file or folder unwritable, for the super-user too (who writes
// through permissions: it is made immutable then), and gives it back on
// every way out.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace pvtest {

class Unwritable {
 public:
  Unwritable(const std::filesystem::path& path, std::filesystem::perms perms) : path_(path) {
    std::filesystem::permissions(path_, perms);
    if (geteuid() == 0) Chattr("+i");
  }
  ~Unwritable() {
    if (geteuid() == 0) Chattr("-i");
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  }
  Unwritable(const Unwritable&) = delete;
  Unwritable& operator=(const Unwritable&) = delete;
  // Whether a write into it (a new file in a folder, the file itself) is
  // refused.
  bool Holds() const {
    const bool folder = std::filesystem::is_directory(path_);
    std::FILE* f = std::fopen((folder ? path_ / "probe" : path_).c_str(), folder ? "w" : "r+");
    if (!f) return true;
    std::fclose(f);
    if (folder) std::filesystem::remove(path_ / "probe");
    return false;
  }

 private:
  void Chattr(const char* flag) const {
    std::system(("chattr " + std::string(flag) + " '" + path_.string() + "' 2>/dev/null").c_str());
  }
  std::filesystem::path path_;
};

}  // namespace pvtest
