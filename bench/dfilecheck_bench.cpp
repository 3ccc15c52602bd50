// The D-file check of a 1,000-mark and a 9,999-mark D-file, each timed next
// to one plain read of the same file in the same run.
// Goals: the 9,999 marks checked within 150 ms; the time per mark at 9,999
// within 1.3 times that at 1,000.
//
//   dfilecheck_bench [folder] [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "benchutil.h"
#include "dfilecheck/checkstate.h"
#include "dfilecheck/dfilecheck.h"
#include "exchange/dfilewriter.h"
#include "platform/oldtext.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/lookups.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

// A D-file of `marks` recoveries with text and position.
bool Generate(const fs::path& file, int marks) {
  // The header and each mark start from ClearRecord, and then just the fields this D-file needs
  // are filled.
  DescRecord header;
  ClearRecord(header);
  std::string text(1300, ' ');
  text.replace(34, 3, "GPS");
  text.replace(138, 1, "A");
  text.replace(139, 13, "BENCH PROJECT");
  text.replace(419, 1, "B");
  text.replace(49, 12, "A1FQZV   QZV");
  header.NewText = text;
  // Mark s stands at 30 degrees + s seconds north, 77 degrees west.
  const double north = 30 + marks / 3600.0 + 1 / 3600.0;
  // The northern limit lies one second beyond the last mark's whole seconds, so the fraction
  // .12345 still fits inside. For 9999 marks the last latitude is 32 46 39.12345 and the limit 32
  // 46 40. The common longitude, 77 12 34.12345, falls between 77 and 77.5.
  std::string dsc = BuildDFileProjectRecords(
      header, "20260101", FormatDFileExtent(30, 77, north, 77.5, "N", "W"));
  char ssn[12], lat[24];
  for (int s = 1; s <= marks; ++s) {
    DescRecord r;
    ClearRecord(r);
    // Four digits are enough up to 9999, the larger of the two sizes; the PID, designation and
    // stamping are all built from this number and so differ from mark to mark.
    std::snprintf(ssn, sizeof ssn, "%04d", s);
    r.SSN = ssn;
    r.PID = std::string("BM") + ssn;
    r.DRCode = "R";
    r.Condition = "G";
    r.Designation = std::string("BENCH MARK ") + ssn;
    r.Stamping = std::string("BENCH ") + ssn + " 1985";
    r.Country = "US";
    r.State = "MD";
    r.County = "ANNE ARUNDEL";
    r.SurfCat = "D";
    r.SurfType = "DD";
    r.SurfSetCode = "30";
    r.SetPhrase = "SET IN ROCK";
    r.LogoAgency = "QZV";
    r.SetAgency = "QZV";
    r.RecAgency = "QZV";
    r.RecCOP = "ABC";
    r.RecCode = "N";
    r.DateRecovered = "20260110";
    r.LatHemi = "N";
    // Splits s into degrees, minutes and seconds behind the leading 3: s = 9999 gives 2, 46 and
    // 39, so 324639.12345. The degrees stay at two digits as long as s is below 36000.
    std::snprintf(lat, sizeof lat, "3%d%02d%02d.12345", s / 3600, s / 60 % 60, s % 60);
    r.Latitude = lat;
    r.LonHemi = "W";
    r.Longitude = "0771234.12345";
    r.HSource = "A";
    r.HDatum = "83";
    r.NewText = std::string(3000, 'X');
    std::string error;
    // Mark s is passed with s + 1, so the first mark gets 2.
    dsc += BuildDFileMark(r, s + 1, 5, error);
    if (!error.empty()) return false;
  }
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(dsc.data(), 1, dsc.size(), f) == dsc.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // too, since buffered data may fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const char* support = std::getenv("PV_SUPPORT_DIR");
  strSupportPath = support && *support ? std::string(support) + "/" : PV_BENCH_SUPPORT_DIR;
  ResetLookupCaches();
  InstallPrompts(std::make_shared<ScriptedPrompts>());
  blnInHouse = false;
  dtmFirstObs = Today();

  bool ok = true;
  // Index 0 holds the 1,000-mark run and index 1 the 9,999-mark run; the growth figure at the end
  // relies on that order.
  double ratios[2] = {0, 0}, seconds[2] = {0, 0};
  const int sizes[2] = {1000, 9999};
  for (int i = 0; i < 2; ++i) {
    const fs::path dsc = folder / ("dfilecheck_bench_" + std::to_string(sizes[i]) + ".dsc");
    const fs::path err = folder / ("dfilecheck_bench_" + std::to_string(sizes[i]) + ".err");
    // Generate stands before ok, so the file is written even when the previous size has failed.
    ok = Generate(dsc, sizes[i]) && ok;
    // Reads the file once untimed, so that the timed reads and checks all start with it likely in
    // the cache.
    benchutil::ReadAll(dsc);
    std::size_t bytes = 0;
    const double readSec = benchutil::BestSeconds(reps, [&] { bytes = benchutil::ReadAll(dsc); });
    int16_t count = 0;
    const double checkSec = benchutil::BestSeconds(reps, [&] {
      // Set back before each check, so the count compared below comes from the last repetition
      // alone.
      count = 0;
      const DFileCheckRun r = CheckDFileAt(dsc.string(), err.string(), count);
      ok = ok && r.errorText.empty();
    });
    // A check that stopped early would look fast, so the count has to reach the full number of
    // marks.
    ok = ok && count == sizes[i];
    ratios[i] = checkSec / readSec;
    seconds[i] = checkSec;
    std::printf("%5d marks, %9zu bytes: read %8.2f ms, check %8.2f ms (%.1fx the read; %d errors, %d warnings)\n",
                sizes[i], bytes, readSec * 1e3, checkSec * 1e3, ratios[i], lngErrorCount, lngWarningCount);
    // The generated marks are clean: show what the check found instead.
    if (lngErrorCount || lngWarningCount) {
      ok = false;
      // The report is cut at 2,000 characters, and it has to be read before the file is removed
      // below.
      std::printf("%.2000s\n", benchutil::ReadText(err).c_str());
    }
    fs::remove(dsc);
    fs::remove(err);
  }
  std::printf("ratio 9,999 / 1,000 marks: %.2f%s\n", ratios[1] / ratios[0], ok ? "" : "  WRONG RESULT");
  // Time per mark at the large size over that at the small one. If 1,000 marks take 10 ms and
  // 9,999 take 120 ms, this is 0.012 / 0.010 = 1.2, within the goal.
  const double growth = (seconds[1] / sizes[1]) / (seconds[0] / sizes[0]);
  const bool fast = seconds[1] <= 0.150, linear = growth <= 1.3;
  std::printf("goal: 9,999 marks within 150 ms (%.1f ms): %s\n", seconds[1] * 1e3, fast ? "met" : "NOT met");
  std::printf("goal: per mark at 9,999 within 1.3 times that at 1,000 (%.2f): %s\n", growth,
              linear ? "met" : "NOT met");
  // The ratio to the plain read is printed for information and has no part in the exit code.
  return ok && fast && linear ? 0 : 1;
}
