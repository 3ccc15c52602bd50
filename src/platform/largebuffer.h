#pragma once
// Room for a whole file in memory. Every fresh 4 KB page of memory costs a
// fault the first time it is touched, and on some machines (virtual ones
// above all) a file's worth of such faults costs many times the reading of
// the file itself. Large buffers are therefore asked of the system in large
// pages (advice only: where the system has none, nothing changes).
#include <cstddef>
#include <string>

// Gives `text` room for at least `size` bytes (its content unchanged) and,
// for a large room, advises large pages for it before it is first touched.
void ReserveLarge(std::string& text, std::size_t size);

// The same advice for memory of the caller's own (the whole large pages
// inside [data, data + size)).
void AdviseLargePages(void* data, std::size_t size);

// Room of its own for a buffer a command fills once and then drops (a
// table's rows, an output file's bytes): from a few hundred KB on it is
// taken in whole large pages on their boundaries, so that none of it is
// faulted in small pages; a smaller room comes from the ordinary heap. The
// bytes are not initialised. Throws std::bad_alloc when there is no memory.
class LargeRoom {
 public:
  LargeRoom() = default;
  explicit LargeRoom(std::size_t bytes) { reserve(bytes); }
  LargeRoom(const LargeRoom&) = delete;
  LargeRoom& operator=(const LargeRoom&) = delete;
  LargeRoom(LargeRoom&& other) noexcept;
  LargeRoom& operator=(LargeRoom&& other) noexcept;
  ~LargeRoom();

  char* data() const { return data_; }
  std::size_t capacity() const { return capacity_; }
  // Room for at least `bytes`, the first `keep` bytes held kept.
  void reserve(std::size_t bytes, std::size_t keep = 0);

 private:
  void release();
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
  void* map_ = nullptr;  // the mapping when taken in large pages
  std::size_t mapSize_ = 0;
};
