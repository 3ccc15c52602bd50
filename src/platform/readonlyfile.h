#pragma once
// Reading files: the one retrying block reader and the one read-only mapped
// file of both programs. (Files that a command changes go through
// filecalls.h and fileops.h; reading needs no fault seam.)
//
//  - ReadBlock / ReadBlockAt fill the whole buffer unless the file ends
//    first: an interrupted call (EINTR) and a short read are simply
//    continued, so a caller sees fewer bytes only at the end of the file.
//  - ReadOnlyFile holds a file's bytes for a scan: mapped read-only, or read
//    whole into memory where mapping is not possible (an empty file, a pipe,
//    a file system without mapping).
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace fileio {

// Reads up to `size` bytes from the descriptor's position (ReadBlockAt: from
// `offset`, the position unchanged). Returns the number read (less than
// `size` only at the end of the file, 0 there), or -1 with errno set.
ssize_t ReadBlock(int fd, void* data, std::size_t size);
ssize_t ReadBlockAt(int fd, void* data, std::size_t size, off_t offset);

}  // namespace fileio

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile();

  // Maps the file, or reads it whole when it cannot be mapped. "" on
  // success, else the description of the failure from `describe(errno)`.
  std::string open(const std::string& path, std::string (*describe)(int err));
  std::string_view bytes() const;
  // The bytes as a text of the caller's: moved out when they were read
  // whole, copied when mapped (bytes() is then empty).
  std::string take();

 private:
  void* map_ = nullptr;
  std::size_t size_ = 0;
  std::string copy_;
};
