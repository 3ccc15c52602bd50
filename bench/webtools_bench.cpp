// Both all-marks reports (discrepancies and neighbours) on 500 marks against
// the local stub service, each reply delayed 50 ms, as a ratio to the time
// the replies alone take (500 x 50 ms). Goal: within 1.2 for each.
//
//   webtools_bench
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "benchproject.h"
#include "benchutil.h"
#include "datasheet/webrequest.h"
#include "platform/settings.h"
#include "servers/httpstub.h"
#include "support/testenv.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "webtools/discrepancies.h"
#include "webtools/neighbors.h"

namespace {

constexpr int kMarks = 500;
// In seconds. The printed results say "50 ms" as fixed text, so they must follow a change here.
constexpr double kDelay = 0.05;

// Twenty rows, the same for whichever mark is asked about. The seconds run from 10 to 29, so they
// keep two digits and stay below 60: row 0 lies at N385810.00000, W0770510.00000.
std::string NeighborRowsBody() {
  std::string body = "<TABLE>";
  for (int i = 0; i < 20; ++i) {
    body += "<TR><TD>AB" + benchutil::SsnText(i) + "<TD><TD>DA0001<TD>NEIGHBOR " +
            std::to_string(i) +
            "<TD>QZV<TD>1990<TD>DB<TD>05<TD>G<TD>QZV<TD>20010101<TD>MD<TD>003<TD>STAMP"
            "<TD>N3858" + std::to_string(10 + i) + ".00000<TD>W07705" + std::to_string(10 + i) +
            ".00000\r\n";
  }
  return body + "</TABLE>";
}

// One row for each of nine items, all with the same value, so the reply has the same size for
// every mark.
std::string DiscrepBody() {
  std::string body;
  for (const char* item : {"UID", "PID", "DESIGNATION", "SETTING CODE", "ROD/PIPE DEPTH",
                           "RECOVERY DATE", "NAD 83 LAT", "NAD 83 LON", "STAMPING"})
    body += std::string("<TR><TD>") + item + "</TD><TD>VALUE</TD></TR>\r\n";
  return body;
}

}  // namespace

int main() {
  setenv("PV_SOURCE_DIR", PV_BENCH_SOURCE_DIR, 0);  // where the stub's script is
  // Has to come before SaveSetting below, or the stub's address would be saved in the user's own
  // settings.
  pvtest::IsolateHome();  // the AgencyHost setting goes to a scratch home
  strProgramTitle = "Parvane";
  strSupportPath = PV_BENCH_SUPPORT_DIR;
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "webtools_bench";
  // Files left by an interrupted run would otherwise sit beside the new project.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path project = dir / "job.des";
  benchutil::WriteBenchProject(project, benchutil::SsnRange(kMarks), [](DescRecord&) {},
                               [](DescRecord& r, const std::string& ssn) {
                                 // PID and designation differ from mark to mark through the SSN;
                                 // the position is the same for all, as the stub's replies do not
                                 // depend on it.
                                 r.PID = "AB" + ssn;
                                 r.Designation = "MARK " + ssn;
                                 r.DRCode = "D";
                                 r.Latitude = "385843.00000";
                                 r.Longitude = "0770530.00000";
                                 r.State = "MD";
                                 r.County = "ANNE ARUNDEL";
                               });
  pvtest::HttpStub stub;
  // Each route holds a single reply, which the stub repeats, so all 500 requests get the same text
  // after the same delay.
  stub.route("/CORS-Proxy/neighbors41/discrep_for_one", {{.body = DiscrepBody(), .delay = kDelay}});
  stub.route("/CORS-Proxy/neighbors41/get_neighbors41",
             {{.body = NeighborRowsBody(), .delay = kDelay}});
  if (!stub.start(600)) {
    std::fprintf(stderr, "stub: %s\n", stub.error().c_str());
    // 2 tells a stub that did not start from a missed goal, which returns 1.
    return 2;
  }
  SaveSetting("Parvane", "Settings", "AgencyHost", stub.base() + "/");
  strDesFileName = project.string();
  std::string err;
  // Indexed here, ahead of both timed runs, so that neither ratio includes it.
  IndexDesFile(strDesFileName, err);
  // 500 x 0.05 s = 25 s when the replies come one after another. The limit of 1.2 is then 30 s,
  // which leaves 10 ms a mark for everything else.
  const double replies = kMarks * kDelay;
  bool ok = true;
  const double dis = benchutil::BestSeconds(1, [] {}, [&] {
    const ReportRun r = RunDiscrepForAll(strDesFileName, false, {});
    if (!r.completed) std::fprintf(stderr, "discrepancies: %s\n", r.stop.message.c_str());
  });
  std::printf("discrepancies, %d marks: %.2f s, ratio %.2f to %d x 50 ms (goal: within 1.2)\n",
              kMarks, dis, dis / replies, kMarks);
  // 28 s would give 1.12 and pass. A miss is only noted in `ok`, so the second report is still
  // measured.
  ok = ok && dis / replies <= 1.2;
  const double nbr = benchutil::BestSeconds(1, [] {}, [&] {
    const ReportRun r = RunNeighborForAll(strDesFileName, false, NeighborLayout::Distance, {});
    if (!r.completed) std::fprintf(stderr, "neighbours: %s\n", r.stop.message.c_str());
  });
  std::printf("neighbours, %d marks: %.2f s, ratio %.2f to %d x 50 ms (goal: within 1.2)\n",
              kMarks, nbr, nbr / replies, kMarks);
  ok = ok && nbr / replies <= 1.2;
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
