#pragma once
// The fuzz entry points' input as bytes to hand to a reader (an empty input
// may come with no pointer at all).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pvtest {

inline std::string FuzzBytes(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// Seeds an entry point makes itself where no fixture file fits (a project
// file, say), run besides those named on the command line. Optional: the
// mutation loop uses it when the entry point defines it.
__attribute__((weak)) std::vector<std::string> FuzzMadeSeeds();

}  // namespace pvtest
