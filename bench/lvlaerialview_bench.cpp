// Lumbrate's WebTools > Aerial View of 3,000 positioned marks and 5,000
// runnings, timed as a ratio to one read of the observation file by the
// program's reader (ReadTvlObs, which also writes the connection list the
// view draws its lines from). Goal: within 3x of that read.
//
// The view is timed as a user meets it: the list is there from the read
// that opened the file; the document (3,000 point and the line placemarks)
// is composed and written whole. Without a description project the marks
// link to the web; with one, the page of 3,000 datasheets is written too
// (shown for information). A plain sequential read of the file and a
// flushed copy of the document (what writing it durably costs at least) are
// shown beside them.
//
//   lvlaerialview_bench [repetitions]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchproject.h"
#include "benchutil.h"
#include "gpsmap/kmlwriter.h"
#include "leveling/build/obsreader.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/web/aerialview.h"
#include "platform/fileops.h"
#include "store/anglehelpers.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;

namespace {

constexpr int kMarks = 3000;
constexpr int kRunnings = 5000;

// Every mark is run to the next one; the later runnings go back over the
// line, so most pairs are run both ways.
std::string ObservationFile() {
  std::string text = "000010*A *VERTOBS ABC   BENCH AGENCY" + std::string(30, ' ') + "88    20090305\r\n";
  char buf[200];
  int seq = 20;
  std::snprintf(buf, sizeof buf,
                "%06d*10*L12345  1    2026061220260612MM4.0 12VA    ABCQZV                  2B1\r\n", seq);
  text += buf;
  for (int i = 0; i < kRunnings; ++i) {
    const int a = 1 + i % (kMarks - 1);
    const bool back = i >= kMarks - 1;
    std::snprintf(buf, sizeof buf,
                  "%06d*41*260611%04d%04dR08150930C20.022.012  2H 2100 2050       MT0.25000   JQP\r\n",
                  seq += 10, back ? a + 1 : a, back ? a : a + 1);
    text += buf;
  }
  return text;
}

void FillMarks() {
  intLowSSN = 1;
  intHighSSN = kMarks;
  for (int ssn = 1; ssn <= kMarks; ++ssn) {
    const std::size_t i = static_cast<std::size_t>(ssn);
    dblMarkLat[i] = DegToRad(38 + (ssn % 97) / 100.0);
    dblMarkLon[i] = DegToRad(77 + (ssn % 89) / 100.0);
    strMarkPid[i] = "AB" + benchutil::SsnText(ssn);
    strMarkDesig[i] = "BENCH MARK " + benchutil::SsnText(ssn);
    intMarkVOrder[i] = static_cast<int16_t>(ssn % 4);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  pvtest::IsolateHome();
  const fs::path folder = pvtest::MakeTempDir("lvlaerial");
  fs::create_directories(ScratchFolder());
  strSupportPath = PV_BENCH_SUPPORT_DIR;
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);
  const fs::path hgz = folder / "BENCH.hgz";
  pvtest::WriteBytes(hgz, ObservationFile());
  strVertObsFileName = hgz.string();
  strAbsFileName = (folder / "BENCH.abs").string();

  FillMarks();
  strDesFileName.clear();
  const KmlOptions options = MakeKmlOptions("", "", KmlPositionText::AsGiven);
  std::string failure;
  LevelAerialRun run;
  auto read = [&] {
    // The reader counts the runnings on from where the last read left them.
    intRunningCount = 0;
    int error = 0;
    const TvlObsReadResult r = ReadTvlObs(error);
    if (error != 0) failure = "the observation file was not read: " + r.message;
  };
  auto view = [&] {
    run = WriteLevelAerialView(options, {});
    if (!run.error.empty()) failure = run.error;
  };
  // Read and view alternate, so that a busy machine slows both alike; the
  // ratio is the median of the pairs'.
  double readSec = 1e30, webSec = 1e30;
  std::vector<double> ratios;
  for (int i = 0; i < reps; ++i) {
    const double r = BestSeconds(1, read);
    const double v = BestSeconds(1, view);
    readSec = std::min(readSec, r);
    webSec = std::min(webSec, v);
    ratios.push_back(v / r);
  }
  std::sort(ratios.begin(), ratios.end());
  const double ratio = ratios[ratios.size() / 2];
  const double rawSec = BestSeconds(reps, [&] { benchutil::ReadAll(hgz); });
  const std::string doc = benchutil::ReadText(run.kmlPath);
  const double copySec = BestSeconds(reps, [&] { benchutil::CopyFlushed(run.kmlPath, folder / "COPY.kml"); });
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = doc.find("<LineString>", at)) != std::string::npos; ++at) ++lines;

  // The same marks in a description project: the page of datasheets too.
  const fs::path des = folder / "BENCH.des";
  std::vector<int> ssns;
  for (int s = 1; s <= kMarks; ++s) ssns.push_back(s);
  benchutil::WriteRecoveredBenchProject(des, ssns,
                                        [](DescRecord& r, const std::string&) { benchutil::SetBenchPosition(r); });
  strDesFileName = des.string();
  std::string indexError;
  LoadDesFile(strDesFileName, indexError);
  if (!indexError.empty()) failure = indexError;
  const double bothSec = BestSeconds(std::min(reps, 3), view);
  const std::size_t page = benchutil::ReadText(AerialPagePath()).size();

  std::printf("observation file %ju bytes, %d runnings; document %zu bytes, %zu lines; page %zu bytes\n",
              static_cast<std::uintmax_t>(fs::file_size(hgz)), kRunnings, doc.size(), lines, page);
  std::printf("read of the observation file (ReadTvlObs) %8.2f ms\n", readSec * 1e3);
  std::printf("plain sequential read of the file        %8.2f ms\n", rawSec * 1e3);
  std::printf("aerial view, %d marks, no project      %8.2f ms; median ratio to the read %.2fx (goal <= 3x), best-time "
              "ratio %.2fx, %.0fx the plain read\n",
              kMarks, webSec * 1e3, ratio, webSec / readSec, webSec / rawSec);
  std::printf("flushed copy of the document (the write alone) %8.2f ms\n", copySec * 1e3);
  std::printf("aerial view with the page of datasheets  %8.2f ms = %.2fx the read\n", bothSec * 1e3,
              bothSec / readSec);
  if (!failure.empty()) std::printf("FAILED: %s\n", failure.c_str());
  fs::remove_all(folder);
  fs::remove(ConnectionTmpPath());
  fs::remove(AdjTmpPath());
  fs::remove(AerialPagePath());
  return failure.empty() ? 0 : 1;
}
