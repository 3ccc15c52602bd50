#include "platform/largebuffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this the faults cost little and the advice is not worth a call.
constexpr std::size_t kAdviseFrom = std::size_t{4} << 20;

}  // namespace

void AdviseLargePages(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
  if (data == nullptr || size < kAdviseFrom) return;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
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
  AdviseLargePages(room.data() + text.size(), room.capacity() - text.size());
  room.assign(text);
  text.swap(room);
}
