// The blank-field job on the GPS project files: a mark's orthometric,
// ellipsoid and geoid heights blanked in turn, beside the same height
// given as 0: every control file the project writes holds a height given
// as 0 and no height for one never given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpsmap/gpsfiles.h"
#include "store/descrecord.h"
#include "support/statefixture.h"

namespace gpsblankjob {

// A mark whose heights the adjustment takes (sources "A"), every height
// given.
DescRecord Mark() {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0012";
  r.Designation = "BRAVO";
  r.PID = "QZ0002";
  r.Latitude = "401531.00000";
  r.LatHemi = "N";
  r.Longitude = "0751021.00000";
  r.LonHemi = "W";
  r.OrthoHeight = "0.5678";
  r.VSource = "A";
  r.GeoidHeight = "-28.517";
  r.GeoidModel = "96  ";
  r.EllipHeight = "4.567";
  r.ESource = "A";
  r.EOrder = "1";
  r.EClass = "2";
  r.State = "MD";
  return r;
}

// Every control file of the mark, the mark free in the constrained
// vertical file and not.
std::string ControlFiles(const DescRecord& mark) {
  std::string all;
  for (ControlFile kind : {ControlFile::FreeAdjustment, ControlFile::FreeVertical,
                           ControlFile::ConstrainedHorizontal, ControlFile::ConstrainedVertical})
    for (int freeMark : {12, 7}) all += ControlFileText(kind, "T", {mark}, freeMark) + "\n--\n";
  return all;
}

class GpsBlankJobTest : public ProgramStateTest {};

TEST_F(GpsBlankJobTest, EachHeightBlankedInTurnIsNoHeightInEveryControlFile) {
  const DescRecord golden = Mark();
  const std::string goldenFiles = ControlFiles(golden);
  struct Row {
    const char* name;
    void (*set)(DescRecord&, const std::string&);
    const char* zero;
    bool written;  // the control files write the height
  } rows[] = {
      {"orthometric height", [](DescRecord& r, const std::string& t) { r.OrthoHeight = t; }, "0.0000", true},
      {"ellipsoid height", [](DescRecord& r, const std::string& t) { r.EllipHeight = t; }, "0.000", true},
      // (No control file writes the geoid height: held here against a
      // change that writes it.)
      {"geoid height", [](DescRecord& r, const std::string& t) { r.GeoidHeight = t; }, "0.000", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DescRecord blank = golden, zero = golden;
    row.set(blank, "");
    row.set(zero, row.zero);
    const std::string blankFiles = ControlFiles(blank), zeroFiles = ControlFiles(zero);
    // A blank that changes the files must not change them as a 0 does.
    if (blankFiles != goldenFiles && zeroFiles != goldenFiles) {
      EXPECT_NE(blankFiles, zeroFiles) << "a blank " << row.name << " is written as 0:\n" << blankFiles;
    }
    // Each height is written somewhere: the job reaches the field.
    if (row.written) {
      EXPECT_NE(zeroFiles, goldenFiles) << row.name;
    }
  }
}

}  // namespace gpsblankjob
