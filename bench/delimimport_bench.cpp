// The delimited position import: 2,000 lines into a 5,000-mark project, and
// half and (nearly) twice as many of both (SSNs end at 9999, so the largest
// project holds 8,000 marks), each timed next to one plain sequential read of
// the same project in the same run. Half the lines match by PID, a quarter by
// designation and a quarter make new marks. Goal: the ratio to the read
// stays flat when lines and marks double (the import reads the project once
// and then costs one record read and one write per line).
//
//   delimimport_bench [folder] [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchproject.h"
#include "benchutil.h"
#include "geodesy/delimimport.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

std::string Pid(int ssn) {
  char text[16];  // room for any int
  std::snprintf(text, sizeof text, "B%05d", ssn);
  return text;
}

void GenerateProject(const fs::path& file, int marks) {
  benchutil::WriteBenchProject(
      file, benchutil::SsnRange(marks), [](DescRecord&) {},
      [](DescRecord& r, const std::string& ssn) {
        r.PID = Pid(std::atoi(ssn.c_str()));
        r.DRCode = "R";
        r.RecCode = "T";
        r.Designation = "BENCH MARK " + ssn;
        r.NewText = std::string(3000, 'X');
      });
}

void GenerateLines(const fs::path& file, int lines, int marks) {
  std::string text = "#PID|DESIGNATION|LAT|LON\r\n";
  for (int i = 0; i < lines; ++i) {
    const int ssn = 1 + (i * 7919) % marks;
    const std::string lat = "38." + std::to_string(100 + i % 800);
    const std::string lon = "77." + std::to_string(100 + i % 800);
    switch (i % 4) {
      case 0:
      case 1: text += Pid(ssn) + "|WHATEVER|" + lat + "|" + lon + "\r\n"; break;
      case 2: text += "|BENCH MARK " + benchutil::SsnText(ssn) + "|" + lat + "|" + lon + "\r\n"; break;
      default: text += "|NEW MARK " + std::to_string(i) + "|" + lat + "|" + lon + "\r\n"; break;
    }
  }
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

struct Run {
  double readSec, importSec;
  bool ok;
};

Run Measure(const fs::path& folder, int marks, int lines, int reps) {
  const fs::path original = folder / "delim_bench_original.des", des = folder / "delim_bench.des",
                 points = folder / "delim_bench.txt";
  GenerateProject(original, marks);
  GenerateLines(points, lines, marks);
  DelimImportSetup setup;
  setup.delimiter = "|";
  setup.columnTypes = {"PID", "Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"};
  setup.hSource = "O";
  setup.hDatum = "83";
  setup.hOrder = "4";
  setup.hTech = "W";
  strDesFileName = des.string();
  ReadAll(original);
  Run run{};
  run.readSec = BestSeconds(reps, [&] { ReadAll(original); });
  run.ok = true;
  run.importSec = BestSeconds(
      reps,
      [&] {
        benchutil::CopyFlushed(original, des);
        std::string error;
        LoadDesFile(des.string(), error);
        ReadAll(des);  // the project is read from the cache, as the baseline is
      },
      [&] {
        const PosImportReport r = ImportDelimitedPositions(points.string(), setup);
        run.ok = run.ok && r.completed && r.added == lines / 4;
      });
  fs::remove(original);
  fs::remove(des);
  fs::remove(points);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  strProgramTitle = "Parvane";
  strSupportPath = PV_BENCH_SUPPORT_DIR;

  struct Size {
    int lines, marks;
  } sizes[] = {{1000, 2500}, {2000, 5000}, {4000, 8000}};
  bool ok = true;
  double first = 0;
  for (const Size& s : sizes) {
    const Run run = Measure(folder, s.marks, s.lines, reps);
    const double ratio = run.importSec / run.readSec;
    if (first == 0) first = ratio;
    std::printf("%5d lines into %5d marks: read %7.1f ms, import %8.1f ms  (%6.1fx the read, "
                "%.2f of the smallest)%s\n",
                s.lines, s.marks, run.readSec * 1e3, run.importSec * 1e3, ratio, ratio / first,
                run.ok ? "" : "  WRONG RESULT");
    ok = ok && run.ok;
  }
  return ok ? 0 : 1;
}
