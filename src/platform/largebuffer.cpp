/*
 * Backs big buffers with large pages to cut page faults while they are filled. Strings keep their
 * own allocation and only get advice, while a LargeRoom owns either an anonymous mapping or a heap
 * block. It grows by filling a second room and moving that in, which frees the old memory.
 */
#include "platform/largebuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this the faults cost little and the advice is not worth a call.
constexpr std::size_t kAdviseFrom = std::size_t{4} << 20;
// From this size on a LargeRoom is taken in whole large pages.
constexpr std::size_t kRoomInLargePagesFrom = std::size_t{256} << 10;

}  // namespace

void AdviseLargePages(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
  if (data == nullptr || size < kAdviseFrom) return;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
  // Start rounds up and end down, keeping the advice inside the caller's range: 5 MB starting at 3
  // MB gives 4 MB to 8 MB.
  const std::uintptr_t first = (start + kLargePage - 1) / kLargePage * kLargePage;
  const std::uintptr_t last = (start + size) / kLargePage * kLargePage;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

void ReserveLarge(std::string& text, std::size_t size) {
  if (size <= text.capacity()) return;
  // A new room: the bytes held are copied into it, which touches only them.
  std::string room;
  room.reserve(size);
  // Skips the bytes the copy below touches at once.
  AdviseLargePages(room.data() + text.size(), room.capacity() - text.size());
  room.assign(text);
  text.swap(room);
}

LargeRoom::LargeRoom(LargeRoom&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      map_(std::exchange(other.map_, nullptr)),
      mapSize_(std::exchange(other.mapSize_, 0)) {}

LargeRoom& LargeRoom::operator=(LargeRoom&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    map_ = std::exchange(other.map_, nullptr);
    mapSize_ = std::exchange(other.mapSize_, 0);
  }
  return *this;
}

LargeRoom::~LargeRoom() { release(); }

void LargeRoom::release() {
  // A set `map_` decides how the memory is given back; an empty room deletes null, which does
  // nothing.
  if (map_)
    ::munmap(map_, mapSize_);
  else
    ::operator delete(data_);
  data_ = nullptr;
  capacity_ = 0;
  map_ = nullptr;
  mapSize_ = 0;
}

void LargeRoom::reserve(std::size_t bytes, std::size_t keep) {
  if (bytes <= capacity_) return;
  // Keeps the copy below inside the old block; an empty room gets 0 and copies nothing.
  if (keep > capacity_) keep = capacity_;
  LargeRoom room;
  if (bytes >= kRoomInLargePagesFrom) {
    // Whole large pages on their boundaries: a mapping one large page
    // longer, trimmed to the boundaries inside it.
    const std::size_t size = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    // The extra 2 MB guarantees an aligned start: 3 MB asked, mapped at 5 MB, spans to 11 MB;
    // trimming leaves 6 MB to 10 MB.
    void* map = ::mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map != MAP_FAILED) {
      const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(map);
      const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
      if (aligned > start) ::munmap(map, aligned - start);
      const std::uintptr_t end = start + size + kLargePage;
      if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
      room.map_ = reinterpret_cast<void*>(aligned);
      room.mapSize_ = size;
      room.data_ = static_cast<char*>(room.map_);
      room.capacity_ = size;
#ifdef MADV_HUGEPAGE
      ::madvise(room.map_, size, MADV_HUGEPAGE);
#endif
    }
  }
  // Reached for small sizes and when mmap fails. If `new` throws, the old room is still untouched.
  if (!room.data_) {
    room.data_ = static_cast<char*>(::operator new(bytes));
    room.capacity_ = bytes;
  }
  if (keep > 0) std::memcpy(room.data_, data_, keep);
  *this = std::move(room);
}
