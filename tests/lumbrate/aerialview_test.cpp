// WebTools > Aerial View on a real project, observation-file name and
// connection list: the KML document and the datasheet page byte for byte
// against tests/fixtures/lumbrate/aerial, the lines a list of runnings
// draws, the link mode without a project, the camera of an empty table,
// when the reader is asked for the list, and failures that leave both
// files as they were. The document is read back by xmllint.
#include <QProcess>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "geodesy/grs80.h"
#include "leveling/build/obsreader.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/web/aerialview.h"
#include "leveling/common/marktabletestutil.h"
#include "platform/fileops.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

namespace {

DescRecord LevelAerialMark(const std::string& ssn, const std::string& pid, const std::string& desig,
                           const std::string& lat, const std::string& lon, const std::string& vorder) {
  DescRecord m = marktabletest::Mark(ssn, pid, desig, lat, lon);
  m.VOrder = vorder;
  m.DRCode = "R";
  m.OrthoHeight = "120.456";
  m.HDatum = "83";
  return m;
}

// The (name, style) pairs of the line placemarks in a document.
std::vector<std::pair<std::string, std::string>> LevelAerialLines(const std::string& kml) {
  std::vector<std::pair<std::string, std::string>> lines;
  for (std::size_t at = 0; (at = kml.find("<LineString>", at)) != std::string::npos; ++at) {
    const std::size_t name = kml.rfind("<name>", at) + 6;
    const std::size_t style = kml.rfind("<styleUrl>", at) + 10;
    lines.emplace_back(kml.substr(name, kml.find("</name>", name) - name),
                       kml.substr(style, kml.find("</styleUrl>", style) - style));
  }
  return lines;
}

fs::path LevelAerialFixture(const char* name) { return pvtest::FixturesDir() / "lumbrate" / "aerial" / name; }

}  // namespace

class LevelAerialViewTest : public ProgramStateTest {
 protected:
  void SetUp() override {
    ProgramStateTest::SetUp();
    pvtest::IsolateHome();
    dir = pvtest::MakeTempDir("aerial");
    fs::create_directories(ScratchFolder());
    strProgramTitle = "Lumbrate";
    strSupportPath = pvtest::SupportDir().string() + "/";
    UseGrs80();
    strVertObsFileName = (dir / "L2345.hgz").string();
    strAbsFileName = (dir / "L2345.abs").string();
    kml = (dir / "L2345.kml").string();
    options.agencyHost = "https://agency.example";
    options.localPage = "/scratch/Pilvor.htm";
    options.positionText = KmlPositionText::AsGiven;
  }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
    std::error_code ec;
    fs::remove(ConnectionTmpPath(), ec);
    fs::remove(AerialPagePath(), ec);
    ProgramStateTest::TearDown();
  }
  // The project p.des loaded into the mark table as the main window does.
  void LoadProject(const std::vector<DescRecord>& marks) {
    const fs::path des = marktabletest::WriteProject(dir / "p.des", marktabletest::Header(), marks);
    strDesFileName = des.string();
    std::string message;
    LoadDesFile(strDesFileName, message);
    ASSERT_EQ(message, "");
    LoadMarksFromProject(message);
    ASSERT_EQ(message, "");
  }
  // Marks 12, 34, 40 (no position) and 50 of vertical orders 1, 2 and 3.
  void LoadFourMarks() {
    LoadProject({LevelAerialMark("0012", "AB0012", "BM TWELVE", "384500.12345", "0770930.54321", "1"),
                 LevelAerialMark("0040", "AB0040", "BM FORTY", "", "", "1"),
                 LevelAerialMark("0034", "AB0034", "BM 34 <A&B>", "384612.50000", "0771005.00000", "2"),
                 LevelAerialMark("0050", "", "BM FIFTY", "384700.00000", "0771100.00000", "3")});
  }
  static void Connections(const std::string& text) { pvtest::WriteBytes(ConnectionTmpPath(), text); }
  LevelAerialRun Run() {
    return WriteLevelAerialView(options, [this] { ++readerRuns; });
  }

  fs::path dir;
  std::string kml;
  KmlOptions options;
  int readerRuns = 0;
};

TEST_F(LevelAerialViewTest, DocumentAndPageMatchTheGoldenFiles) {
  LoadFourMarks();
  Connections("0034 0012\r\n0012 0034\r\n0012 0034\r\n0034 0050\r\n0040 0012\r\n");
  const LevelAerialRun r = Run();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.kmlPath, kml);
  EXPECT_EQ(strKmlFileName, kml);
  EXPECT_EQ(pvtest::ReadBytes(kml), pvtest::ReadBytes(LevelAerialFixture("L2345.kml")));
  EXPECT_EQ(pvtest::ReadBytes(AerialPagePath()), pvtest::ReadBytes(LevelAerialFixture("Pilvor.htm")));
  EXPECT_EQ(readerRuns, 0);

  // Both directions of 12-34: thin then thick; 34-50 once; 40 has no position.
  using Lines = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(LevelAerialLines(pvtest::ReadBytes(kml)),
            (Lines{{"12-34", "#RedLin"}, {"12-34", "#DblRedLin"}, {"34-50", "#RedLin"}}));
  const int rc = QProcess::execute("xmllint", {"--noout", QString::fromStdString(kml)});
  if (rc < 0) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_EQ(rc, 0) << "the document is not well-formed";
}

TEST_F(LevelAerialViewTest, LinesOfConnectionLists) {
  LoadFourMarks();
  using Lines = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* list;
    Lines lines;
  };
  const Case cases[] = {
      // A single running draws no line (with or without a final line end):
      // the list stays unsorted and the walk passes over its first entry.
      // It was once drawn.
      {"0012 0034\r\n", {}},
      {"0034 0012", {}},
      // Two runnings without a final line end: the first entry is passed over.
      {"0012 0034\r\n0034 0050", {{"34-50", "#RedLin"}}},
      // Two with it: sorted, the empty final entry first.
      {"0012 0034\r\n0034 0050\r\n", {{"12-34", "#RedLin"}, {"34-50", "#RedLin"}}},
      // Repeated runnings in one direction add nothing; empty lines are none.
      {"0012 0034\r\n\r\n0012 0034\r\n0012 0034\r\n", {{"12-34", "#RedLin"}}},
      {"0050 0034\r\n0034 0012\r\n0012 0034\r\n0034 0050\r\n0050 0034\r\n",
       {{"12-34", "#RedLin"}, {"12-34", "#DblRedLin"}, {"34-50", "#RedLin"}, {"34-50", "#DblRedLin"}}},
      // A mark without a position, or an SSN that is no mark, draws nothing.
      {"0040 0012\r\n0012 0040\r\n", {}},
      {"ABCD 0012\r\n0012 9999\r\n-001 0012\r\n", {}},
      {"\r\n", {}},
  };
  for (const Case& c : cases) {
    Connections(c.list);
    const LevelAerialRun r = Run();
    ASSERT_EQ(r.error, "") << c.list;
    EXPECT_EQ(LevelAerialLines(pvtest::ReadBytes(kml)), c.lines) << c.list;
  }
}

// Marks south of the equator and east of Greenwich: their placemarks, the
// line between them and the camera lie where the hemisphere letters put
// them (every placemark was written "N" and "W": near 33 N 151 W). The
// balloon names the side as Parvane's document does.
TEST_F(LevelAerialViewTest, SouthernAndEasternMarksWhereTheyStand) {
  DescRecord one = LevelAerialMark("0012", "AB0012", "SOUTH ONE", "335136.00000", "1511240.00000", "1");
  DescRecord two = LevelAerialMark("0034", "AB0034", "SOUTH TWO", "334500.00000", "1511800.00000", "2");
  for (DescRecord* m : {&one, &two}) {
    m->LatHemi = "S";
    m->LonHemi = "E";
  }
  LoadProject({one, two});
  Connections("0012 0034\r\n0034 0012\r\n");
  ASSERT_EQ(Run().error, "");
  const std::string doc = pvtest::ReadBytes(kml);
  // Every <coordinates> pair (longitude east, latitude north) in the order written.
  std::vector<std::pair<double, double>> points;
  for (std::size_t at = 0; (at = doc.find("<coordinates>", at)) != std::string::npos;) {
    at += 13;
    const std::size_t end = doc.find("</coordinates>", at);
    std::string text = doc.substr(at, end - at);
    for (char& ch : text)
      if (ch == ',' || ch == '\r' || ch == '\n') ch = ' ';
    std::istringstream in(text);
    double lon = 0, lat = 0, z = 0;
    while (in >> lon >> lat) {
      points.emplace_back(lon, lat);
      if (text.find(" 0 ") != std::string::npos || text.size() > 40) in >> z;  // a line's heights
    }
  }
  ASSERT_GE(points.size(), 2u);
  const double lon1 = 151 + 12 / 60.0 + 40 / 3600.0, lat1 = -33.86, lon2 = 151.3, lat2 = -33.75;
  EXPECT_NEAR(points[0].first, lon1, 1e-6);
  EXPECT_NEAR(points[0].second, lat1, 1e-6);
  EXPECT_NEAR(points[1].first, lon2, 1e-6);
  EXPECT_NEAR(points[1].second, lat2, 1e-6);
  for (const auto& [lon, lat] : points) {
    EXPECT_GT(lon, 151) << doc;
    EXPECT_LT(lat, -33) << doc;
  }
  EXPECT_NE(doc.find("<p>Lat 0335136.00 S<br>Lon 1511240.00 E"), std::string::npos) << doc;
  const std::size_t lookLon = doc.find("<longitude>") + 11, lookLat = doc.find("<latitude>") + 10;
  EXPECT_GT(std::stod(doc.substr(lookLon, 20)), 151);
  EXPECT_LT(std::stod(doc.substr(lookLat, 20)), -33);
}

// A mark stored at 0 degrees north, 0 degrees west is a position: it has
// its placemark, its runnings' lines and its entry on the page. It was
// missing from all three while Starnet and the GPX file had it; a mark
// without a position is still none.
TEST_F(LevelAerialViewTest, AMarkAtZeroDegreesIsPlaced) {
  LoadProject({LevelAerialMark("0012", "AB0012", "ORIGIN", "000000.00000", "0000000.00000", "1"),
               LevelAerialMark("0034", "AB0034", "NEAR ORIGIN", "000030.00000", "0000030.00000", "2"),
               LevelAerialMark("0040", "AB0040", "UNPLACED", "", "", "1")});
  Connections("0012 0034\r\n0034 0040\r\n");
  ASSERT_EQ(Run().error, "");
  const std::string doc = pvtest::ReadBytes(kml);
  EXPECT_NE(doc.find("<name>ORIGIN</name>"), std::string::npos) << doc;
  EXPECT_NE(doc.find("<name>NEAR ORIGIN</name>"), std::string::npos) << doc;
  EXPECT_EQ(doc.find("UNPLACED"), std::string::npos) << doc;
  EXPECT_EQ(LevelAerialLines(doc), (std::vector<std::pair<std::string, std::string>>{{"12-34", "#RedLin"}}));
  const std::string page = pvtest::ReadBytes(AerialPagePath());
  EXPECT_NE(page.find("AB0012"), std::string::npos);
  EXPECT_EQ(page.find("AB0040"), std::string::npos);
}

TEST_F(LevelAerialViewTest, WithoutAProjectThePlacemarksLinkToTheWebOnly) {
  LoadFourMarks();
  strDesFileName.clear();
  pvtest::WriteBytes(AerialPagePath(), "older page");
  ASSERT_EQ(Run().error, "");
  const std::string doc = pvtest::ReadBytes(kml);
  EXPECT_EQ(doc.find("--0012"), std::string::npos);
  EXPECT_EQ(doc.find(options.localPage), std::string::npos);
  EXPECT_NE(doc.find("https://agency.example"), std::string::npos);
  EXPECT_NE(doc.find("<name>BM TWELVE</name>"), std::string::npos);
  EXPECT_EQ(pvtest::ReadBytes(AerialPagePath()), "older page");
}

TEST_F(LevelAerialViewTest, EmptyTableGivesTheCameraAtTheEmptyEntry) {
  intLowSSN = 9999;
  intHighSSN = 1;
  ASSERT_EQ(Run().error, "");
  const std::string doc = pvtest::ReadBytes(kml);
  EXPECT_NE(doc.find("<longitude>0</longitude>"), std::string::npos);
  EXPECT_NE(doc.find("<latitude>0</latitude>"), std::string::npos);
  EXPECT_EQ(doc.find("<Placemark>"), std::string::npos);
  EXPECT_TRUE(doc.ends_with("</Document>\r\n</kml>\r\n"));
  EXPECT_FALSE(fs::exists(AerialPagePath()));
}

// The reader is asked for the list only when it is missing and the abstract
// exists; an empty list is deleted.
TEST_F(LevelAerialViewTest, ConnectionListFromTheReader) {
  LoadFourMarks();
  ASSERT_EQ(Run().error, "");
  EXPECT_EQ(readerRuns, 0);
  pvtest::WriteBytes(strAbsFileName, "abstract\r\n");
  options.agencyHost = "https://agency.example";
  const LevelAerialRun r = WriteLevelAerialView(options, [this] {
    ++readerRuns;
    Connections("0012 0034\r\n0034 0050\r\n");
  });
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(readerRuns, 1);
  using Lines = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(LevelAerialLines(pvtest::ReadBytes(kml)), (Lines{{"12-34", "#RedLin"}, {"34-50", "#RedLin"}}));
  Connections("");
  ASSERT_EQ(Run().error, "");
  EXPECT_EQ(readerRuns, 1);
  EXPECT_FALSE(fs::exists(ConnectionTmpPath()));
}

// The reader of the connection list refuses the observation file and lets
// it go (it tells the user why): the command stops there, with no document
// (once a hidden ".kml" in the working folder, opened as a success), and
// the page and the older document as they were.
TEST_F(LevelAerialViewTest, AnObservationFileTheReaderRefusesStopsTheCommand) {
  LoadFourMarks();
  pvtest::WriteBytes(strAbsFileName, "abstract\r\n");
  pvtest::WriteBytes(kml, "older document");
  pvtest::WriteBytes(AerialPagePath(), "older page");
  const fs::path hidden = fs::current_path() / ".kml";
  std::error_code ec;
  fs::remove(hidden, ec);
  const LevelAerialRun r = WriteLevelAerialView(options, [this] {
    ++readerRuns;
    strVertObsFileName.clear();
  });
  EXPECT_EQ(readerRuns, 1);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.kmlPath, "");
  EXPECT_EQ(pvtest::ReadBytes(kml), "older document");
  EXPECT_EQ(pvtest::ReadBytes(AerialPagePath()), "older page");
  EXPECT_FALSE(fs::exists(hidden));
  EXPECT_FALSE(fs::exists(dir / ".kml"));
  fs::remove(hidden, ec);
}

// Bad input: a message, and the document and the page as they were.
TEST_F(LevelAerialViewTest, FailuresLeaveBothFilesAsTheyWere) {
  LoadFourMarks();
  Connections("0012 0034\r\n");
  pvtest::WriteBytes(kml, "older document");
  pvtest::WriteBytes(AerialPagePath(), "older page");
  const std::string des = strDesFileName;
  struct Case {
    const char* what;
    std::function<void()> set;
    std::string message;
  };
  const Case cases[] = {
      {"no observation file", [] { strVertObsFileName.clear(); }, "No observation file is open."},
      {"project missing", [&] { strDesFileName = (dir / "gone.des").string(); },
       "File " + (dir / "gone.des").string() + " not found."},
      {"positioned mark not in the project",
       [] {
         dblMarkLat[41] = 0.6;
         strMarkPos[41] = PackedPosition(0.6, 0);
       },
       "Record not found for point 0041"},
  };
  for (const Case& c : cases) {
    const std::string obs = strVertObsFileName;
    c.set();
    const LevelAerialRun r = Run();
    EXPECT_EQ(r.error, c.message) << c.what;
    EXPECT_EQ(r.kmlPath, "") << c.what;
    EXPECT_EQ(pvtest::ReadBytes(kml), "older document") << c.what;
    EXPECT_EQ(pvtest::ReadBytes(AerialPagePath()), "older page") << c.what;
    strVertObsFileName = obs;
    strDesFileName = des;
    dblMarkLat[41] = 0;
    strMarkPos[41].clear();
  }

  // A folder that cannot be written: the page is not replaced either.
  // The document's move fails after the page's: the page is put back.
  int renames = 0;
  SetReplaceFailHook([&renames](std::string_view step) -> std::string {
    return step == "rename" && ++renames == 2 ? "Permission denied" : "";
  });
  LevelAerialRun r = Run();
  SetReplaceFailHook({});
  EXPECT_NE(r.error.find("Permission denied"), std::string::npos) << r.error;
  EXPECT_EQ(pvtest::ReadBytes(kml), "older document");
  EXPECT_EQ(pvtest::ReadBytes(AerialPagePath()), "older page");
  if (geteuid() != 0) {
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    r = Run();
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_NE(r.error, "");
    EXPECT_EQ(pvtest::ReadBytes(kml), "older document");
    EXPECT_EQ(pvtest::ReadBytes(AerialPagePath()), "older page");
  }
}
