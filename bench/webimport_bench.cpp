// The web import of 1,000 PIDs (ten batch requests of 100 datasheets from
// the local HTTP service, the reply kept in Pilvor.dat, every datasheet
// parsed, the records written to the project as one change, the project
// re-indexed). Its record writes (from the last progress step of the
// parsing to the end: the one change and the re-index) are timed next to
// one flushed copy of the project it wrote, in the same run; the whole
// import is shown too.
// Goal: the record writes within 3x of the flushed copy.
//
//   webimport_bench [folder] [repetitions]
// The projects are made in the folder (default: the temporary folder) and
// removed at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"
#include "datasheet/webimport.h"
#include "datasheet/webrequest.h"
#include "platform/settings.h"
#include "servers/httpstub.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

using benchutil::BestSeconds;

namespace {

constexpr int kPids = 1000;

std::string BenchPid(int n) {
  char pid[8];
  std::snprintf(pid, sizeof pid, "BM%04d", n);
  return pid;
}

// One datasheet in the agency's line layout, about 40 lines.
std::string BenchSheet(const std::string& pid) {
  auto line = [&](int column, const std::string& text) {
    std::string l = " " + pid;
    l.resize(static_cast<std::size_t>(column - 1), ' ');
    return l + text + "\n";
  };
  std::string s = "1\n" + line(9, std::string(70, '*')) + line(10, "DESIGNATION -  BENCH " + pid) +
                  line(10, "PID         -  " + pid) + line(10, "STATE/COUNTY-  MD/PRINCE GEORGES") +
                  line(8, "* NAD 83(2011)-  38 45 12.34567(N)    077 05 30.12345(W)     ADJUSTED") +
                  line(8, "* NAVD 88     -       123.456  (meters)     405.039  (feet)  ADJUSTED") +
                  line(34, "STATION DESCRIPTION");
  for (int i = 0; i < 30; ++i) s += line(8, "'THE MARK IS SET IN THE TOP OF A CONCRETE POST FLUSH WITH THE GROUND.");
  return s;
}

void EmptyProject(const fs::path& file) {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0000";
  r.EndMark = "@";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(RecordBytes(r).data(), 1, kDescRecordLength, f);
  std::fclose(f);
  strDesFileName = file.string();
  std::string err;
  LoadDesFile(strDesFileName, err);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  ::setenv("PV_SOURCE_DIR", PV_BENCH_SOURCE_DIR, 0);
  strProgramTitle = "Parvane";
  CurrentWebHooks().wait = [](int) {};

  std::vector<std::string> pids;
  std::vector<pvtest::StubReply> replies;
  for (int batch = 0; batch < kPids / kBatchSize; ++batch) {
    std::string body;
    for (int i = 1; i <= kBatchSize; ++i) {
      pids.push_back(BenchPid(batch * kBatchSize + i));
      body += BenchSheet(pids.back());
    }
    replies.push_back({.body = body});
  }
  pvtest::HttpStub stub;
  // Each run asks ten batches; the replies are served in order, the last
  // repeating, so the route holds ten replies for every run.
  std::vector<pvtest::StubReply> all;
  for (int r = 0; r < reps; ++r) all.insert(all.end(), replies.begin(), replies.end());
  stub.route("/cgi-bin/ds_pids.prl", all);
  if (!stub.start(600)) {
    std::printf("the local HTTP service did not start: %s\n", stub.error().c_str());
    return 1;
  }
  SaveSetting("Parvane", "Settings", "AgencyHost", stub.base());

  const fs::path file = folder / "webimport_bench.des";
  const fs::path copy = folder / "webimport_bench_copy.des";
  bool ok = true;
  int written = 0;
  using Clock = std::chrono::steady_clock;
  double writeSec = 1e30;
  const double importSec = BestSeconds(reps, [&] { EmptyProject(file); }, [&] {
    WebImportHooks hooks;
    Clock::time_point lastStep = Clock::now();
    hooks.progress.setValue = [&](int) { lastStep = Clock::now(); };
    const WebImportOutcome out = ImportDatasheets(pids, {}, 1, hooks);
    writeSec = std::min(writeSec, std::chrono::duration<double>(Clock::now() - lastStep).count());
    ok = ok && out.downloadError.empty() && out.writeError.empty();
    written = out.written;
  });
  ok = ok && written == kPids && fs::file_size(file) == (kPids + 1) * kDescRecordLength;
  const double copySec = BestSeconds(reps, [&] { benchutil::CopyFlushed(file, copy); });
  const bool met = writeSec <= 3 * copySec;

  std::printf("%-36s: %8.1f ms\n", "web import of 1,000 PIDs, in all", importSec * 1e3);
  std::printf("%-36s: %8.1f ms\n", "flushed copy of the project written", copySec * 1e3);
  std::printf("%-36s: %8.1f ms  (%.2fx the copy; goal <= 3x: %s)\n", "its record writes (one change)",
              writeSec * 1e3, writeSec / copySec, met ? "met" : "NOT met");
  if (!ok) std::printf("RESULT WRONG (written %d)\n", written);
  fs::remove(file);
  fs::remove(copy);
  return ok && met ? 0 : 1;
}
