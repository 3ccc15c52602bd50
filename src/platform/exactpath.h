#pragma once
// A path that is used as it stands: no part of it is looked up again.
//
// A name that enters a command from the user, a setting or a file is found
// once, in any letter case (disk::Find); from then on the command holds the
// file by the name it found. Should that file be moved or removed in the
// middle of the command (sent to the recycle bin, renamed, deleted by
// someone else), another lookup would find another file whose name differs
// only in case ("JOB.DES" for a "job.des" gone to the bin) and the next step
// would act on it. So a command wraps the found name in disk::Exact, and the
// door's functions that take one act on that name only: a name that is gone
// is gone ("No such file or directory"), never another spelling.
//
// A file's own side files (its undo and journal files, its scratch files,
// the copy kept beside it) are named from its found name, and are Exact too:
// ".JOB.DES.undo" belongs to "JOB.DES", never to "job.des".
#include <filesystem>
#include <string>
#include <utility>

namespace disk {

class Exact {
 public:
  explicit Exact(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// A hidden side file of `file`, in its folder: "." + its name + `suffix`
// (".JOB.DES.undo" for "JOB.DES" and ".undo").
inline Exact SideFileOf(const Exact& file, const std::string& suffix) {
  return Exact(file.path().parent_path() / ("." + file.path().filename().string() + suffix));
}

}  // namespace disk
