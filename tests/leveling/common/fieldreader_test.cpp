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


// The lines (1-based) of each raw Val( call: "Val(" not part of a longer
// name nor a member or qualified name.
std::vector<int> RawValLines(const std::string& code) {
  std::vector<int> lines;
  int line = 1;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '\n') ++line;
    if (code.compare(i, 4, "Val(") != 0) continue;
    const char before = i > 0 ? code[i - 1] : ' ';
    if (std::isalnum(static_cast<unsigned char>(before)) || before == '_' || before == '.' || before == ':' ||
        before == '>')
      continue;
    lines.push_back(line);
  }
  return lines;
}

// The files not yet moved, with the raw calls each still holds.
const std::map<std::string, int> kNotYetMoved = {
    {"leveling/common/jobrules.cpp", 5},  // the field reader itself, and the rules it serves
    {"leveling/build/abstractnetwork.cpp", 1},  // the edge list's own text, formatted by BuildRunningEdges
    {"leveling/build/dummydesc.cpp", 1},  // a number formatted here (RadToDMS)
    {"leveling/build/elevcompare.cpp", 2},  // the shift's cell, a number formatted here
    {"leveling/build/levelline.cpp", 2},  // typed answer (Part No. box)
    {"leveling/build/sectionreduce.cpp", 1},  // typed answer (stadia factor, rod units asked)
    {"leveling/build/sectionstats.cpp", 2},  // numbers formatted here, read back as printed
    {"leveling/check/recordview.h", 2},  // RecordView::Number (Val of its columns): moves with its callers
    {"leveling/common/calcs.cpp", 1},  // texts a caller collected, no record field: blanks count 0 by its rule
    {"leveling/common/markproducts.cpp", 4},
    {"leveling/common/marktable.cpp", 5},
    {"leveling/editors/lvleditorlayout.cpp", 1},  // a typed point number (the designation look-up)
    {"leveling/editors/resetleveling.cpp", 5},  // the differences formatted here; typed three-wire readings
    {"leveling/editors/ui/recordeditorframe.cpp", 1},  // a setting's text (the window state)
    {"leveling/editors/viewerservices.cpp", 1},  // the check listing's own line number
    {"leveling/products/adjustinput.cpp", 5},
    {"leveling/products/bmslisting.cpp", 2},
    {"leveling/products/levelplot.cpp", 4},
    {"leveling/products/newminusold.cpp", 8},
    {"leveling/products/spath.cpp", 5},
    {"leveling/products/statistics.cpp", 2},
    {"leveling/refraction/astro.cpp", 1},  // a number formatted here (the Julian date's text)
    {"leveling/refraction/sunmoon.cpp", 1},  // typed answer (GMT offset), checked there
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
