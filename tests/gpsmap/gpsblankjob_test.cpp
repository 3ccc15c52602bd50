// The blank-field job on the GPS project files: a mark's orthometric,
// ellipsoid and geoid heights blanked in turn, beside the same height
// given as 0: every control file the project writes holds a height given
// as 0 and no height for one never given.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/bfileimport.h"
#include "gpsmap/gpsfiles.h"
#include "gpsmap/pointexports.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "support/statefixture.h"
#include "support/testenv.h"
#include "pointprojects.h"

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


// The B-file round trip: a mark's record 80 and record 86 imported by SSN
// into a project holding only its header, then the mark's B-file records,
// its GPX waypoint and its control files written from what was stored.
// Each height of the record 86 blanked in turn, beside the same height as
// 0: a height never given comes back as no number; a stored lone "." (what
// earlier imports stored for a blank height) is no height either.
class BFileRoundTripTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    dir = pvtest::MakeTempDir("bfileround");
    strDefCountry = "US";
    strDefCOP = "DEF";
    // The import names the file's agency from the support folder's table.
    strSupportPath = (pvtest::SupportDir() / "").string();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    ProgramStateTest::TearDown();
  }

  // The mark as the import stores it from a record 86 whose columns
  // `first`..`first+6` are `height` (the whole record when `first` is 0).
  DescRecord Imported(int first, const std::string& height, const std::string& tag) {
    const std::string des = (dir / (tag + ".des")).string(), bfl = (dir / (tag + ".bfl")).string();
    pvtest::WriteBytes(des, std::string(RecordBytes(ptexp::Header("", "", ""))));
    std::string heights = kHeightLine;
    if (first > 0) heights.replace(static_cast<std::size_t>(first - 1), 7, height);
    pvtest::WriteBytes(bfl, kHead + "\r\n" + kPoint + "\r\n" + heights + "\r\n");
    const BFileImportResult r = ImportBFile(bfl, des, BFileMode::Ssn);
    EXPECT_TRUE(r.completed) << r.message;
    const std::string bytes = pvtest::ReadBytes(des);
    DescRecord rec;
    if (bytes.size() >= 2 * kDescRecordLength)
      SetRecordBytes(rec, std::string_view(bytes).substr(kDescRecordLength, kDescRecordLength));
    return rec;
  }

  // Every product of the stored mark that writes a height: its B-file
  // records, its GPX waypoint and its control files.
  std::string Products(DescRecord rec, const std::string& tag) {
    rec.VSource = "A";  // the B-file's *86* carries the height the adjustment takes
    GpsProjectValues project;
    long sequence = 0;
    std::string all = BFileMarkRecords(rec, project, sequence) + "\n--\n";
    const std::string des = (dir / (tag + "_out.des")).string();
    pvtest::WriteBytes(des, std::string(RecordBytes(ptexp::Header("", "", ""))) + std::string(RecordBytes(rec)));
    const PointExportResult gpx = ExportGpx(des, 0, "EST5");
    EXPECT_EQ(gpx.error, "");
    all += pvtest::ReadBytes(gpx.output) + "\n--\n";
    return all + ControlFiles(rec);
  }

  std::filesystem::path dir;
  const std::string kHead = "000010*01*HZTLOBS QZV   QZV AGENCY" + std::string(38, ' ') + "20260301";
  // SSN 0012 at 39 12 34 N, 77 12 34 W.
  const std::string kPoint = "000100*80*0012" + std::string("BRAVO") + std::string(25, ' ') + "39123412345N" +
                             "077123467891W" + std::string(7, ' ') + "MD" + "2B";
  // Heights 12.345 (A, order 1 class 2, datum 88), geoid -33.210 model Z,
  // ellipsoid 45.678 (A, order A class B datum 3).
  const std::string kHeightLine = std::string("000090*86*") + "0012" + "  " + "  12" + "345" + "A" + "1" + "2" +
                                  " " + "88" + "      " + " -33" + "210" + "Z" + "  " + "  45" + "678" + "A" + "A" +
                                  "B" + "3";
};

TEST_F(BFileRoundTripTest, EachHeightBlankedInTurnComesBackAsNoNumber) {
  const std::string golden = Products(Imported(0, "", "golden"), "golden");
  ASSERT_NE(golden.find("*86*"), std::string::npos) << golden;
  ASSERT_NE(golden.find("<ele>"), std::string::npos) << golden;
  struct Row {
    const char* name;
    int first;  // columns first..first+6 of the record 86
    void (*set)(DescRecord&, const std::string&);
  } rows[] = {
      {"orthometric height", 17, [](DescRecord& r, const std::string& t) { r.OrthoHeight = t; }},
      {"geoid height", 36, [](DescRecord& r, const std::string& t) { r.GeoidHeight = t; }},
      {"ellipsoid height", 46, [](DescRecord& r, const std::string& t) { r.EllipHeight = t; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DescRecord blank = Imported(row.first, std::string(7, ' '), "blank");
    const DescRecord zero = Imported(row.first, "   0000", "zero");
    const std::string blankOut = Products(blank, "blank"), zeroOut = Products(zero, "zero");
    // The blank changes what is written (the height is gone), and not as
    // a 0 changes it.
    EXPECT_NE(blankOut, golden);
    EXPECT_NE(zeroOut, golden);
    EXPECT_NE(blankOut, zeroOut) << "a blank " << row.name << " comes back as 0:\n" << blankOut;
    // A lone "." stored for the height, as earlier imports stored a blank,
    // is no height: the products are those of the blank.
    DescRecord dot = blank;
    row.set(dot, ".");
    EXPECT_EQ(Products(dot, "dot"), blankOut) << "a stored \".\" " << row.name << " is read as a height";
  }
}

}  // namespace gpsblankjob
