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
