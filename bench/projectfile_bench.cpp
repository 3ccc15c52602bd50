// Opening a full project (9,999 marks, about 128 MB): LoadDesFile's length
// check and indexing, timed next to one plain sequential read of the same
// file in the same run. Goal: opening within 2x of the plain read.
//
//   projectfile_bench [folder] [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "benchproject.h"
#include "benchutil.h"
#include "store/descrecord.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

void Generate(const fs::path& file) {
  std::vector<int> ssns = benchutil::SsnRange(9999);
  std::shuffle(ssns.begin(), ssns.end(), std::mt19937(7));
  benchutil::WriteBenchProject(
      file, ssns, [](DescRecord& h) { h.History = "/srv/photos"; },
      [](DescRecord& r, const std::string& ssn) {
        r.PID = "BM" + ssn;
        r.Designation = "BENCH MARK " + ssn;
        r.HSource = "G";
        r.Latitude = "394512.12345";
        r.Longitude = "0771234.12345";
        r.NewText = std::string(3000, 'X');
      });
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  fs::path file = folder / "projectfile_bench.des";
  Generate(file);
  strDesFileName = file.string();
  ReadAll(file);  // both timings below run with the file in the page cache

  std::size_t bytes = 0;
  double readSec = BestSeconds(reps, [&] { bytes = ReadAll(file); });
  std::string err;
  double openSec = BestSeconds(reps, [&] { LoadDesFile(file.string(), err); });
  bool ok = err.empty() && intLowSSN == 1 && intHighSSN == 9999 && intSSNIndex[9999] != 0;

  std::printf("file: %zu bytes, 10000 records\n", bytes);
  std::printf("sequential read : %8.1f ms\n", readSec * 1e3);
  std::printf("open and index  : %8.1f ms  (%.2fx the read; goal <= 2x)%s\n", openSec * 1e3,
              openSec / readSec, ok ? "" : "  INDEX WRONG");
  fs::remove(file);
  return ok ? 0 : 1;
}
