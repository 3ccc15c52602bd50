#pragma once
// ReplaceFileSafely for content the caller holds outside a std::string (a
// large buffer of its own, see largebuffer.h), or makes piece by piece
// (FileReplacement): the same steps, the same safety, the same messages.
// (Defined with it in fileops.cpp.)
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fileops.h"
#include "platform/largebuffer.h"
#include "platform/writelock.h"

std::string ReplaceFileWithBytes(const std::filesystem::path& target, std::string_view content,
                                 OldVersion old = OldVersion::ToRecycleBin);

// A new version of `target` made piece by piece: the pieces go through a
// buffer of fixed size straight into a scratch file beside the target (no
// room for the whole file), which finish() flushes and puts in place as
// ReplaceFileWithBytes does: the same steps, the same safety, the same
// messages. A replacement dropped before finish() removes its scratch file
// and leaves the target as it was.
class FileReplacement {
 public:
  explicit FileReplacement(std::filesystem::path target, OldVersion old = OldVersion::ToRecycleBin);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void append(std::string_view bytes) {
    if (bytes.size() <= kBuffer - held_) {
      if (!bytes.empty()) std::memcpy(buffer_.data() + held_, bytes.data(), bytes.size());
      held_ += bytes.size();
    } else {
      appendLarge(bytes);
    }
  }
  // "" once the new version is in place, else the failure (the target then
  // as it was).
  std::string finish();

 private:
  static constexpr std::size_t kBuffer = std::size_t{1} << 20;
  void appendLarge(std::string_view bytes);
  void writeOut(const char* data, std::size_t size);

  std::filesystem::path target_, scratch_;
  OldVersion old_;
  // In whole large pages: a fresh buffer of small pages cost a fault per
  // page on every replacement.
  LargeRoom buffer_;
  std::size_t held_ = 0, written_ = 0;
  int fd_ = -1;
  std::string why_;  // the first failure
  bool done_ = false;
  FileWriteLock lock_;  // the target's, from the scratch file's making to the end
};
