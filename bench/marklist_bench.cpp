// Rebuilding the mark lists of a full project (9,999 marks, about 128 MB):
// the store's read and sort alone, and LoadSSNBox as the program runs it
// (the description window's SSN box and the pick list filled too), each
// timed next to one plain sequential read of the same file in the same run.
// Goal: LoadSSNBox within 2x of the plain read.
//
//   QT_QPA_PLATFORM=offscreen marklist_bench [folder] [repetitions]
#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "benchproject.h"
#include "benchutil.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;
using benchutil::BestSeconds;
using benchutil::ReadAll;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  fs::path file = folder / "marklist_bench.des";
  std::vector<int> ssns = benchutil::SsnRange(9999);
  std::shuffle(ssns.begin(), ssns.end(), std::mt19937(11));
  benchutil::WriteBenchProject(
      file, ssns, [](DescRecord&) {},
      [](DescRecord& r, const std::string& ssn) {
        r.Designation = "BENCH MARK " + ssn;
        r.HOrder = "2";
        r.VOrder = "1";
        r.NewText = std::string(3000, 'X');
      });
  strDesFileName = file.string();
  strProgramTitle = "Parvane";
  ReadAll(file);  // every timing below runs with the file in the page cache

  std::size_t bytes = 0;
  const double readSec = BestSeconds(reps, [&] { bytes = ReadAll(file); });
  int number = 0;
  std::string err;
  std::vector<std::string> lines;
  const double listSec =
      BestSeconds(reps, [&] { lines = ReadMarkList(file.string(), false, number, err); });
  frmDescription* form = DescriptionForm();
  ListingsForm();
  const double loadSec = BestSeconds(reps, [&] { form->LoadSSNBox(); });
  const bool ok = err.empty() && lines.size() == 9999 && lines.front().rfind("0001 ", 0) == 0 &&
                  form->cboSSN->count() == 9999;

  std::printf("file: %zu bytes, 10000 records\n", bytes);
  std::printf("sequential read     : %8.1f ms\n", readSec * 1e3);
  std::printf("read and sort lines : %8.1f ms  (%.2fx the read)\n", listSec * 1e3, listSec / readSec);
  std::printf("LoadSSNBox          : %8.1f ms  (%.2fx the read; goal <= 2x)%s\n", loadSec * 1e3,
              loadSec / readSec, ok ? "" : "  LIST WRONG");
  delete form;
  fs::remove(file);
  return ok ? 0 : 1;
}
