// The project's own GPX export and aerial-view KML, imported back into the
// project they came from, give back what they wrote: every mark found again
// (none added), each at its own position (marks sharing a designation do
// not take one another's), its designation (Windows-1252 letters, "&" and
// "<" too) and PID as they were, in every quarter of the globe.
#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/delimimport.h"
#include "geodesy/posimport.h"
#include "gpsmap/pointexports.h"
#include "store/markposition.h"
#include "webtools/aerialview.h"
#include "webtoolsfixture.h"

namespace {

struct RoundTripMark {
  const char* ssn;
  const char* pid;
  const char* designation;
  const char* latHemi;
  const char* lat;
  const char* lonHemi;
  const char* lon;
};

// Positions to tenths of a second (what both imports store), none ending in
// ".0" (the KML import leaves those out).
const RoundTripMark kMarks[] = {
    {"0001", "AB1001", "M1", "N", "383000.3", "W", "0771500.7"},
    {"0002", "AB1002", "M1", "N", "383512.4", "W", "0771712.6"},  // shares M1
    {"0003", "AB1003", "M7\xC9\xD1\xD6" "FGH", "S", "335136.1", "E", "1511240.2"},
    {"0004", "", "M7\xC9\xD1\xD6" "FGH", "S", "335236.9", "E", "1511340.8"},  // shares it, no PID
    {"0005", "AB1005", "CAF\xC9 & <BAR>", "N", "485130.5", "E", "0021740.5"},
    {"0006", "AB1006", "QUAI \x93" "ROUGE\x94", "S", "123000.6", "W", "0071500.4"},
    {"0007", "", "EQUATOR", "N", "000000.1", "W", "0300000.2"},
    {"0012", "AB1012", "M1", "N", "383000.9", "W", "0771500.1"},  // a third M1, after a gap
};

class OwnExportRoundTrip : public WebToolsTest {
 protected:
  void MakeProject(const char* source) {
    std::vector<DescRecord> marks;
    for (const RoundTripMark& m : kMarks) {
      DescRecord r = Mark(m.ssn, m.pid, m.designation);
      r.LatHemi = m.latHemi;
      r.Latitude = m.lat;
      r.LonHemi = m.lonHemi;
      r.Longitude = m.lon;
      // What an import stores beside the position, so that a mark given back
      // is the mark as it was.
      r.HDatum = "83";
      r.HSource = source;
      r.HTech = "W";
      r.HOrder = "4";
      r.NewText = "RECOVERED AS DESCRIBED.";
      marks.push_back(r);
    }
    WriteProject(marks);
    before = pvtest::ReadBytes(project);
  }
  // Every mark as it was but for `field`s the import sets and the version
  // stamp every write puts on a record.
  void ExpectMarksAsTheyWere(const char* changedSource) {
    const std::string now = pvtest::ReadBytes(project);
    ASSERT_EQ(now.size(), before.size()) << "no mark added";
    for (std::size_t n = 1; n <= std::size(kMarks); ++n) {
      DescRecord was, is;
      SetRecordBytes(was, std::string_view(before).substr(n * kDescRecordLength, kDescRecordLength));
      SetRecordBytes(is, std::string_view(now).substr(n * kDescRecordLength, kDescRecordLength));
      SCOPED_TRACE(was.SSN.str() + " " + was.Designation.trimmed());
      EXPECT_EQ(is.Designation.str(), was.Designation.str());
      EXPECT_EQ(is.PID.str(), was.PID.str());
      EXPECT_EQ(is.LatHemi.str() + is.Latitude.str() + is.LonHemi.str() + is.Longitude.str(),
                was.LatHemi.str() + was.Latitude.str() + was.LonHemi.str() + was.Longitude.str());
      EXPECT_EQ(is.HSource.str(), changedSource);
      is.HSource = was.HSource.str();
      is.ProgVersion = was.ProgVersion.str();
      EXPECT_EQ(std::string(RecordBytes(is)), std::string(RecordBytes(was)));
    }
  }
  std::string before;
};

TEST_F(OwnExportRoundTrip, GpxExportImportedBack) {
  MakeProject("O");
  const PointExportResult exported = ExportGpx(project, 46000, "EST5");
  ASSERT_EQ(exported.error, "");
  const PosImportReport r = ImportGpxPositions(exported.output);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.message, "0 Points added.\r\n8 Points updated.");
  ExpectMarksAsTheyWere("O");
  // A second round gives the same again.
  EXPECT_EQ(ImportGpxPositions(exported.output).message, "0 Points added.\r\n8 Points updated.");
  ExpectMarksAsTheyWere("O");
}

TEST_F(OwnExportRoundTrip, KmlAerialViewImportedBack) {
  // The import replaces no "O" position: the marks' positions came from
  // somewhere not named.
  MakeProject("");
  KmlOptions options = MakeKmlOptions("1.50", "0.90");
  const AerialRun run = AerialViewAll(project, false, options);
  ASSERT_TRUE(run.ok) << run.runtimeError << run.placemarkError;
  const PosImportReport r = ImportKmlPositions(run.openPath, "1.50", "0.90");
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.message, "0 Points added.\r\n8 Points updated.");
  ExpectMarksAsTheyWere("O");
}

// Marks stored by earlier builds or other writers (degrees unpadded, letters
// blank or lower-case) in every quarter, to tenths of a second (what the
// position imports store; none ending in ".0", which the KML import leaves
// out). Each goes out through one of the program's exports and comes back
// through the import that reads it at the same position, now stored padded
// with its letters upper-case.
const RoundTripMark kOddMarks[] = {
    {"0001", "AB1001", "UNPADDED BLANK", " ", "53000.3", " ", "771500.7"},
    {"0002", "AB1002", "LOWER SOUTH EAST", "s", "335136.1", "e", "1511240.2"},
    {"0003", "AB1003", "LOWER NORTH EAST", "n", "485130.5", "e", "21740.5"},
    {"0004", "AB1004", "SOUTH WEST", "S", "123000.6", "w", "71500.4"},
};
// The same to hundredths: what a differential hand-held position carries
// (a position of one decimal is taken for an autonomous one when the
// project is indexed).
const RoundTripMark kOddMarksToHundredths[] = {
    {"0001", "AB1001", "UNPADDED BLANK", " ", "53000.31", " ", "771500.72"},
    {"0002", "AB1002", "LOWER SOUTH EAST", "s", "335136.13", "e", "1511240.24"},
    {"0003", "AB1003", "LOWER NORTH EAST", "n", "485130.55", "e", "21740.56"},
    {"0004", "AB1004", "SOUTH WEST", "S", "123000.67", "w", "71500.48"},
};

class OddMarksRoundTrip : public WebToolsTest {
 protected:
  // The odd marks, their position's source `source` and technique `tech`.
  template <std::size_t N>
  void MakeProject(const RoundTripMark (&given)[N], const char* source, const char* tech) {
    count = N;
    std::vector<DescRecord> marks;
    for (const RoundTripMark& m : given) {
      DescRecord r = Mark(m.ssn, m.pid, m.designation);
      r.LatHemi = m.latHemi;
      r.Latitude = m.lat;
      r.LonHemi = m.lonHemi;
      r.Longitude = m.lon;
      r.HDatum = "83";
      r.HSource = source;
      r.HTech = tech;
      r.HOrder = "4";
      marks.push_back(r);
    }
    WriteProject(marks);
    was = pvtest::ReadBytes(project);
  }
  // Every mark found again (none added) at the position it was given.
  void ExpectPositionsBack() {
    const std::string is = pvtest::ReadBytes(project);
    ASSERT_EQ(is.size(), was.size()) << "no mark added";
    for (std::size_t n = 1; n <= count; ++n) {
      DescRecord before, after;
      SetRecordBytes(before, std::string_view(was).substr(n * kDescRecordLength, kDescRecordLength));
      SetRecordBytes(after, std::string_view(is).substr(n * kDescRecordLength, kDescRecordLength));
      const MarkPosition given = PositionOf(before), back = PositionOf(after);
      SCOPED_TRACE(before.Designation.trimmed());
      EXPECT_NEAR(back.latitude.signedDegrees, given.latitude.signedDegrees, 1e-9);
      EXPECT_NEAR(back.longitude.signedDegrees, given.longitude.signedDegrees, 1e-9);
      EXPECT_EQ(back.latitude.letter, given.latitude.written);
      EXPECT_EQ(back.longitude.letter, given.longitude.written);
      EXPECT_EQ(back.latitude.field.substr(0, back.latitude.padded.size()), given.latitude.padded);
      EXPECT_EQ(back.longitude.field.substr(0, back.longitude.padded.size()), given.longitude.padded);
    }
  }
  std::string was;
  std::size_t count = 0;
};

TEST_F(OddMarksRoundTrip, GpxExportThroughTheGpxImport) {
  MakeProject(kOddMarks, "O", "W");
  const PointExportResult exported = ExportGpx(project, 46000, "EST5");
  ASSERT_EQ(exported.error, "");
  const PosImportReport r = ImportGpxPositions(exported.output);
  EXPECT_EQ(r.message, "0 Points added.\r\n4 Points updated.");
  ExpectPositionsBack();
}

TEST_F(OddMarksRoundTrip, AerialViewKmlThroughTheKmlImport) {
  MakeProject(kOddMarks, "", "W");
  const AerialRun run = AerialViewAll(project, false, MakeKmlOptions("1.50", "0.90"));
  ASSERT_TRUE(run.ok) << run.runtimeError << run.placemarkError;
  const PosImportReport r = ImportKmlPositions(run.openPath, "1.50", "0.90");
  EXPECT_EQ(r.message, "0 Points added.\r\n4 Points updated.");
  ExpectPositionsBack();
}

// The hand-held list (PID|designation|latitude|longitude|technique|agency)
// read by the delimited import with the columns it holds; both techniques,
// whose lines carry the seconds to two decimals (HH1, differential) and to
// one (HH2, autonomous).
TEST_F(OddMarksRoundTrip, HandHeldListThroughTheDelimitedImport) {
  for (const char* tech : {"X", "W"}) {
    SCOPED_TRACE(tech);
    if (tech == std::string_view("X"))
      MakeProject(kOddMarksToHundredths, "O", tech);
    else
      MakeProject(kOddMarks, "O", tech);
    const PointExportResult exported = ExportHandHeld(project);
    ASSERT_EQ(exported.error, "");
    DelimImportSetup setup;
    setup.delimiter = "|";
    setup.columnTypes = {"PID", "Designation", "Lat (NDDMMSS.sssss)", "Lon (WDDDMMSS.sssss)", "Tech (HH1, HH2)",
                         "Other (ignore)"};
    setup.hSource = "O";
    setup.hDatum = "83";
    setup.hOrder = "4";
    setup.hTech = tech;
    const PosImportReport r = ImportDelimitedPositions(exported.output, setup);
    EXPECT_TRUE(r.completed) << r.message;
    EXPECT_EQ(r.message, "4 Points updated.") << pvtest::ReadBytes(exported.output);
    ExpectPositionsBack();
    EXPECT_EQ(Stored(1).HTech.str(), tech);
  }
}

// A western longitude beyond 180 degrees (what the position window stores
// for an eastern one) comes back through the KML import at its own place,
// now held as the eastern longitude the file gives; beside it a control
// west of 180. The placemark was shifted west of the meridian and the
// shift taken off east of it: the mark moved by twice the shift.
TEST_F(OddMarksRoundTrip, AerialViewKmlOfALongitudeBeyond180West) {
  const RoundTripMark wide[] = {
      {"0001", "AB1001", "BEYOND 180 WEST", "N", "335100.3", "W", "2340000.7"},
      {"0002", "AB1002", "CONTROL", "N", "335100.3", "W", "1255959.3"},
  };
  MakeProject(wide, "", "W");
  const AerialRun run = AerialViewAll(project, false, MakeKmlOptions("1.50", "0.90"));
  ASSERT_TRUE(run.ok) << run.runtimeError << run.placemarkError;
  const PosImportReport r = ImportKmlPositions(run.openPath, "1.50", "0.90");
  EXPECT_EQ(r.message, "0 Points added.\r\n2 Points updated.");
  const MarkPosition wideBack = PositionOf(Stored(1)), control = PositionOf(Stored(2));
  EXPECT_EQ(wideBack.latitude.letter + wideBack.latitude.padded, "N335100.3");
  EXPECT_EQ(wideBack.longitude.letter + wideBack.longitude.padded, "E1255959.3");
  EXPECT_EQ(control.longitude.letter + control.longitude.padded, "W1255959.3");
}

}  // namespace
