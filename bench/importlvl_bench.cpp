// Import .lvl of 20 field files (50,000 lines) into a part the observation
// file already holds, timed next to one plain sequential read of the same
// field-file bytes in the same run: the join into the .bok, the read of the
// observation file, the terminator cut off and the running records put
// after the part's last running, renumbered. Every run starts from the same
// observation file.
//
//   importlvl_bench [repetitions]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchutil.h"
#include "leveling/build/importlvl.h"
#include "leveling/build/levelline.h"
#include "leveling/build/obsreader.h"
#include "leveling/common/programwide.h"
#include "store/programwide.h"
#include "support/testenv.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;
using benchutil::ReadAll;

namespace {

constexpr int kFiles = 20;
constexpr int kLinesPerFile = 2500;

// One field file: its equipment, then runnings of 20 setups with probe
// temperatures, each from point k to k + 1.
std::string FieldFile(int file) {
  std::string text =
      "I 221 123456   100 H 335 R1001      0.00 335 R1002      0.00 CM      C R 1 2\r\n"
      "C 221 123456   0800 260612  0.012 N  20.0 C\r\n";
  int lines = 2;
  char buf[200];
  for (int running = 0; lines + 22 <= kLinesPerFile; ++running) {
    const int from = 1 + (file * 200 + running) % 9000;
    std::snprintf(buf, sizeof buf,
                  "B JQP ABC %04d MARK %-20d  21.0 1 1 0900 260612 1 1.50 0.5 2.5 O\r\n", from, running);
    text += buf;
    for (int s = 1; s <= 20; ++s) {
      std::snprintf(buf, sizeof buf,
                    "S%3d 1.23456  3 0.10 30.00 1.13456  3 0.10 29.50  20.0  20.5\r\n", s);
      text += buf;
    }
    std::snprintf(buf, sizeof buf, "E %04d MARK %-20d  22.0 1 1 1000  20  10.0 1190.0    2.00000\r\n",
                  from + 1, running + 1);
    text += buf;
    lines += 22;
  }
  while (lines++ < kLinesPerFile) text += "N BENCH NOTE\r\n";
  return text;
}

// An observation file of two parts with a few runnings each.
std::string ObservationFile() {
  std::string text =
      "000010*A *VERTOBS ABC   BENCH AGENCY" + std::string(30, ' ') + "88    20090305\r\n";
  int seq = 10;
  char buf[200];
  for (int part = 1; part <= 2; ++part) {
    std::snprintf(buf, sizeof buf,
                  "%06d*10*L12345  %d    2026061220260612MM4.0 12VA    ABCQZV                  2B1\r\n",
                  seq += 10, part);
    text += buf;
    for (int r = 0; r < 50; ++r) {
      std::snprintf(buf, sizeof buf,
                    "%06d*41*260611%04d%04dR08150930C20.022.012  2H 2100 2050       MT0.25000   JQP\r\n",
                    seq += 10, r + 1, r + 2);
      text += buf;
      std::snprintf(buf, sizeof buf, "%06d*43*260611%04d%04d0815               C               O\r\n",
                    seq += 10, r + 1, r + 2);
      text += buf;
    }
  }
  std::snprintf(buf, sizeof buf, "%06d*A *\r\n", seq + 10);
  return text + buf;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  pvtest::IsolateHome();
  const fs::path folder = pvtest::MakeTempDir("bench");
  strSupportPath = folder.string() + "/";
  pvtest::WriteBytes(folder / "Defaults.txt", "sectionmisclosure=3.0,4.0,6.0,8.0,12.0\r\n");
  pvtest::WriteBytes(folder / "inst.dat", "000010*20*221123456" + std::string(58, ' ') + "100\r\n");
  pvtest::WriteBytes(folder / "Rods.dat", "000010*22*335R1001  \r\n000020*22*335R1002  \r\n");

  std::vector<std::string> files;
  std::string all;
  for (int f = 0; f < kFiles; ++f) {
    const std::string text = FieldFile(f);
    files.push_back((folder / ("F" + std::to_string(f) + ".lvl")).string());
    pvtest::WriteBytes(files.back(), text);
    all += text;
  }
  const fs::path joined = folder / "all.lvl";
  pvtest::WriteBytes(joined, all);
  const std::string obs = ObservationFile();
  strVertObsFileName = (folder / "LINE1.hgz").string();
  strBokFileName = (folder / "LINE1.bok").string();

  const double read = BestSeconds(reps, [&] { ReadAll(joined); });
  std::string failure;
  const double imported = BestSeconds(
      reps, [&] { pvtest::WriteBytes(strVertObsFileName, obs); },
      [&] {
        if (LevelingMessage m = JoinFieldFiles(files, strBokFileName); !m.text.empty()) failure = m.text;
        int error = 0;
        ReadTvlObs(error);
        if (error != 0) failure = "the observation file was not read";
        if (LevelingMessage m = DeleteLastLine(); !m.text.empty()) failure = m.text;
        std::string ErrText;
        ExtendPartWithRunningRecords(1, "20261212", ErrText);
        if (!ErrText.empty()) failure = ErrText;
      });
  std::printf("import %d field files, %ju bytes: read %7.2f ms, import %8.2f ms (%.1fx the read)%s\n",
              kFiles, static_cast<std::uintmax_t>(all.size()), read * 1e3, imported * 1e3,
              imported / read, failure.empty() ? "" : ("  FAILED: " + failure).c_str());
  return failure.empty() ? 0 : 1;
}
