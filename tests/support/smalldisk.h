#pragma once
// A disk that is nearly full, for the writers that must notice it: a small
// tmpfs mounted on a fresh folder (root only; `mounted()` says whether it
// could be), filled up to `freeBytes` by a filler file. Unmounted and its
// folder removed when it goes.
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <string>

#include "support/testenv.h"

namespace pvtest {

class SmallDisk {
 public:
  explicit SmallDisk(const std::string& tag, long sizeBytes = 256 * 1024)
      : dir_(MakeTempDir(tag)) {
    const std::string options = "size=" + std::to_string(sizeBytes);
    mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& dir() const { return dir_; }
  // Fills the disk until about `freeBytes` are left.
  void LeaveFree(long freeBytes) {
    struct statvfs st {};
    if (::statvfs(dir_.c_str(), &st) != 0) return;
    const long available = static_cast<long>(st.f_bavail * st.f_frsize);
    if (available > freeBytes)
      WriteBytes(dir_ / "filler.bin", std::string(static_cast<std::size_t>(available - freeBytes), 'x'));
  }

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
};

}  // namespace pvtest
