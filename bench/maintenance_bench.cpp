// The byte scans of project maintenance on a full project (9,999 marks,
// about 128 MB), each timed next to one plain sequential read of the same
// file in the same run:
//  - NUL blanking of a clean file (read only) and of a file with a NUL in
//    every record (every block rewritten);
//  - repair of a whole file (every record kept, nothing to rewrite) and of a
//    file whose third record lost a byte (the project rewritten through the
//    safe replacement, which flushes the new file to disk); for the latter a
//    plain copy of the file with the same flush is shown as the floor of any
//    durable rewrite.
// Goal: each within 3x of the plain read (the damaged repair: within 3x of
// the read plus the flushed copy).
//
//   maintenance_bench [folder] [repetitions]
// The project is generated in the folder (default: the temporary folder) at
// run time and removed at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "benchproject.h"
#include "benchutil.h"
#include "store/descrecord.h"
#include "store/maintenance.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchutil::BestSeconds;
using benchutil::CopyFlushed;
using benchutil::ReadAll;

namespace {

constexpr int kMarks = 9999;

void Generate(const fs::path& file) {
  benchutil::WriteBenchProject(file, benchutil::SsnRange(kMarks), [](DescRecord&) {},
                               [](DescRecord& r, const std::string& ssn) {
                                 r.Designation = "BENCH MARK " + ssn;
                                 r.Latitude = "394512.12345";
                                 r.Longitude = "0771234.12345";
                                 r.NewText = std::string(3000, 'X');
                               });
}

// One NUL in the LaplaceCorr field of every record.
void SprinkleNuls(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "r+b");
  if (!f) return;
  for (long i = 0; i <= kMarks; ++i) {
    std::fseek(f, i * static_cast<long>(kDescRecordLength) + 442, SEEK_SET);
    std::fputc('\0', f);
  }
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  fs::path file = folder / "maintenance_bench.des";
  Generate(file);
  strDesFileName = file.string();
  ReadAll(file);  // every timing below runs with the file in the page cache

  auto nothing = [] {};
  std::size_t bytes = 0;
  double readSec = BestSeconds(reps, nothing, [&] { bytes = ReadAll(file); });

  bool ok = true;
  std::string err;
  int32_t count = 0;
  double cleanSec = BestSeconds(reps, nothing, [&] {
    count = 0;
    BlankNulsInDesFile(count, err);
  });
  ok = ok && err.empty() && count == 0;

  double nulSec = BestSeconds(reps, [&] { SprinkleNuls(file); ReadAll(file); }, [&] {
    count = 0;
    BlankNulsInDesFile(count, err);
  });
  ok = ok && err.empty() && count == kMarks + 1;

  std::string kept;
  double repairSec = BestSeconds(reps, [&] { kept.clear(); }, [&] { RepairDesFile(count, kept, err); });
  ok = ok && err.empty() && count == kMarks + 1 && fs::file_size(file) == bytes;

  // The damaged copy: the third record one byte short.
  fs::path damaged = folder / "maintenance_bench_damaged.des";
  fs::path copy = folder / "maintenance_bench_copy.des";
  {
    std::string all(bytes, '\0');
    std::FILE* f = std::fopen(file.c_str(), "rb");
    std::size_t got = f ? std::fread(all.data(), 1, all.size(), f) : 0;
    if (f) std::fclose(f);
    all.resize(got);
    all.erase(2 * kDescRecordLength + 100, 1);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc).write(all.data(), static_cast<std::streamsize>(all.size()));
  }
  double copySec = BestSeconds(reps, nothing, [&] { CopyFlushed(file, copy); });
  double damagedSec = BestSeconds(reps, [&] {
    fs::remove(file);
    fs::copy_file(damaged, file);
    ReadAll(file);
    kept.clear();
  }, [&] { RepairDesFile(count, kept, err); });
  ok = ok && err.empty() && count == kMarks && fs::file_size(file) == bytes - kDescRecordLength;

  auto line = [&](const char* what, double sec) {
    std::printf("%-28s: %8.1f ms  (%.2fx the read; goal <= 3x)\n", what, sec * 1e3, sec / readSec);
  };
  std::printf("file: %zu bytes, %d records\n", bytes, kMarks + 1);
  std::printf("%-28s: %8.1f ms\n", "sequential read", readSec * 1e3);
  line("blank NULs, clean file", cleanSec);
  line("blank NULs, NUL in each rec", nulSec);
  line("repair, all records whole", repairSec);
  std::printf("%-28s: %8.1f ms\n", "copy flushed to disk", copySec * 1e3);
  std::printf("%-28s: %8.1f ms  (%.2fx the read plus the flushed copy; goal <= 3x)\n",
              "repair, record 3 damaged", damagedSec * 1e3, damagedSec / (readSec + copySec));
  if (!ok) std::printf("RESULT WRONG: %s\n", err.c_str());
  fs::remove(file);
  fs::remove(damaged);
  fs::remove(copy);
  return ok ? 0 : 1;
}
