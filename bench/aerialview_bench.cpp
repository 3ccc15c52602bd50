// WebTools > Aerial View of 1,000 marks with a photo folder of 3,000 files
// (three photos of every mark), timed next to the same command with an
// empty photo folder. Goal: within 2x (the folder is listed once per
// command, not once per photo).
//
//   aerialview_bench [folder] [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "benchproject.h"
#include "benchutil.h"
#include "gpsmap/kmlwriter.h"
#include "platform/oldtext.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "webtools/aerialview.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;

// Writes a project of 1,000 marks, fills one folder with photo files named after them and leaves a
// second one empty, then times the same command against each. The command takes no folder
// argument, so the global strPhotoDir is switched before each timing. The run with photos is
// checked by counting image tags in its output, and the exit status follows that check, not the
// time ratio.
int main(int argc, char** argv) {
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  strSupportPath = PV_BENCH_SUPPORT_DIR;
  dblEllipsoidA = 6378137.0;
  dblEllipsoidE2 = 0.00669438002290;
  dblEllipsoidEp2 = dblEllipsoidE2 / (1 - dblEllipsoidE2);
  const fs::path file = folder / "aerialview_bench.des";
  benchutil::WriteRecoveredBenchProject(file, benchutil::SsnRange(1000),
                                        [](DescRecord& r, const std::string& ssn) {
                                          // Runs after SetRecoveredBenchMark and replaces its "BM"
                                          // PID, so that the photo names made below start with the
                                          // mark's PID.
                                          r.PID = "AB" + ssn;
                                          r.Designation = "MARK " + ssn;
                                          benchutil::SetBenchPosition(r);
                                        });
  const std::string des = file.string();
  strDesFileName = des;
  std::string error;
  LoadDesFile(des, error);

  const fs::path photos = folder / "aerialview_bench_photos";
  const fs::path empty = folder / "aerialview_bench_empty";
  fs::create_directories(photos);
  fs::create_directories(empty);
  for (int ssn = 1; ssn <= 1000; ++ssn) {
    const std::string s = FormatNumber(ssn, "0000");
    // Mark 7 gets three empty files whose names begin AB0007-MARK_0007-1-, -2- and -3NE-.
    for (const char* kind : {"-1-", "-2-", "-3NE-"})
      std::fclose(std::fopen((photos / ("AB" + s + "-MARK_" + s + kind + "20040115.jpg")).c_str(), "w"));
  }

  const KmlOptions options = MakeKmlOptions("", "");
  AerialRun withPhotos, withoutPhotos;
  strPhotoDir = empty.string();
  // Each repetition overwrites the result, so the one kept is from the last run, while the time is
  // the best of them.
  const double emptySec = BestSeconds(reps, [&] { withoutPhotos = AerialViewAll(des, false, options); });
  strPhotoDir = photos.string();
  const double photoSec = BestSeconds(reps, [&] { withPhotos = AerialViewAll(des, false, options); });
  std::size_t images = 0;
  if (withPhotos.ok) {
    const std::string kml = benchutil::ReadText(withPhotos.openPath);
    // The step of 9 is the length of the searched text, so the next search starts just past the
    // match.
    for (std::size_t at = 0; (at = kml.find("<img src=", at)) != std::string::npos; at += 9) ++images;
  }
  // 1,000 marks with three photos each must give exactly 3,000 images; a failed run leaves the
  // count at 0.
  const bool ok = withPhotos.ok && withoutPhotos.ok && images == 3000;

  std::printf("aerial view, 1000 marks, empty photo folder : %8.1f ms\n", emptySec * 1e3);
  std::printf("aerial view, 1000 marks, 3000 photo files   : %8.1f ms  (%.2fx; goal <= 2x)%s\n",
              photoSec * 1e3, photoSec / emptySec, ok ? "" : "  OUTPUT WRONG");
  fs::remove(file);
  if (withPhotos.ok) fs::remove(withPhotos.openPath);
  fs::remove_all(photos);
  fs::remove_all(empty);
  return ok ? 0 : 1;
}
