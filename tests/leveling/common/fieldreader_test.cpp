// The house rule for number fields: a leveling record's number field is
// read through the one field reader (TakenValue, jobrules.h), which gives
// no value for a blank field, so no reader can take a blank for 0. This
// test reads the sources of src/leveling/ and counts the raw Val( calls of
// each file; the files not yet moved to the reader are listed below with
// the calls they hold. A raw call in a file not listed, or one more than
// its entry, fails the test, naming the file and lines: read the field
// with TakenValue (or, where the text is no record field, such as a typed
// answer or a table's own number, add it to the entry with a reason).
// An entry is lowered as its file moves, so the list only shrinks.
#include <gtest/gtest.h>

#include "support/sourcecode.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {


// The lines of each raw Val( call (support/sourcecode.h).
using pvtest::RawValLines;

// The files not yet moved, with the raw calls each still holds.
const std::map<std::string, int> kNotYetMoved = {
    {"leveling/common/jobrules.cpp", 6},  // the field reader itself, and the rules it serves
    {"leveling/build/abstractmerge.cpp", 2},
    {"leveling/build/abstractnetwork.cpp", 1},
    {"leveling/build/dummydesc.cpp", 3},
    {"leveling/build/elevcompare.cpp", 6},
    {"leveling/build/levelline.cpp", 2},
    {"leveling/build/markidentity.cpp", 1},
    {"leveling/build/obsreader.cpp", 10},
    {"leveling/build/runningrecords.cpp", 3},
    {"leveling/build/sectionblock.cpp", 1},
    {"leveling/build/sectionreduce.cpp", 8},
    {"leveling/build/sectionstats.cpp", 2},
    {"leveling/build/timefields.cpp", 2},
    {"leveling/build/ui/frmAbstract.cpp", 2},
    {"leveling/build/vertobsrecord.cpp", 1},
    {"leveling/check/fieldvalidators.cpp", 2},
    {"leveling/check/lvlcheck.cpp", 54},
    {"leveling/check/recordview.h", 2},
    {"leveling/check/runlist.cpp", 1},
    {"leveling/check/vertobscheck.cpp", 4},
    {"leveling/check/vertobscheck_line.cpp", 6},
    {"leveling/check/vertobscheck_runs.cpp", 17},
    {"leveling/common/calcs.cpp", 1},
    {"leveling/common/markproducts.cpp", 4},
    {"leveling/common/marktable.cpp", 5},
    {"leveling/common/yeardate.cpp", 1},
    {"leveling/editors/lvleditorlayout.cpp", 1},
    {"leveling/editors/resetleveling.cpp", 14},
    {"leveling/editors/riloadrecord.cpp", 3},
    {"leveling/editors/ui/recordeditorframe.cpp", 1},
    {"leveling/editors/viewerservices.cpp", 1},
    {"leveling/products/adjustinput.cpp", 5},
    {"leveling/products/bmslisting.cpp", 2},
    {"leveling/products/levelplot.cpp", 4},
    {"leveling/products/newminusold.cpp", 8},
    {"leveling/products/spath.cpp", 5},
    {"leveling/products/statistics.cpp", 2},
    {"leveling/refraction/astro.cpp", 1},
    {"leveling/refraction/sunmoon.cpp", 1},
    {"leveling/translate/equipment.cpp", 8},
    {"leveling/translate/fieldutils.cpp", 2},
    {"leveling/translate/hgflist.cpp", 7},
    {"leveling/translate/leicagsi.cpp", 8},
    {"leveling/translate/leveldefaults.cpp", 2},
    {"leveling/translate/loopmark.cpp", 4},
    {"leveling/translate/lvlrecord.cpp", 7},
    {"leveling/translate/predicttemps.cpp", 2},
    {"leveling/translate/rawtranslate.cpp", 3},
    {"leveling/translate/tdsraw.cpp", 5},
    {"leveling/translate/topconraw.cpp", 8},
    {"leveling/translate/zeissraw.cpp", 8},
};

}  // namespace

TEST(FieldReader, NoNewRawValOnALevelingField) {
  const char* root = std::getenv("PV_SOURCE_DIR");
  ASSERT_TRUE(root && *root) << "PV_SOURCE_DIR names the source tree";
  const fs::path src = fs::path(root) / "src";
  ASSERT_TRUE(fs::is_directory(src / "leveling")) << src;
  std::string more;
  for (auto it = fs::recursive_directory_iterator(src / "leveling"); it != fs::recursive_directory_iterator(); ++it) {
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string rel = fs::relative(it->path(), src).generic_string();
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::vector<int> lines = RawValLines(pvtest::CodeOnly(text.str()));
    const auto listed = kNotYetMoved.find(rel);
    const int allowed = listed == kNotYetMoved.end() ? 0 : listed->second;
    const int held = static_cast<int>(lines.size());
    if (held > allowed) {
      more += "  src/" + rel + ": " + std::to_string(held) + " raw Val( calls, " + std::to_string(allowed) +
              " allowed; lines";
      for (int l : lines) more += " " + std::to_string(l);
      more += "\n";
    }
  }
  EXPECT_TRUE(more.empty()) << "A number field read raw takes a blank for 0; read it with TakenValue "
                               "(jobrules.h):\n"
                            << more;
}
