// The file tools on large files, each next to the plain file work it cannot
// avoid, in the same run:
//  - DOS to Unix of a 50 MB D-file (NUL record ends, CR LF inside the text)
//    against one flushed copy of that file;
//  - the problem-character scan of a 100 MB text against one sequential
//    read of it plus one flushed copy of the report it writes.
// Goals: each within 2x of its plain file work.
//
//   lineconvert_bench [folder] [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchutil.h"
#include "dfilecheck/lineconvert.h"
#include "dfilecheck/probchars.h"
#include "platform/fileops.h"

namespace fs = std::filesystem;

namespace {

// `size` bytes of D-file-like records: fixed fields, CR LF text and a NUL
// at each record's end.
std::string DFileBytes(std::size_t size) {
  const std::string record = "@0001 BENCH MARK DESCRIPTION RECORD WITH FIXED FIELDS 20260110" +
                             std::string(200, ' ') + "TTHE MARK IS 3 M NORTH.\r\nSECOND LINE.\r\n" +
                             std::string("\0\n", 2);
  std::string out;
  out.reserve(size + record.size());
  while (out.size() < size) out += record;
  out.resize(size);
  return out;
}

// `size` bytes of DOS text with a tab, a tilde and a degree sign on one line
// in 1,000 (the report of a text riddled with them is written and flushed
// too, and grows with them).
std::string TextBytes(std::size_t size) {
  std::string out;
  out.reserve(size + 100);
  for (long line = 0; out.size() < size; ++line) {
    out += "LINE " + std::to_string(line) + " OF THE BENCH TEXT, PLAIN LETTERS AND DIGITS 0123456789";
    if (line % 1000 == 0) out += "\t~\xB0";
    out += "\r\n";
  }
  out.resize(size);
  return out;
}

void Write(const fs::path& p, const std::string& bytes) {
  std::FILE* f = std::fopen(p.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const fs::path master = folder / "lc_bench_master.dsc", dsc = folder / "lc_bench.dsc",
                 copy = folder / "lc_bench_copy.dsc", text = folder / "lc_bench.txt",
                 report = folder / "lc_bench-rpt.txt";
  bool ok = true;

  Write(master, DFileBytes(50u << 20));
  const double copySec = benchutil::BestSeconds(
      reps, [&] { fs::remove(copy); }, [&] { ok = ok && CopyToNewFile(master, copy).empty(); });
  const double convertSec = benchutil::BestSeconds(
      reps, [&] { fs::copy_file(master, dsc, fs::copy_options::overwrite_existing); },
      [&] {
        std::string err;
        DosToUnix(dsc.string(), err, [](long long) {});
        ok = ok && err.empty();
      });
  ok = ok && fs::file_size(dsc) < fs::file_size(master);
  fs::remove(master);
  fs::remove(copy);
  fs::remove(dsc);

  Write(text, TextBytes(100u << 20));
  benchutil::ReadAll(text);
  const double readSec = benchutil::BestSeconds(reps, [&] { benchutil::ReadAll(text); });
  const double scanSec = benchutil::BestSeconds(reps, [&] {
    ok = ok && FindProblemCharacters(text.string(), report.string(), [](long long) {}).empty();
  });
  const fs::path reportCopy = folder / "lc_bench-rpt-copy.txt";
  const double reportSec = benchutil::BestSeconds(reps, [&] { benchutil::CopyFlushed(report, reportCopy); });
  fs::remove(text);
  fs::remove(report);
  fs::remove(reportCopy);
  const bool convertMet = convertSec <= 2 * copySec, scanMet = scanSec <= 2 * (readSec + reportSec);

  std::printf("flushed copy of a 50 MB D-file : %8.1f ms\n", copySec * 1e3);
  std::printf("DOS to Unix of that D-file     : %8.1f ms  (%.2fx the copy; goal <= 2x: %s)\n", convertSec * 1e3,
              convertSec / copySec, convertMet ? "met" : "NOT met");
  std::printf("sequential read of 100 MB text : %8.1f ms\n", readSec * 1e3);
  std::printf("flushed copy of its report     : %8.1f ms\n", reportSec * 1e3);
  std::printf("problem-character scan of it   : %8.1f ms  (%.2fx the read + report copy; goal <= 2x: %s)%s\n",
              scanSec * 1e3, scanSec / (readSec + reportSec), scanMet ? "met" : "NOT met",
              ok ? "" : "  WRONG RESULT");
  return ok ? 0 : 1;
}
