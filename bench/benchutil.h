#pragma once
// Timing helpers shared by the benchmark programs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <string>

#include <unistd.h>

namespace benchutil {

// A positive angle in degrees as a record packs it: DDMMSS.sssss (latitude,
// degreeDigits 2) or DDDMMSS.sssss (longitude, 3).
inline std::string PackedDegrees(double degrees, int degreeDigits) {
  const double total = degrees < 0 ? -degrees * 3600 : degrees * 3600;
  const int d = static_cast<int>(total / 3600);
  const int m = static_cast<int>((total - d * 3600) / 60);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d%02d%08.5f", degreeDigits, d, m, total - d * 3600 - m * 60);
  return buf;
}

// One plain sequential read of the whole file in 1 MB blocks: the baseline
// the file-scanning commands are measured against.
inline std::size_t ReadAll(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return 0;
  std::vector<char> buf(1 << 20);
  std::size_t total = 0, got;
  while ((got = std::fread(buf.data(), 1, buf.size(), f)) > 0) total += got;
  std::fclose(f);
  return total;
}

// Best wall time in seconds of `reps` runs of f, each after prepare().
template <class Prepare, class F>
double BestSeconds(int reps, Prepare&& prepare, F&& f) {
  using Clock = std::chrono::steady_clock;
  double best = 1e30;
  for (int i = 0; i < reps; ++i) {
    prepare();
    auto t0 = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// A copy of the file flushed to disk: what any durable rewrite of it costs.
inline void CopyFlushed(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::remove(to);
  std::filesystem::copy_file(from, to);
  if (std::FILE* f = std::fopen(to.c_str(), "rb")) {
    ::fsync(fileno(f));
    std::fclose(f);
  }
}

// Puts a generated file on disk, so that a command timed after it does not
// pay for the generator's writes when it flushes its own.
inline void FlushToDisk(const std::filesystem::path& file) {
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    ::fsync(fileno(f));
    std::fclose(f);
  }
}

template <class F>
double BestSeconds(int reps, F&& f) {
  return BestSeconds(reps, [] {}, f);
}

// A private home "<stem>-<pid>" in the temporary folder for a benchmark
// that opens windows: the data and settings folders pointed into it, the
// offscreen platform unless another is set. The caller removes it at the end.
inline std::filesystem::path MakeWindowBenchHome(const std::string& stem) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / (stem + "-" + std::to_string(getpid()));
  fs::create_directories(home / "data");
  fs::create_directories(home / "config");
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return home;
}

}  // namespace benchutil

namespace benchutil {

// The whole file as text ("" when it cannot be read).
inline std::string ReadText(const std::filesystem::path& file) {
  std::string text;
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    char buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
  }
  return text;
}

}  // namespace benchutil
