// Tools > Get Positions From ... on a real project through the prompts seam:
// the file dialog, the count message, the new marks in the mark lists; a
// cancelled dialog does nothing; Convert > Garmin to HH says it is not there.
#include <QAction>
#include <QComboBox>
#include <QtTest>

#include "support/qtestmain.h"
#include "description/ui/frmDescription.h"
#include "geodesy/posimport.h"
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
             std::vector<std::string>{"2 Points added.\r\n1 Points updated."});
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

  void kmlKeepsItsFolderAndCancelDoesNothing() {
    const std::string before = fx.ProjectBytes();
    fx.prompts->textAnswers.push_back("\x18");
    fx.main->action("mnuGetkml")->trigger();
    QCOMPARE(fx.prompts->messages(), std::vector<std::string>{});
    fx.prompts->asked.clear();
    fx.prompts->textAnswers.push_back(Fixture("placemarks.kml"));
    fx.main->action("mnuGetkml")->trigger();
    QCOMPARE(fx.prompts->messages(), std::vector<std::string>{"2 Points updated."});
    fx.prompts->asked.clear();
    QCOMPARE(GetSetting("Parvane", "Settings", "LastKmlDirectory", ""),
             FolderOf(Fixture("placemarks.kml")));
    QVERIFY(fx.ProjectBytes() != before);
    QVERIFY(DescriptionForm()->cboSSN->findText("0014 NEW KML MARK", Qt::MatchStartsWith) >= 0);
  }

  // A failed write and a run-time error of the GPX and KML imports: the
  // message in a plain box under the program's title (they were shown
  // under the import's title), no counts, and the project as the marks
  // written before left it.
  void gpxAndKmlFailuresUnderTheProgramsTitle() {
    fx.Stop();
    // With SSN 9999 in use a new mark has no slot: its write fails.
    fx.Start("posimportfail", {{"0012", "SMITH 2", "", "", "N", "", "", "", ""}, {"9999", "LAST"}});
    pvtest::WriteBytes(fx.dir / "split.kml",
                       "<Placemark>\n<name>SMITH 2</name>\n<coordinates>\n-77.1,38.1,0\n</coordinates>\n");
    struct Case {
      const char* item;
      std::string file, message;
    } cases[] = {
        {"mnuGetgpx", Fixture("waypoints.gpx"), "Could not write to .des file!"},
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
      if (c.message != "Could not write to .des file!") QVERIFY(fx.ProjectBytes() == before);
      fx.prompts->asked.clear();
    }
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
