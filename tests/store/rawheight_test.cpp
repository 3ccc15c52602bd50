// The house rule for heights: a stored height is read with its units and
// datum (store/markheight.h: HeightInMetres, HeightShownInMetres,
// PutHeightInMetres; Lumbrate's MarkElevOfJob), never from its raw field by
// a product. The raw fields (a record's OrthoHeight and OrthoHeightUnits,
// the mark table's strMarkElev) are named only by the files listed here:
// the record and its field tables, the readers and writers of formats that
// carry a height, the one rule and the mark table's own loaders. A new file
// naming one fails this test, naming its line.
#include <gtest/gtest.h>

#include "support/sourcecode.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {


// The files allowed to name a raw height field, each with why.
const std::set<std::string>& RawHeightFiles() {
  static const std::set<std::string> files{
      // The record, its old layout and its maintenance copy.
      "store/descrecord.h", "store/oldlayout.h", "store/oldlayout.cpp", "store/maintenance.cpp",
      // The one rule.
      "store/markheight.cpp",
      // Formats that carry a height: each reads or writes it with its units.
      "datasheet/datasheetreader.cpp", "datasheet/datasheetwriter.cpp", "datasheet/datasheetcoords.cpp",
      "exchange/bfileimport.cpp", "exchange/dfilewriter.cpp", "exchange/marklisting.cpp",
      "exchange/unifiedexport.cpp", "gpsmap/gpsfiles.cpp", "gpsmap/pointexports.cpp", "webtools/aerialview.cpp",
      "projectforms/projectheader.cpp",
      // A window that tells whether its source mark had a height at all.
      "geodesy/ui/frmGPPC.cpp",
      // Lumbrate's mark table: its column, loaders and the job's start.
      "leveling/common/marktable.h", "leveling/common/marktable.cpp", "leveling/common/owntable.h",
      "leveling/common/marksource.cpp", "leveling/common/jobstate.cpp", "lumbrate/ui/frmmain_files.cpp",
      // The abstract's start (SSN 0 set from the starting mark) and listing,
      // each behind the job's datum (MarkElevInOtherDatum).
      "lumbrate/ui/frmmain_abstract.cpp", "leveling/build/abstractlisting.cpp", "leveling/build/sectionreduce.cpp",
      // The refraction recomputation's heights (any datum: the height only
      // scales the refraction).
      "lumbrate/ui/frmmain_refraction.cpp",
      // Compare Elevations reads the project record itself, by the rule.
      "leveling/build/elevcompare.cpp",
      // The reset keeps a picked mark's stored height with its units.
      "leveling/editors/resetleveling.cpp"};
  return files;
}

}  // namespace

TEST(RawHeight, OnlyTheListedFilesNameARawHeightField) {
  const char* root = std::getenv("PV_SOURCE_DIR");
  ASSERT_TRUE(root && *root) << "PV_SOURCE_DIR names the source tree";
  const fs::path src = fs::path(root) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  const std::regex field(R"(\b(OrthoHeightUnits|OrthoHeight|strMarkElev)\b)");
  std::vector<std::string> breaches;
  std::set<std::string> seen;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string name = entry.path().lexically_relative(src).generic_string();
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::istringstream lines(pvtest::CodeOnly(buffer.str()));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      if (!std::regex_search(line, field)) continue;
      seen.insert(name);
      if (!RawHeightFiles().contains(name)) breaches.push_back(name + ":" + std::to_string(number));
    }
  }
  EXPECT_EQ(breaches, std::vector<std::string>{});
  // A file that no longer names a raw field leaves the list.
  for (const std::string& allowed : RawHeightFiles()) EXPECT_TRUE(seen.contains(allowed)) << allowed;
}
