// Change Time Zone over an observation file of 3,000 setups (each a *40*
// record, a running and a correction) whose marks are looked up in a
// 2,000-record project, timed against one plain read of both files in the
// same run. The command indexes the project (taking each mark's place from
// that one reading) and replaces the observation file through the safe
// replacement, which flushes the new file to disk.
// Goal: within 3x of one read of both files. The ratio to that read plus a
// flushed copy of the observation file (the floor of any durable rewrite)
// is shown as well, for information.
//
//   chgtimezone_bench [folder] [repetitions]
// The files are generated in the folder (default: the temporary folder)
// and removed at the end.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "benchproject.h"
#include "benchutil.h"
#include "leveling/build/timefields.h"
#include "leveling/refraction/timezones.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMarks = 2000;
constexpr int kSetups = 3000;

std::string ObsFile() {
  std::string text = "000010*LV*VERTOBS FIELD PARTY ONE\r\n";
  char line[128];
  int seq = 20;
  for (int i = 0; i < kSetups; ++i) {
    const int day = 1 + i % 28, month = 1 + (i / 28) % 12;
    const int from = 1 + (i * 7) % kMarks, to = 1 + (i * 7 + 1) % kMarks;
    std::snprintf(line, sizeof line, "%06d*40*26%02d%02d   12345678%*s 0830\r\n", seq, month, day, 42, "");
    text += line;
    std::snprintf(line, sizeof line, "%06d*41*26%02d%02d%04d%04d 08150945S 1234 1234MT01234  -1.234567\r\n",
                  seq + 10, month, day, from, to);
    text += line;
    std::snprintf(line, sizeof line, "%06d*43*26%02d%02d%04d%04d0815  0.0123  0.0045\r\n", seq + 20, month,
                  day, from, to);
    text += line;
    seq += 30;
  }
  std::snprintf(line, sizeof line, "%06d*LV*\r\n", seq);
  return text + line;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) / "chgtimezone_bench";
  const int reps = argc > 2 ? std::atoi(argv[2]) : 5;
  fs::remove_all(dir);
  fs::create_directories(dir / "support");
  fs::create_directories(dir / "home");
  ::setenv("XDG_DATA_HOME", (dir / "home").c_str(), 1);  // the recycle bin of the runs

  {
    std::ofstream out(dir / "support" / "TimeZones.dat", std::ios::binary);
    std::string md = "RB*;MD MARYLAND";
    md.resize(69, ' ');
    out << "RA*;US UNITED STATES\r\n" << md << "R Q       US\r\n";
  }
  strSupportPath = (dir / "support").string() + "/";
  const fs::path project = dir / "bench.des";
  benchutil::WriteBenchProject(project, benchutil::SsnRange(kMarks), [](DescRecord&) {},
                               [](DescRecord& r, const std::string& ssn) {
                                 benchutil::SetRecoveredBenchMark(r, ssn);
                                 r.Country = "US";
                               });
  const fs::path obs = dir / "LINE1.hgz";
  const fs::path original = dir / "original.hgz";
  { std::ofstream(original, std::ios::binary) << ObsFile(); }

  const double read = benchutil::BestSeconds(reps, [] {}, [&] {
    benchutil::ReadAll(project);
    benchutil::ReadAll(original);
  });
  const double copy = benchutil::BestSeconds(reps, [] {}, [&] { benchutil::CopyFlushed(original, obs); });
  int changed = 0;
  std::string why;
  const double command = benchutil::BestSeconds(
      reps,
      [&] {
        fs::remove(obs);
        fs::copy_file(original, obs);
        fs::remove_all(dir / "home" / "Trash");
        ResetTimeZoneCache();
      },
      [&] {
        const MarkPlaceLookup lookup = ProjectPlaceLookup(project.string());
        why = ChangeTimeZone(obs.string(), lookup, {}, changed);
      });
  std::printf("project: %d records, %ju bytes; observation file: %d setups, %ju bytes\n", kMarks,
              static_cast<std::uintmax_t>(fs::file_size(project)), kSetups,
              static_cast<std::uintmax_t>(fs::file_size(original)));
  std::printf("one read of both files:        %.6f s\n", read);
  std::printf("flushed copy of the .hgz file: %.6f s\n", copy);
  std::printf("Change Time Zone:              %.6f s = %.2fx one read of both files (goal <= 3x: %s)\n",
              command, command / read, command <= 3 * read ? "met" : "NOT met");
  std::printf("  for information: %.2fx the read plus the flushed copy\n", command / (read + copy));
  std::printf("letters changed: %d%s%s\n", changed, why.empty() ? "" : "; failure: ", why.c_str());
  fs::remove_all(dir);
  return why.empty() && changed == 2 * kSetups ? 0 : 1;
}
