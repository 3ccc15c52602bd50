// Rename Photos Using .des File on a project of 1,000 marks and a folder of
// 3,000 pictures (three a mark, every one renamed), timed next to what the
// command cannot do without: listing the folder and reading the project once.
// Goal: within 5x of that. The 3,000 renames themselves are timed as bare
// system calls too: they are most of the command's time.
//
//   photorename_bench [folder] [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "benchproject.h"
#include "benchutil.h"
#include "gpsmap/photorename.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

constexpr int kMarks = 1000;

// Three pictures of each mark, named loosely by designation.
void MakePhotos(const fs::path& photos) {
  fs::remove_all(photos);
  fs::create_directories(photos);
  for (int s = 1; s <= kMarks; ++s) {
    const std::string d = "BENCH MARK " + benchutil::SsnText(s);
    for (const char* rest : {"-1-15JAN2005.jpg", "-2-20050303.jpg", "-3NNE-.jpg"})
      std::ofstream(photos / (d + rest)) << "jpeg";
  }
}

std::size_t ListNames(const fs::path& photos) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(photos)) n += e.path().filename().string().size() > 0;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const fs::path work = folder / "photorename_bench";
  fs::create_directories(work);
  const fs::path des = work / "job.des";
  benchutil::WriteRecoveredBenchProject(des, benchutil::SsnRange(kMarks),
                                        [](DescRecord& r, const std::string&) { r.DateRecovered = "20040320"; });
  const fs::path photos = work / "photos";
  MakePhotos(photos);
  ReadAll(des);

  std::size_t listed = 0;
  const double baseSec = BestSeconds(reps, [&] {
    listed = ListNames(photos);
    ReadAll(des);
  });
  // The renames alone, as bare system calls: what no way of doing the
  // command can save.
  const double bareSec = BestSeconds(
      reps, [&] { MakePhotos(photos); },
      [&] {
        for (const auto& e : std::vector<fs::directory_entry>(fs::directory_iterator(photos), {}))
          fs::rename(e.path(), photos / ("R-" + e.path().filename().string()));
      });
  PhotoRenameResult result;
  const double renameSec = BestSeconds(
      reps, [&] { MakePhotos(photos); },
      [&] { result = RenamePhotosUsingProject(des.string(), photos.string()); });
  const bool ok = result.error.empty() && result.renamed == 3 * kMarks && listed == 3 * kMarks;

  std::printf("project: %d marks; folder: %zu pictures\n", kMarks, listed);
  std::printf("list folder + read project : %8.1f ms\n", baseSec * 1e3);
  std::printf("3000 bare renames          : %8.1f ms\n", bareSec * 1e3);
  std::printf("Rename Photos Using .des   : %8.1f ms  (%.2fx; goal <= 5x; %.2fx the bare renames)%s\n",
              renameSec * 1e3, renameSec / baseSec, renameSec / bareSec, ok ? "" : "  RESULT WRONG");
  fs::remove_all(work);
  return ok ? 0 : 1;
}
