// The house rule for Parvane's number fields: a B-file or unified record's
// number columns and a mark's number fields are read through the one field
// reader (TakenValue, store/fieldvalue.h), and a mark's heights through the
// one height reader (store/markheight.h), both of which give no value for a
// blank field, so no reader or writer takes a blank for 0. This test reads
// the sources of the folders below and counts the raw Val( calls of each
// file; the calls that read no record's number field (an SSN, whose blank
// is no mark and is named or skipped; an answer or box the user typed; a
// position's angle, which has its own value type and house rule; a number
// formatted here; a table's own number; a code looked up) are listed with
// their reason. A raw call in a file not listed, or one more than its
// entry, fails the test, naming the file and lines: read the field through
// the readers (or, where the text is no record's number field, add it to
// the entry with a reason). An entry is lowered as its file moves, so the
// list only shrinks.
#include <gtest/gtest.h>

#include "support/sourcecode.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders whose readers and writers of records are held to the rule
// (those moved to the readers so far).
const char* const kRecordFieldFolders[] = {"exchange", "datasheet", "geodesy", "gpsmap"};

// The files with raw calls left, with how many each holds and why.
const std::map<std::string, int> kRecordFieldsNotYetMoved = {
    // A B-file line's SSN: a blank one is outside 1-9999, named and skipped.
    {"exchange/bfileimport.cpp", 1},
    // A project record's SSN in the D-file's mark list (no SSN, no mark).
    {"exchange/dfilemarklist.cpp", 2},
    // A D-file mark's SSN, range-checked and named.
    {"exchange/dfilereader.cpp", 2},
    // The extent's angle formatted here; a picked list entry's SSN.
    {"exchange/dfilewriter.cpp", 2},
    // Recovery dates compared once a blank one is passed over; the mark's
    // SSN (a blank one is no mark and is not stored).
    {"exchange/unifiedimport.cpp", 6},
    // The record code of a line (columns 8-9): a blank code is no record
    // the import knows, as an unknown code is not.
    {"exchange/unifiedrecords.cpp", 1},
    // A datasheet's box-score distance, the datasheet's own text.
    {"datasheet/datasheetcoords.cpp", 1},
    // A file-name counter; a setting code looked up in its table.
    {"datasheet/datasheetexport.cpp", 2},
    // A project record's SSN.
    {"datasheet/datasheetimport.cpp", 2},
    // A datasheet line's own box-score distance and setting code.
    {"datasheet/datasheetreader.cpp", 2},
    // The setting code looked up in its table.
    {"datasheet/datasheetwriter.cpp", 1},
    // A setting code formatted.
    {"datasheet/markdatatable.cpp", 1},
    // A picked list line's SSN.
    {"datasheet/projectprint.cpp", 1},
    // A typed answer; SSNs of the download and of the project.
    {"datasheet/webimport.cpp", 4},
    // Angles in decimal degrees, a line's point number and plane
    // coordinates (checked as typed boxes are); SSNs.
    {"geodesy/delimimport.cpp", 7},
    // Typed boxes: the SSN, the ellipsoid height, the distance.
    {"geodesy/geoinvform.cpp", 3},
    // Typed boxes and answers: height, geoid height, north, east, zones,
    // SSNs.
    {"geodesy/gppcform.cpp", 9},
    // Positions in degrees and typed shifts; the mark's SSN.
    {"geodesy/posimport.cpp", 6},
    // The destination SSN box.
    {"geodesy/ui/frmGPPC.cpp", 1},
    // The zone table's own numbers and grid numbers computed here.
    {"geodesy/zoneproj.cpp", 3},
    // A project record's SSN.
    {"gpsmap/gpsfiles.cpp", 1},
    // Typed shifts in seconds.
    {"gpsmap/kmlwriter.cpp", 2},
    // An SSN taken from a photo's name.
    {"gpsmap/photorename.cpp", 1},
    // The plot files this program writes, read back (grid coordinates and
    // point numbers); a typed point to find.
    {"gpsmap/plotdata.cpp", 6},
    // Angles of positions by their columns; SSNs.
    {"gpsmap/plotfiles.cpp", 8},
    // A project record's SSN (a mark without one is left out).
    {"gpsmap/pointexports.cpp", 3},
    // A setting's number.
    {"gpsmap/ui/plotmenus.cpp", 1},
};

}  // namespace

TEST(NumberFields, NoNewRawValOnAParvaneRecordField) {
  const char* root = std::getenv("PV_SOURCE_DIR");
  ASSERT_TRUE(root && *root) << "PV_SOURCE_DIR names the source tree";
  const fs::path src = fs::path(root) / "src";
  std::string more;
  for (const char* folder : kRecordFieldFolders) {
    ASSERT_TRUE(fs::is_directory(src / folder)) << src / folder;
    more += pvtest::RawValsOverAllowed(src, folder, kRecordFieldsNotYetMoved);
  }
  EXPECT_TRUE(more.empty()) << "A number field read raw takes a blank for 0; read it with TakenValue "
                               "(store/fieldvalue.h) or a height with HeightInMetres (store/markheight.h):\n"
                            << more;
}
