// Tools > Get Positions From ... on a real project through the prompts seam:
// the file dialog, the count message, the new marks in the mark lists; a
// cancelled dialog does nothing; Convert > Garmin to HH says it is not there.
#include <QAction>
#include <QComboBox>
#include <QtTest>
#include <iterator>

#include "support/qtestmain.h"
#include "description/ui/frmDescription.h"
#include "geodesy/posimport.h"
#include "store/descrecord.h"
#include "platform/settings.h"
#include "store/pathhelpers.h"
#include "store/programwide.h"
#include "support/testenv.h"
#include "toolwindowfixture.h"

class PosImportMenu : public QObject {
  Q_OBJECT
  pvtest::ToolWindowFixture fx;

  static std::string Fixture(const char* name) {
    return (pvtest::FixturesDir() / "geodesy" / name).string();
  }

 private Q_SLOTS:
  void init() {
    fx.Start("posimportwin",
             {{"0012", "SMITH 2", "", "", "N", "", "", "", ""}, {"0013", "BUNINYONG"}});
  }
  void cleanup() { fx.Stop(); }

  void gpxAddsMarksToTheLists() {
    fx.prompts->textAnswers.push_back(Fixture("waypoints.gpx"));
    fx.main->action("mnuGetgpx")->trigger();
    QCOMPARE(fx.prompts->fileRequests.back().title, std::string("Open .gps File"));
    QCOMPARE(fx.prompts->fileRequests.back().filter, std::string(".gpx Files (*.gpx)|*.gpx"));
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{"2 Points added.\r\n1 Points updated.\r\n"
                                      "The waypoint on line 15 (GH0001) not taken: no comment (<cmt>) gives its "
                                      "designation."});
    QCOMPARE(fx.prompts->asked.back().title, std::string(kGpxImportTitle));
    fx.prompts->asked.clear();
    QComboBox* list = DescriptionForm()->cboSSN;
    QVERIFY(list->findText("0015 NO NAME MARK", Qt::MatchStartsWith) >= 0);
    QVERIFY(list->findText("0014 JONES", Qt::MatchStartsWith) >= 0);
  }

  // A waypoint whose position no mark can hold is left out and named; the
  // import goes on, counts what it wrote under its own title and the lists
  // show the mark after it.
  void gpxLeavesOutAWaypointOutOfRange() {
    pvtest::WriteBytes(fx.dir / "golf.gpx",
                       "<wpt lat=\"38.5\" lon=\"-77.25\">\n<cmt>SMITH 2</cmt>\n</wpt>\n"
                       "<wpt lat=\"95.5\" lon=\"-77.25\">\n<cmt>GOLF</cmt>\n</wpt>\n"
                       "<wpt lat=\"38.6\" lon=\"-77.3\">\n<cmt>HOTEL</cmt>\n</wpt>\n");
    fx.prompts->textAnswers.push_back((fx.dir / "golf.gpx").string());
    fx.main->action("mnuGetgpx")->trigger();
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{"1 Points added.\r\n1 Points updated.\r\n"
                                      "Invalid position in the waypoint of GOLF: left out."});
    QCOMPARE(fx.prompts->asked.back().title, std::string(kGpxImportTitle));
    fx.prompts->asked.clear();
    QVERIFY(DescriptionForm()->cboSSN->findText("0014 HOTEL", Qt::MatchStartsWith) >= 0);
  }

  // A waypoint whose comment holds "@" (it would end the record): named and
  // left out, the waypoints after it imported and counted, and no mark
  // that does not exist named; the lists show the mark after it at the
  // next SSN.
  void gpxNamesAWaypointWithAtAndImportsTheRest() {
    pvtest::WriteBytes(fx.dir / "at.gpx",
                       "<wpt lat=\"38.5\" lon=\"-77.25\">\n<cmt>SMITH 2</cmt>\n</wpt>\n"
                       "<wpt lat=\"38.6\" lon=\"-77.3\">\n<cmt>BM 12 @ BRIDGE</cmt>\n</wpt>\n"
                       "<wpt lat=\"38.7\" lon=\"-77.4\">\n<cmt>HOTEL</cmt>\n</wpt>\n"
                       "<wpt lat=\"38.8\" lon=\"-77.5\">\n<cmt>INDIA</cmt>\n</wpt>\n");
    fx.prompts->textAnswers.push_back((fx.dir / "at.gpx").string());
    fx.main->action("mnuGetgpx")->trigger();
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{"2 Points added.\r\n1 Points updated.\r\n"
                                      "The waypoint of BM 12 @ BRIDGE not taken: \"@\" in Designation."});
    QCOMPARE(fx.prompts->asked.back().title, std::string(kGpxImportTitle));
    fx.prompts->asked.clear();
    QVERIFY(DescriptionForm()->cboSSN->findText("0014 HOTEL", Qt::MatchStartsWith) >= 0);
    QVERIFY(DescriptionForm()->cboSSN->findText("0015 INDIA", Qt::MatchStartsWith) >= 0);
    QCOMPARE(fx.ProjectBytes().size(), 5 * kDescRecordLength);
  }

  // A mark in each quarter of the globe, on the equator and Greenwich, with
  // one-digit degrees and with seconds that round to 60, through the GPX
  // import: each stored as the one writer writes it (degrees padded, the
  // letter upper-case, the seconds carried once). Expected values from
  // GeoConvert -d -p 0 beside each row; the north-west row as before. A
  // latitude written "N38.5" is no number: named, not dropped without a word.
  void gpxTableOfMarksStoredByTheOneWriter() {
    pvtest::WriteBytes(fx.dir / "table.gpx",
                       "<wpt lat=\"38.5\" lon=\"-77.25\">\n<cmt>ALPHA</cmt>\n</wpt>\n"
                       "<wpt lat=\"-33.86\" lon=\"151.2111111\">\n<cmt>BRAVO</cmt>\n</wpt>\n"
                       "<wpt lat=\"5.5\" lon=\"2.2944444\">\n<cmt>CHARLIE</cmt>\n</wpt>\n"
                       "<wpt lat=\"0\" lon=\"0\">\n<cmt>DELTA</cmt>\n</wpt>\n"
                       "<wpt lat=\"38.5\" lon=\"-77.99998611\">\n<cmt>ECHO</cmt>\n</wpt>\n"
                       "<wpt lat=\"N38.5\" lon=\"-77.25\">\n<cmt>FOXTROT</cmt>\n</wpt>\n"
                       "<wpt lat=\"-12.5\" lon=\"-7.25\">\n<cmt>GOLF</cmt>\n</wpt>\n");
    fx.prompts->textAnswers.push_back((fx.dir / "table.gpx").string());
    fx.main->action("mnuGetgpx")->trigger();
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{"6 Points added.\r\n0 Points updated.\r\n"
                                      "Invalid position in the waypoint of FOXTROT: left out."});
    fx.prompts->asked.clear();
    const std::string bytes = fx.ProjectBytes();
    QCOMPARE(bytes.size(), 9 * kDescRecordLength);
    const char* expected[] = {
        "N383000.0    W0771500.0    ",  // 38d30'00.0"N 077d15'00.0"W (as before)
        "S335136.0    E1511240.0    ",  // 33d51'36.0"S 151d12'40.0"E
        "N053000.0    E0021740.0    ",  // 05d30'00.0"N 002d17'40.0"E (was "53000.0")
        "N000000.0    W0000000.0    ",  // 00d00'00.0"N 000d00'00.0"E (no side)
        // 77d59'59.949996" at seven digits 59.95: carried once (was 0775960.0)
        "N383000.0    W0780000.0    ",
        "S123000.0    W0071500.0    ",  // 12d30'00.0"S 007d15'00.0"W
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      DescRecord r;
      SetRecordBytes(r, std::string_view(bytes).substr((i + 3) * kDescRecordLength, kDescRecordLength));
      QCOMPARE(r.LatHemi.str() + r.Latitude.str() + r.LonHemi.str() + r.Longitude.str(),
               std::string(expected[i]));
    }
  }

  // The Garmin import: a waypoint whose position no mark can hold (N95, 72
  // minutes, letters Q and Z, none at all) is left out and named, the rest
  // imported and counted; one-digit degrees and lower-case letters are
  // read and stored by the one writer. GeoConvert -d -p 0 beside each row.
  void garminLeavesOutAndNamesWhatNoMarkCanHold() {
    const std::string head =
        "Grid\tLat/Lon hddd\xB0mm'ss.s\"\r\nDatum\tNAD83\r\n\r\n"
        "Header\tName\tDescription\tType\tPosition\tAltitude\r\n\r\n";
    const auto wpt = [](const char* desc, const char* position) {
      return std::string("Waypoint\tWP\t") + desc + "\tUser Waypoint\t" + position + "\t12 m\r\n";
    };
    pvtest::WriteBytes(fx.dir / "garmin.txt",
                       head + wpt("ALPHA", "N38 30 00.0 W77 15 00.0") +
                           wpt("BRAVO", "S33 51 36.0 E151 12 40.0") + wpt("POLE", "N95 12 34.5 W77 12 34.5") +
                           wpt("CHARLIE", "N5 30 00.0 E2 17 40.0") + wpt("NONE", "") +
                           wpt("LETTERS", "Q38 30 00.0 Z77 00 00.0") + wpt("MINUTES", "N38 30 00.0 W277 72 00.0") +
                           wpt("DELTA", "n0 00 00.0 e0 00 00.1"));
    fx.prompts->textAnswers.push_back((fx.dir / "garmin.txt").string());
    fx.main->action("mnuGetPosGarmin")->trigger();
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{"4 Points added.\r\n0 Points updated.\r\n"
                                      "Invalid position in the waypoint of POLE: left out.\r\n"
                                      "Invalid position in the waypoint of NONE: left out.\r\n"
                                      "Invalid position in the waypoint of LETTERS: left out.\r\n"
                                      "Invalid position in the waypoint of MINUTES: left out."});
    fx.prompts->asked.clear();
    const std::string bytes = fx.ProjectBytes();
    QCOMPARE(bytes.size(), 7 * kDescRecordLength);
    const char* expected[] = {
        "N383000.0    W0771500.0    ",  // 38d30'00.0"N 077d15'00.0"W (as before)
        "S335136.0    E1511240.0    ",  // 33d51'36.0"S 151d12'40.0"E
        "N053000.0    E0021740.0    ",  // 05d30'00.0"N 002d17'40.0"E
        "N000000.0    E0000000.1    ",  // 00d00'00.0"N 000d00'00.1"E
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      DescRecord r;
      SetRecordBytes(r, std::string_view(bytes).substr((i + 3) * kDescRecordLength, kDescRecordLength));
      QCOMPARE(r.LatHemi.str() + r.Latitude.str() + r.LonHemi.str() + r.Longitude.str(),
               std::string(expected[i]));
    }
  }

  void kmlKeepsItsFolderAndCancelDoesNothing() {
    const std::string before = fx.ProjectBytes();
    fx.prompts->textAnswers.push_back("\x18");
    fx.main->action("mnuGetkml")->trigger();
    QCOMPARE(fx.prompts->messages(), std::vector<std::string>{});
    fx.prompts->asked.clear();
    fx.prompts->textAnswers.push_back(Fixture("placemarks.kml"));
    fx.main->action("mnuGetkml")->trigger();
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{"1 Points added.\r\n1 Points updated.\r\n"
                                      "The placemark of ROUND NUMBERS not taken: its position ends in \".0\" "
                                      "(N383000.0 W0771500.0).\r\n"
                                      "The placemark of ANCHORED not taken: its anchor names SSN 0013, which holds "
                                      "another mark."});
    fx.prompts->asked.clear();
    QCOMPARE(GetSetting("Parvane", "Settings", "LastKmlDirectory", ""),
             FolderOf(Fixture("placemarks.kml")));
    QVERIFY(fx.ProjectBytes() != before);
    QVERIFY(DescriptionForm()->cboSSN->findText("0014 NEW KML MARK", Qt::MatchStartsWith) >= 0);
  }

  // A run-time error of the GPX and KML imports: the message in a plain box
  // under the program's title (they were shown under the import's title),
  // no counts, and the project as it was. A project holding SSN 9999 is no
  // failure: the waypoints no SSN is left for are named, the rest imported
  // and counted under the import's title (it said only "Could not write to
  // .des file!", the project writable).
  void gpxAndKmlFailuresUnderTheProgramsTitle() {
    fx.Stop();
    fx.Start("posimportfail", {{"0012", "SMITH 2", "", "", "N", "", "", "", ""}, {"9999", "LAST"}});
    pvtest::WriteBytes(fx.dir / "split.kml",
                       "<Placemark>\n<name>SMITH 2</name>\n<coordinates>\n-77.1,38.1,0\n</coordinates>\n");
    struct Case {
      const char* item;
      std::string file, message;
    } cases[] = {
        {"mnuGetgpx", (fx.dir / "gone.gpx").string(), "File not found!"},
        {"mnuGetkml", (fx.dir / "split.kml").string(), "Invalid procedure call or argument"},
        {"mnuGetkml", (fx.dir / "gone.kml").string(), "File not found!"},
    };
    for (const Case& c : cases) {
      const std::string before = fx.ProjectBytes();
      fx.prompts->textAnswers.push_back(c.file);
      fx.main->action(c.item)->trigger();
      QCOMPARE(fx.prompts->messages(), std::vector<std::string>{c.message});
      QCOMPARE(fx.prompts->asked.back().title, strProgramTitle);
      QVERIFY(fx.ProjectBytes() == before);
      fx.prompts->asked.clear();
    }
    const std::string before = fx.ProjectBytes();
    fx.prompts->textAnswers.push_back(Fixture("waypoints.gpx"));
    fx.main->action("mnuGetgpx")->trigger();
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{
                 "0 Points added.\r\n1 Points updated.\r\n"
                 "The waypoint of JONES not taken: no SSN is left for a new mark (the project holds SSN 9999).\r\n"
                 "The waypoint of NO NAME MARK not taken: no SSN is left for a new mark (the project holds SSN "
                 "9999).\r\n"
                 "The waypoint on line 15 (GH0001) not taken: no comment (<cmt>) gives its designation."});
    QCOMPARE(fx.prompts->asked.back().title, std::string(kGpxImportTitle));
    fx.prompts->asked.clear();
    QCOMPARE(fx.ProjectBytes().size(), before.size());
    QVERIFY(fx.ProjectBytes() != before);
  }

  void garminRefusalAndTheConverter() {
    const std::string before = fx.ProjectBytes();
    fx.prompts->textAnswers.push_back(Fixture("garmin_wgs84.txt"));
    fx.main->action("mnuGetPosGarmin")->trigger();
    QCOMPARE(fx.prompts->messages(), std::vector<std::string>{"Invalid datum!"});
    QCOMPARE(fx.ProjectBytes(), before);
    fx.prompts->asked.clear();
    // The converter asks for its waypoint file; cancel ends it silently.
    fx.main->action("mnuGarminToHH")->trigger();
    QCOMPARE(fx.prompts->asked.back().title, std::string("Open Garmin Waypoint Text File"));
    QVERIFY(fx.prompts->messages().empty());
    fx.prompts->asked.clear();
  }
};

PV_QTEST_MAIN(PosImportMenu)
#include "posimport_qtest.moc"
