// Mark listings (position and quadrangle layouts, comma-separated), the
// point-of-interest list and the photo flags, against golden files
// (make_listing.py) and small projects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/marklisting.h"
#include "platform/oldtext.h"
#include "unifiedtestdata.h"

using namespace unifiedtest;
using dfiletest::DFileTest;
namespace fs = std::filesystem;

namespace {

// The three marks as the listing goldens have them.
std::vector<DescRecord> ListedMarks() {
  std::vector<DescRecord> marks = ThreeMarks();
  marks[2].SpellChecked = "Y";  // SSN 5
  marks[1].LoadFlag = "N";      // SSN 12
  return marks;
}

DescRecord PoiMark(const std::string& ssn, const std::string& latHemi, const std::string& lat,
                   const std::string& lonHemi, const std::string& lon, const std::string& designation) {
  DescRecord r = BlankMark(ssn);
  r.LatHemi = latHemi;
  r.Latitude = lat;
  r.LonHemi = lonHemi;
  r.Longitude = lon;
  r.Designation = designation;
  return r;
}

}  // namespace

class MarkListingTest : public DFileTest {
 protected:
  void SetUp() override {
    DFileTest::SetUp();
    project = (dir / "PROJ.des").string();
    day = DateSerial(2024, 1, 5);
  }
  std::string Listing(bool byQuad, bool csv) {
    const std::string out = (dir / (csv ? "PROJ.csv" : "PROJ.inx")).string();
    std::string err = "old";
    if (csv)
      WriteMarkListingCsv(project, out, byQuad, err, day);
    else
      WriteMarkListing(project, out, byQuad, err, day);
    EXPECT_EQ(err, "");
    return pvtest::ReadBytes(out);
  }
  std::string project;
  double day = 0;
};

TEST_F(MarkListingTest, ListingsAreTheGoldenFiles) {
  WriteProject(project, ThreeMarksHeader(), ListedMarks());
  const std::string before = pvtest::ReadBytes(project);
  EXPECT_EQ(Listing(false, false), UnifiedFixture("proj.inx"));
  EXPECT_EQ(Listing(true, false), UnifiedFixture("proj_quad.inx"));
  EXPECT_EQ(Listing(false, true), UnifiedFixture("proj.csv"));
  // The flags were shown, not written.
  EXPECT_EQ(pvtest::ReadBytes(project), before);
}

TEST_F(MarkListingTest, AHeaderAloneListsNoMarks) {
  WriteProject(project, ThreeMarksHeader(), {});
  EXPECT_EQ(Listing(false, false), UnifiedFixture("header.inx"));
  const std::string csv = Listing(false, true);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
  std::string err = "old";
  ExportPoi(project, (dir / "PROJ_poi.csv").string(), err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(pvtest::ReadBytes(dir / "PROJ_poi.csv"), "");
}

TEST_F(MarkListingTest, ListingTitleAndCleanedDesignations) {
  EXPECT_EQ(MarkListingTitle("/w/PROJ.des", day), std::string(46, ' ') + "MARK LISTING FOR:  PROJ  05 January 2024");
  const std::string longName(120, 'N');
  EXPECT_EQ(MarkListingTitle("/w/" + longName + ".des", day).substr(0, 19), "MARK LISTING FOR:  ");
  // The listing is Windows-1252: a name as the file system has it (UTF-8)
  // is written in that code page, a letter it cannot hold as "?".
  EXPECT_EQ(MarkListingTitle("/w/Pr\u00FC" "fung.des", day),
            std::string(44, ' ') + "MARK LISTING FOR:  Pr\xFC" "fung  05 January 2024");
  EXPECT_EQ(MarkListingTitle("/w/\u0141\u00F3d\u017A.des", day),
            std::string(46, ' ') + "MARK LISTING FOR:  ?\xF3" "d?  05 January 2024");

  DescRecord m = MarkOne();
  m.Designation = "A DESIGNATION\r\nOF FORTY-ONE, \"QUOTED\" CHARACTERS";
  WriteProject(project, ThreeMarksHeader(), {m});
  const std::string inx = Listing(false, false);
  // Cut to 35 characters, the line break a blank.
  EXPECT_NE(inx.find("0001        A DESIGNATION OF FORTY-ONE, \"QUOTED N391234.5"), std::string::npos) << inx;
  // A comma or quote in a CSV field goes out as it is, unquoted (the field
  // was quoted).
  const std::string csv = Listing(false, true);
  EXPECT_NE(csv.find("0001,      ,A DESIGNATION OF FORTY-ONE, \"QUOTED,N391234.5"), std::string::npos) << csv;
}

// The listing's elevation is in metres: a height stored in feet was
// listed as its feet (328.083 ft is 99.99990 m).
TEST_F(MarkListingTest, AFeetHeightIsListedInMetres) {
  DescRecord m = MarkOne();
  m.OrthoHeight = "328.083";
  m.OrthoHeightUnits = "FT";
  WriteProject(project, ThreeMarksHeader(), {m});
  EXPECT_NE(Listing(false, false).find("   99.99990"), std::string::npos);
  EXPECT_EQ(Listing(false, false).find("328.08300"), std::string::npos);
  EXPECT_NE(Listing(false, true).find("99.9999"), std::string::npos);
}

// The listing writes each position's letters as the D-file export does:
// upper-case, a blank as N and W; the degrees padded. Before, a blank or
// lower-case letter was listed as stored.
TEST_F(MarkListingTest, PositionsAreListedWithTheirWrittenLetters) {
  WriteProject(project, ThreeMarksHeader(),
               {PoiMark("0001", "N", "383012.12", "W", "0771530.12", "CONTROL"),
                PoiMark("0002", " ", "383012.12", " ", "0771530.12", "BLANK LETTERS"),
                PoiMark("0003", "s", "335100.5", "e", "1511200.5", "LOWER CASE"),
                PoiMark("0004", "N", "53000.0", "W", "771500.12345", "UNPADDED")});
  for (bool csv : {false, true}) {
    const std::string text = Listing(false, csv);
    SCOPED_TRACE(csv ? "csv" : "fixed");
    const std::string gap = csv ? "," : " ";
    EXPECT_NE(text.find("N383012.12   " + gap + "W0771530.12   "), std::string::npos) << text;
    EXPECT_EQ(text.find(" 383012.12 "), std::string::npos) << text;
    EXPECT_NE(text.find("S335100.5    " + gap + "E1511200.5    "), std::string::npos) << text;
    EXPECT_NE(text.find("N053000.0    " + gap + "W0771500.12345"), std::string::npos) << text;
  }
}

TEST_F(MarkListingTest, PointsOfInterest) {
  WriteProject(project, ThreeMarksHeader(),
               {PoiMark("0001", "N", "003000", "W", "0003000", "HALF WEST"),
                PoiMark("0002", "S", "123000", "E", "0450000", "SOUTH EAST"),
                PoiMark("0003", "N", "390000", " ", "0770000", "BLANK HEMISPHERE"),
                PoiMark("0004", "N", "", "W", "0770000", "NO POSITION"),
                PoiMark("0005", "N", "390000", "W", "0770000", "AFTER THE STOP")});
  const std::string out = (dir / "PROJ_poi.csv").string();
  std::string err;
  ExportPoi(project, out, err);
  EXPECT_EQ(pvtest::ReadBytes(out),
            "-.50000,0.50000,HALF WEST\r\n45.00000,-12.50000,SOUTH EAST\r\n-77.00000,39.00000,BLANK HEMISPHERE\r\n");
  EXPECT_NE(err.find("SSN: 0004"), std::string::npos) << err;
  EXPECT_EQ(err.substr(0, 2), "\r\n");
}

// A mark in each quarter of the globe, its letters in either case: the
// export took an east longitude written "e" for a west one and a latitude
// written "s" for a northern one. By hand: 39 12 34 = 39.209444,
// 48 51 30 = 48.858333, 2 17 40 = 2.294444, 33 51 36 = 33.86,
// 151 12 40 = 151.211111 degrees; west and south negative.
TEST_F(MarkListingTest, PointsOfInterestInEveryQuarterOfTheGlobe) {
  WriteProject(project, ThreeMarksHeader(),
               {PoiMark("0001", "N", "391234", "W", "0771234", "NORTH WEST"),
                PoiMark("0002", "n", "485130", "e", "0021740", "NORTH EAST"),
                PoiMark("0003", "s", "123000", "w", "0770000", "SOUTH WEST"),
                PoiMark("0004", "S", "335136", "E", "1511240", "SOUTH EAST")});
  const std::string out = (dir / "PROJ_poi.csv").string();
  std::string err = "old";
  ExportPoi(project, out, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(pvtest::ReadBytes(out),
            "-77.20944,39.20944,NORTH WEST\r\n2.29444,48.85833,NORTH EAST\r\n"
            "-77.00000,-12.50000,SOUTH WEST\r\n151.21111,-33.86000,SOUTH EAST\r\n");
}

// A western longitude beyond 180 degrees (234 W, what the position window
// stores for 126 E) is written at its eastern distance, as the KML writer
// writes it: the list wrote -234.00000, which a reader takes for no
// longitude or wraps the wrong way. W 179 30 beside it is the control.
TEST_F(MarkListingTest, PointsOfInterestBeyond180AtTheDistanceOnTheOtherSide) {
  WriteProject(project, ThreeMarksHeader(),
               {PoiMark("0001", "N", "350000", "W", "2340000", "WEST BEYOND 180"),
                PoiMark("0002", "N", "350000", "W", "1793000", "WEST 179 30"),
                PoiMark("0003", "S", "150000", "E", "2001500", "EAST BEYOND 180")});
  const std::string out = (dir / "PROJ_poi.csv").string();
  std::string err = "old";
  ExportPoi(project, out, err);
  EXPECT_EQ(err, "");
  EXPECT_EQ(pvtest::ReadBytes(out),
            "126.00000,35.00000,WEST BEYOND 180\r\n-179.50000,35.00000,WEST 179 30\r\n"
            "-159.75000,-15.00000,EAST BEYOND 180\r\n");
}

TEST_F(MarkListingTest, PhotoFlagsFromThePhotoFolder) {
  std::vector<DescRecord> marks;
  auto add = [&](const std::string& ssn, const std::string& pid, const std::string& designation) {
    DescRecord r = BlankMark(ssn);
    r.PID = pid;
    r.Designation = designation;
    r.PhotoFlag = "Y";
    marks.push_back(r);
  };
  add("0001", "AB1234", "PLAIN PID");
  add("0002", "AB1235", "SMITH 1934");
  add("0003", "AB1236", "DASHED");
  add("0004", "AB1237", "NOT THREE");
  add("0005", "AB1238", "NOT A PHOTO");
  WriteProject(project, ThreeMarksHeader(), marks);
  const fs::path photos = dir / "photos";
  fs::create_directories(photos);
  for (const char* name : {"AB1234PH.JPG", "Smith_1934ph.jpg", "ab1236-3-n.jpeg", "ab1237-1-n.jpg",
                           "ab1238ph.txt"})
    pvtest::WriteBytes(photos / name, "x");
  std::string err = "old";
  ListProjectPhotos(project, photos.string(), err);
  EXPECT_EQ(err, "");
  std::string flags;
  for (long n = 2; n <= 6; ++n) flags += ReadRecord(project, n).PhotoFlag.str();
  EXPECT_EQ(flags, "YYY  ");

  // A missing folder clears every flag.
  ListProjectPhotos(project, (dir / "none").string(), err);
  flags.clear();
  for (long n = 2; n <= 6; ++n) flags += ReadRecord(project, n).PhotoFlag.str();
  EXPECT_EQ(flags, "     ");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// A stored height that is no number (a lone "." an earlier B-file import
// left) is listed as none, as a blank one is (the "." was written in the
// elevation column). Beside it, the golden listing with the height given.
TEST_F(MarkListingTest, AHeightThatIsNoNumberIsListedAsNone) {
  std::vector<DescRecord> marks = ListedMarks();
  ASSERT_NE(marks[0].OrthoHeight.trimmed(), "");
  std::vector<std::string> listings;
  for (const char* height : {"", "."}) {
    marks[0].OrthoHeight = height;
    marks[0].OrthoHeightUnits = "M ";
    WriteProject(project, ThreeMarksHeader(), marks);
    listings.push_back(Listing(false, false) + Listing(false, true));
  }
  EXPECT_EQ(listings[1], listings[0]);
  EXPECT_NE(listings[0], UnifiedFixture("proj.inx") + UnifiedFixture("proj.csv"));
}
