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

// The files not yet moved, with the raw calls each still holds.
const std::map<std::string, int> kNotYetMoved = {
    {"leveling/common/jobrules.cpp", 5},  // the field reader itself, and the rules it serves
    {"leveling/build/abstractnetwork.cpp", 1},  // the edge list's own text, formatted by BuildRunningEdges
    {"leveling/build/dummydesc.cpp", 1},  // a number formatted here (RadToDMS)
    {"leveling/build/elevcompare.cpp", 2},  // the shift's cell, a number formatted here
    {"leveling/build/levelline.cpp", 2},  // typed answer (Part No. box)
    {"leveling/build/sectionreduce.cpp", 1},  // typed answer (stadia factor, rod units asked)
    {"leveling/build/sectionstats.cpp", 2},  // numbers formatted here, read back as printed
    {"leveling/common/calcs.cpp", 1},  // texts a caller collected, no record field: blanks count 0 by its rule
    {"leveling/editors/lvleditorlayout.cpp", 1},  // a typed point number (the designation look-up)
    {"leveling/editors/resetleveling.cpp", 3},  // typed three-wire readings
    {"leveling/editors/ui/recordeditorframe.cpp", 1},  // a setting's text (the window state)
    {"leveling/editors/viewerservices.cpp", 1},  // the check listing's own line number
    {"leveling/products/adjustinput.cpp", 2},  // adj.tmp's own number; the list item's own SSN
    {"leveling/products/newminusold.cpp", 3},  // the list items' own SSNs; a typed answer
    {"leveling/refraction/astro.cpp", 1},  // a number formatted here (the Julian date's text)
    {"leveling/refraction/sunmoon.cpp", 1},  // typed answer (GMT offset), checked there
    {"leveling/translate/equipment.cpp", 3},  // Rods.dat constants: their readers take no "none" yet
    {"leveling/translate/leveldefaults.cpp", 2},  // the dialog's boxes, an empty one 0 as its check says
    {"leveling/translate/loopmark.cpp", 1},  // typed answer
    {"leveling/translate/lvlrecord.cpp", 1},  // number formatted here
    {"leveling/translate/rawtranslate.cpp", 1},  // typed answer, checked as a number
};

}  // namespace

TEST(FieldReader, NoNewRawValOnALevelingField) {
  const char* root = std::getenv("PV_SOURCE_DIR");
  ASSERT_TRUE(root && *root) << "PV_SOURCE_DIR names the source tree";
  const fs::path src = fs::path(root) / "src";
  ASSERT_TRUE(fs::is_directory(src / "leveling")) << src;
  const std::string more = pvtest::RawValsOverAllowed(src, "leveling", kNotYetMoved);
  EXPECT_TRUE(more.empty()) << "A number field read raw takes a blank for 0; read it with TakenValue "
                               "(jobrules.h):\n"
                            << more;
}
