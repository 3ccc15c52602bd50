// A mutation loop for the readers' fuzz entry points, so that they run with
// the project's own compiler (and its sanitizers) without libFuzzer. Each
// entry point is the usual LLVMFuzzerTestOneInput; built with clang and
// -fsanitize=fuzzer instead of this file, the same entry point runs under
// libFuzzer unchanged.
//
//   <program> [-runs=N] [-seed=S] [-max_len=L] seed-file-or-folder...
//
// Every seed (those the entry point makes, see support/fuzzinput.h, too)
// runs once as it stands, then N inputs made from the seeds by a
// few random edits each (bytes flipped, set to a framing byte, inserted,
// erased, repeated, spliced from another seed, the input cut short). The
// same -seed gives the same inputs. Under AddressSanitizer (alone or with
// UndefinedBehaviorSanitizer) the input that stops the run is written to
// "crash-<run>" in the current folder first, to be replayed by naming it as
// the only seed with -runs=0.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/fuzzinput.h"

#if defined(__SANITIZE_ADDRESS__)
#define PV_FUZZ_DEATH_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PV_FUZZ_DEATH_CALLBACK 1
#endif
#endif
#ifdef PV_FUZZ_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

std::string current;  // the input being run
long long currentRun = -1;

#ifdef PV_FUZZ_DEATH_CALLBACK
void SaveCurrent() {
  const std::string name = "crash-" + std::to_string(currentRun);
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(current.data(), 1, current.size(), f);
    std::fclose(f);
    std::fprintf(stderr, "fuzz: the input of run %lld is in %s\n", currentRun, name.c_str());
  }
}
#endif

void Run(const std::string& input, long long run) {
  current = input;
  currentRun = run;
  // A copy of its own, exactly as long as the input, so that a read past its
  // end is caught.
  std::vector<std::uint8_t> bytes(input.begin(), input.end());
  LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

std::string ReadSeed(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that frame or end fields in the readers' formats, and digits and
// signs where numbers are read.
constexpr char kTelling[] = {'@', '\0', '\r', '\n', ' ', '0', '9', '-', '+', '.', ',', '*', '|', '\t',
                             '\x7f', '\xff', 'E', 'e', 'D', 'A', 'B', 'K', 'T'};

class Mutator {
 public:
  Mutator(const std::vector<std::string>& seeds, unsigned seed, std::size_t maxLen)
      : seeds_(seeds), rng_(seed), maxLen_(maxLen) {}

  std::string Next() {
    std::string s = seeds_[Below(seeds_.size())];
    const std::size_t edits = 1 + Below(Below(8) + 1);
    for (std::size_t i = 0; i < edits; ++i) Edit(s);
    if (s.size() > maxLen_) s.resize(maxLen_);
    return s;
  }

 private:
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }
  char AnyByte() { return Below(2) ? kTelling[Below(sizeof kTelling)] : static_cast<char>(Below(256)); }

  void Edit(std::string& s) {
    const std::size_t at = Below(s.size() + 1);
    switch (Below(8)) {
      case 0:  // a bit flipped
        if (!s.empty()) s[Below(s.size())] ^= static_cast<char>(1u << Below(8));
        break;
      case 1:  // a byte replaced
        if (!s.empty()) s[Below(s.size())] = AnyByte();
        break;
      case 2:  // a few bytes inserted
        s.insert(at, 1 + Below(4), AnyByte());
        break;
      case 3:  // a stretch erased
        if (at < s.size()) s.erase(at, 1 + Below(std::min<std::size_t>(s.size() - at, 256)));
        break;
      case 4: {  // a stretch repeated
        if (at >= s.size()) break;
        const std::size_t n = 1 + Below(std::min<std::size_t>(s.size() - at, 512));
        s.insert(at, s.substr(at, n));
        break;
      }
      case 5: {  // a stretch of another seed spliced in
        const std::string& o = seeds_[Below(seeds_.size())];
        if (o.empty()) break;
        const std::size_t from = Below(o.size());
        s.insert(at, o.substr(from, 1 + Below(std::min<std::size_t>(o.size() - from, 512))));
        break;
      }
      case 6:  // cut short
        s.resize(at);
        break;
      case 7: {  // a number's digits changed
        if (s.empty()) break;
        std::size_t p = Below(s.size());
        while (p < s.size() && (s[p] < '0' || s[p] > '9')) ++p;
        for (std::size_t n = Below(6); p < s.size() && n > 0; ++p, --n)
          s[p] = Below(4) ? static_cast<char>('0' + Below(10)) : AnyByte();
        break;
      }
    }
  }

  const std::vector<std::string>& seeds_;
  std::mt19937 rng_;
  std::size_t maxLen_;
};

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long long runs = 10000;
  unsigned seed = 1;
  std::size_t maxLen = 1 << 20;
  std::vector<std::string> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("-runs=", 0) == 0) {
      runs = std::atoll(a.c_str() + 6);
    } else if (a.rfind("-seed=", 0) == 0) {
      seed = static_cast<unsigned>(std::strtoul(a.c_str() + 6, nullptr, 10));
    } else if (a.rfind("-max_len=", 0) == 0) {
      maxLen = static_cast<std::size_t>(std::atoll(a.c_str() + 9));
    } else if (std::filesystem::is_directory(a)) {
      std::vector<std::filesystem::path> files;  // in name order, so that -seed repeats a run
      for (const auto& e : std::filesystem::directory_iterator(a))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) seeds.push_back(ReadSeed(f));
    } else if (std::filesystem::is_regular_file(a)) {
      seeds.push_back(ReadSeed(a));
    } else {
      std::fprintf(stderr, "fuzz: no such seed or option: %s\n", a.c_str());
      return 2;
    }
  }
  if (pvtest::FuzzMadeSeeds)
    for (std::string& s : pvtest::FuzzMadeSeeds()) seeds.push_back(std::move(s));
  if (seeds.empty()) seeds.emplace_back();
#ifdef PV_FUZZ_DEATH_CALLBACK
  __sanitizer_set_death_callback(SaveCurrent);
#endif
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < seeds.size(); ++i) Run(seeds[i], -1 - static_cast<long long>(i));
  Mutator mutator(seeds, seed, maxLen);
  for (long long run = 0; run < runs; ++run) {
    Run(mutator.Next(), run);
    if ((run + 1) % 100000 == 0) {
      const auto s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr, "fuzz: %lld runs, %.0f s\n", run + 1, s);
    }
  }
  const auto s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("fuzz: %zu seeds and %lld mutated inputs run clean in %.1f s (seed %u)\n", seeds.size(), runs, s,
              seed);
  return 0;
}
