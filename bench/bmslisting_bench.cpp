// Create > Listing of Adj Bms for 9,999 marks, after its two dialogs: the
// adjustment output (.out) read, its adjusted elevations taken, the listing
// laid out and sorted by designation, timed next to one plain sequential
// read of the same .out file in the same run (the file in the page cache).
// Timed: WriteAdjustedBmListing, what the command does after its dialogs.
// The .out holds a short run summary, the adjusted observations (12,000
// runnings with their residuals) and then the "Adjusted Elevations" section
// of 9,999 marks; one designation in fifty is longer than 40 characters.
// Goals: the listing and its safe write (ReplaceFileSafely: flushed, the
// old one to the trash) within 3x of the read plus a flushed copy of a file
// of the listing's size, and linear growth (the time per mark at 9,999 marks
// within 1.3x of that at 2,000, with 2,400 runnings).
//
//   bmslisting_bench [folder] [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"
#include "leveling/products/bmslisting.h"
#include "platform/fileops.h"
#include "platform/lineends.h"
#include "store/pathhelpers.h"

namespace fs = std::filesystem;

using benchutil::BestSeconds;
using benchutil::CopyFlushed;
using benchutil::ReadAll;

namespace {


void GenerateOut(const fs::path& file, int marks, int runnings) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return;
  std::fputs("LEAST-SQUARES ADJUSTMENT OF A LEVEL NETWORK\r\n\r\n", f);
  std::fprintf(f, "  Number of constrained bench marks:     2\r\n");
  std::fprintf(f, "  Number of observations:            %5d\r\n", runnings);
  std::fprintf(f, "  Number of unknowns:                %5d\r\n", marks - 2);
  std::fputs("  Standard deviation of unit weight:  0.98\r\n\r\n", f);
  std::fputs("   Adjusted Observations\r\n\r\n", f);
  std::fputs("  From   To       Observed   Adjusted  Residual  Std Res\r\n", f);
  for (int i = 0; i < runnings; ++i) {
    const int from = 1 + i % marks, to = 1 + (i * 7 + 1) % marks;
    const double dh = ((i * 7919) % 20000 - 10000) / 1000.0;
    const double res = ((i * 31) % 200 - 100) / 100000.0;
    std::fprintf(f, "  %04d   %04d  %9.5f  %9.5f  %8.5f  %7.2f\r\n", from, to, dh, dh + res, res,
                 res * 1000);
  }
  std::fputs("\r\n   Adjusted Elevations\r\n\r\n", f);
  std::fputs("  Station   Elevation   Std Dev\r\n", f);
  for (int ssn = 1; ssn <= marks; ++ssn) {
    // Columns 7-10 the SSN, 16-24 the elevation in metres.
    const double metres = 10 + ((ssn * 7919L) % 2000000) / 1000.0;
    std::fprintf(f, "  ADJ %04d BM  %9.3f   %7.4f\r\n", ssn, metres, (ssn % 50) / 10000.0);
  }
  std::fclose(f);
}

SsnArray<std::string> Designations(int marks) {
  SsnArray<std::string> d;
  for (int ssn = 1; ssn <= marks; ++ssn) {
    // Out of SSN order, with some equal keys.
    char text[80];
    const long k = (ssn * 4099L) % 9973;
    if (ssn % 50 == 0)
      std::snprintf(text, sizeof text, "%c %ld RESET OF A DISK IN THE PARAPET OF THE BRIDGE",
                    static_cast<char>('A' + k % 26), k);
    else
      std::snprintf(text, sizeof text, "%c %ld", static_cast<char>('A' + k % 26), k % 3000);
    d[static_cast<std::size_t>(ssn)] = text;
  }
  return d;
}

struct Timing {
  double perMark = 0;
  bool ok = false, met = false;
};

Timing Measure(const fs::path& work, int marks, int runnings, int reps) {
  const fs::path out = work / "BENCH.out", bms = work / "BENCH.bms", copy = work / "COPY.bms";
  GenerateOut(out, marks, runnings);
  const SsnArray<std::string> designations = Designations(marks);
  ReadAll(out);

  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, [&] { bytes = ReadAll(out); });
  std::string listing, why;
  std::size_t skipped = 0;
  ReplaceFileSafely(bms, "");
  const double listSec = BestSeconds(reps, [&] {
    std::vector<std::string> skippedLines;
    why = WriteAdjustedBmListing(out.string(), bms.string(), "BENCH LINE", "12-12-2026", designations,
                                 skippedLines);
    skipped = skippedLines.size();
  });
  // The stages apart, for where the time goes.
  AdjustedElevations adjusted;
  const double elevSec = BestSeconds(reps, [&] {
    if (std::string e = ReadAdjustedElevationsFile(out.string(), adjusted); !e.empty()) why = e;
  });
  const double layoutSec = BestSeconds(reps, [&] {
    listing = AdjustedBmListing("BENCH LINE", "12-12-2026", adjusted.dblAdjElev, designations);
  });
  const double writeSec = BestSeconds(reps, [&] {
    if (why.empty()) why = ReplaceFileSafely(bms, listing);
  });
  const double copySec = BestSeconds(reps, [&] { CopyFlushed(bms, copy); });

  // 6 header lines, a line for each mark and a continuation line for each
  // long designation.
  const std::size_t lines = SplitLines(listing).size();
  Timing t;
  t.ok = why.empty() && skipped == 0 && lines == static_cast<std::size_t>(6 + marks + marks / 50) &&
         benchutil::ReadText(bms) == listing;
  const double floor = readSec + copySec;
  t.met = listSec <= 3 * floor;
  t.perMark = listSec / marks;

  std::printf(".out: %zu bytes; .bms: %zu bytes, %zu lines\n", bytes, listing.size(), lines);
  std::printf("%-34s: %8.3f ms\n", "sequential read of the .out", readSec * 1e3);
  std::printf("%-34s: %8.3f ms\n", "flushed copy of the .bms", copySec * 1e3);
  std::printf("%-34s: %8.3f ms  (%.2fx the read plus the copy; goal <= 3x: %s)\n", "listing written safely",
              listSec * 1e3, listSec / floor, t.met ? "met" : "NOT met");
  std::printf("  %-32s: %8.3f ms\n", "adjusted elevations read", elevSec * 1e3);
  std::printf("  %-32s: %8.3f ms\n", "laid out and sorted", layoutSec * 1e3);
  std::printf("  %-32s: %8.3f ms  (%.2fx a flushed copy of it)\n", "the .bms replaced safely", writeSec * 1e3,
              writeSec / copySec);
  if (!t.ok) std::printf("RESULT WRONG: %s\n", why.c_str());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  const fs::path work = folder / "bmslisting_bench";
  fs::create_directories(work);
  // The replaced listings go to a trash of the bench's own.
  ::setenv("XDG_DATA_HOME", (work / "data").c_str(), 1);
  const Timing small = Measure(work, 2000, 2400, reps);
  const Timing large = Measure(work, 9999, 12000, reps);
  const double growth = large.perMark / small.perMark;
  std::printf("per mark at 9,999: %.2fx that at 2,000 (goal <= 1.3x: %s)\n", growth,
              growth <= 1.3 ? "met" : "NOT met");
  const bool ok = small.ok && large.ok && small.met && large.met && growth <= 1.3;
  fs::remove_all(work);
  return ok ? 0 : 1;
}
