// File > Export > GPS Exchange (.gpx), Ascii File of Text, Street Atlas
// (.txt) and HandHeld Pos (hh.txt) from the main window, through the
// prompts seam, to the files on disk; and the failures that leave them alone.
#include <QAction>
#include <QMenu>
#include <QtTest>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "support/qtestmain.h"
#include "../gpsmap/pointprojects.h"
#include "gpsmap/pointexports.h"
#include "mainwindowharness.h"
#include "platform/oldtext.h"
#include "store/projectopen.h"

namespace fs = std::filesystem;

// Each export is triggered on a live main window, and both the files it leaves and the prompts it
// raises are compared with exact expected values. Qt Test runs init and cleanup around every test,
// so each one starts the harness afresh, while the time zone is set once for the whole run. A
// failing QCOMPARE or QVERIFY returns from its test at once, and cleanup still runs after it.
class PointExportsWindowTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  // Empty means TZ was not set at all, which differs from set to an empty string; cleanupTestCase
  // unsets it in the first case and restores the value in the second.
  std::optional<std::string> savedTz;

  std::string Golden(const char* name) { return pvtest::ReadBytes(pvtest::FixturesDir() / "gpsmap" / name); }
  // The suffix is joined to the stem with nothing between: "_t.txt" gives job_t.txt and "sa6.txt"
  // gives jobsa6.txt.
  std::string Job(const char* suffix) { return (h.dir / (std::string("job") + suffix)).string(); }

 private Q_SLOTS:
  void initTestCase() {
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    if (const char* tz = std::getenv("TZ")) savedTz = tz;
    // The GPX time is the local clock as UTC: a zone of five hours west.
    setenv("TZ", "EST5", 1);
  }
  void cleanupTestCase() {
    if (savedTz)
      setenv("TZ", savedTz->c_str(), 1);
    else
      unsetenv("TZ");
  }
  void init() { h.Start("pointexp"); }
  void cleanup() { h.Stop(); }

  void menuItemsInTheExportMenu() {
    h.Load();
    QStringList captions;
    for (QAction* a : h.w->findChild<QMenu*>("mnuExportMenu")->actions())
      captions << a->objectName() + "=" + a->text();
    // Joined into one string so that a single contains() checks names, captions and order
    // together: an item slipped in between two neighbours breaks the match.
    const QString all = captions.join("|");
    QVERIFY2(all.contains("mnuExpGPX=GPS E&xchange (.gpx)|mnuExportCSV="), qPrintable(all));
    QVERIFY2(all.contains("mnuExpIndex=&Index (.inx)|mnuAscii=&Ascii File of Text|"
                          "mnuExportsa6=&Street Atlas (.txt)|mnuHandHeld=&HandHeld Pos (hh.txt)|mnuExpDsc="),
             qPrintable(all));
  }

  void gpxFromTheMenu() {
    h.OpenProject(ptexp::ProjectBytes(ptexp::Header("", "", ""), ptexp::kSouthWest));
    // A fixed clock, set before the trigger, keeps the output comparable with a stored file. The
    // fraction is minutes over minutes in a day: 615 / 1440 is 10:15.
    h.w->gpxClock = [] { return DateSerial(2026, 3, 17) + (10 * 60 + 15) / 1440.0; };
    h.w->action("mnuExpGPX")->trigger();
    // The mark without a position is named, not put at 0 degrees north, 0 east.
    QCOMPARE(h.prompts->messages(),
             std::vector<std::string>{".gpx file created!\r\n\r\nMarks without a position (left out):\r\n"
                                      "0004 NOT FOUND 1950"});
    QCOMPARE(pvtest::ReadBytes(Job(".gpx")), Golden("southwest.gpx"));
  }

  void asciiStreetAtlasAndHandHeldFromTheMenu() {
    h.OpenProject(ptexp::ProjectBytes(
        ptexp::Header("BAY PROJECT", "LEVELING ALONG THE BAY SHORE", "QZW"), ptexp::kBay));
    QCOMPARE(strTxtFileName, Job("_t.txt"));
    h.w->action("mnuAscii")->trigger();
    h.w->action("mnuExportsa6")->trigger();
    h.w->action("mnuHandHeld")->trigger();
    // The whole list is compared, so an extra, missing or reordered message fails too.
    QCOMPARE(h.prompts->messages(), (std::vector<std::string>{"File " + Job("_t.txt") + " created!",
                                                               "SA6 file created!", "Export complete!"}));
    QCOMPARE(pvtest::ReadBytes(Job("_t.txt")), Golden("bay_t.txt"));
    QCOMPARE(pvtest::ReadBytes(Job("sa6.txt")), Golden("baysa6.txt"));
    QCOMPARE(pvtest::ReadBytes(Job("_hh.txt")), Golden("bay_hh.txt"));
  }

  void readOnlyTargetsAreReportedAndKept() {
    h.OpenProject(ptexp::ProjectBytes(ptexp::Header("", "", ""), ptexp::kBay));
    for (const char* suffix : {".gpx", "_t.txt", "sa6.txt", "_hh.txt"}) {
      pvtest::WriteBytes(Job(suffix), "old");
      // The file is written first, since mode 0444 takes away write permission for everyone.
      QCOMPARE(chmod(Job(suffix).c_str(), 0444), 0);
    }
    // Same order as the suffixes above; the indexes into asked below depend on it.
    for (const char* item : {"mnuExpGPX", "mnuAscii", "mnuExportsa6", "mnuHandHeld"})
      h.w->action(item)->trigger();
    const std::vector<ScriptedPrompts::Asked>& asked = h.prompts->asked;
    // Checked first, so that the indexing below stays within the vector.
    QCOMPARE(asked.size(), std::size_t{4});
    QCOMPARE(asked[0].text, Job(".gpx") + " exists and is read-only!");
    QCOMPARE(asked[0].title, std::string("Parvane"));
    QCOMPARE(asked[1].text, Job("_t.txt") + " exists and is read-only!\r\n");
    QCOMPARE(asked[1].title, std::string("Error Number: 75"));
    QCOMPARE(asked[2].text, Job("sa6.txt") + " exists and is read-only!\r\nError creating street atlas file.");
    QCOMPARE(asked[2].title, std::string("Error Number: 75"));
    // The hand-held list no longer ends silently.
    QCOMPARE(asked[3].text, Job("_hh.txt") + " exists and is read-only!");
    for (const char* suffix : {".gpx", "_t.txt", "sa6.txt", "_hh.txt"}) QCOMPARE(pvtest::ReadBytes(Job(suffix)), std::string("old"));
  }

  void withoutAProjectNothingIsWritten() {
    h.Load();
    QVERIFY(strDesFileName.empty());
    // The handlers are called directly because trigger() does nothing on a disabled action.
    h.w->mnuExpGPX_Click();
    h.w->mnuAscii_Click();
    h.w->mnuExportsa6_Click();
    h.w->mnuHandHeld_Click();
    const std::vector<ScriptedPrompts::Asked>& asked = h.prompts->asked;
    QCOMPARE(asked.size(), std::size_t{4});
    QCOMPARE(asked[0].text, std::string("Invalid procedure call or argument"));
    QCOMPARE(asked[1].text, std::string("\r\nError indexing file!"));
    QCOMPARE(asked[1].title, std::string("Error Number: 0"));
    QCOMPARE(asked[2].text, std::string("Invalid procedure call or argument\r\nError creating street atlas file."));
    QCOMPARE(asked[2].title, std::string("Error Number: 5"));
    QCOMPARE(asked[3].text, std::string("Invalid procedure call or argument"));
    // Looks at the whole folder, so a file under an unexpected name is caught as well.
    QVERIFY(fs::is_empty(h.dir));
  }
};

PV_QTEST_MAIN(PointExportsWindowTest)
#include "pointexports_qtest.moc"
