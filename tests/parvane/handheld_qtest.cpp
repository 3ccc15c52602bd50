// Tools > Convert > Garmin to HH and Check > HH Discrepancies Via www from the
// main window, through the prompts seam and a local web service, to the files
// on disk and the report shown in the viewer.
#include <QAction>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "datasheet/webrequest.h"
#include "filetools/ui/frmEdit.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "servers/httpstub.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

// Drives two hand-held file commands of the main window through their menu actions and compares
// prompts, saved settings, files on disk and the shown report with exact expected text. Each test
// queues scripted answers and writes its input into a temporary folder before it triggers an
// action, since the command takes its answers while it runs. Lookups go to an HTTP stub whose
// address is stored as a setting first. The fixture rebuilds prompts, program state, web layer and
// window around every test.
class HandHeldTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  std::unique_ptr<frmMain> w;
  // Holds a test's input; the commands write their results beside it, as in way.txt to way_hh.txt
  // and marks.txt to marks.rpt.
  fs::path dir;

 private slots:
  void init() {
    pvtest::IsolateHome();
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    ResetProgramState();
    ResetWebLayer();
    // Set after the reset so that it stays in force: waits requested through this hook return at
    // once.
    CurrentWebHooks().wait = [](int) {};
    dir = pvtest::MakeTempDir("hh");
    const auto f = pvtest::MakeStartupFolders();
    w = std::make_unique<frmMain>(f.program);
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
    // Drops whatever loading the form asked, so that indexes such as asked.at(1) count from the
    // test's own first prompt.
    prompts->asked.clear();
  }
  // The editor and the main window go while the test's prompts are still installed; the fresh
  // prompts then keep unused answers from reaching the next test.
  void cleanup() {
    if (IsEditWindowLoaded()) delete EditWindow();
    w.reset();
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetWebLayer();
    ResetProgramState();
  }

  void convertsThenChecksAgainstTheService() {
    fs::copy_file(pvtest::FixturesDir() / "geodesy" / "garmin.txt", dir / "way.txt");
    // Answers are used in order: the file first, then the agency symbol, which is typed in lower
    // case and stored as QZV.
    prompts->textAnswers = {(dir / "way.txt").string(), "qzv"};
    w->action("mnuGarminToHH")->trigger();
    QCOMPARE(prompts->fileRequests.at(0).title, std::string("Open Garmin Waypoint Text File"));
    QCOMPARE(prompts->asked.at(1).text, std::string("Enter Agency Symbol:"));
    QCOMPARE(prompts->messages().back(), std::string("Conversion complete!"));
    QCOMPARE(GetSetting("Parvane", "Settings", "RecAgcy", ""), std::string("QZV"));
    // HOME01 is a six-character name; the dated and short ones are skipped.
    const std::string hh = pvtest::ReadBytes(dir / "way_hh.txt");
    QCOMPARE(hh, std::string("HOME01|SMITH 2|N381234.5|W0771234.5|HH2|QZV\r\n"));

    // A second run asks before overwriting; No leaves the file.
    prompts->asked.clear();
    // One text answer is enough, because the run ends at the overwrite question.
    prompts->textAnswers = {(dir / "way.txt").string()};
    prompts->messageAnswers = {MsgResult::No};
    w->action("mnuGarminToHH")->trigger();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"File exists.\r\nOverwrite?"});

    // The records cover a valid PID, an invalid one, and the first PID again with HH1, for which
    // one decimal of a second is too few.
    pvtest::WriteBytes(dir / "marks.txt",
                       "AB1234|ONE|N381234.5|W0771234.5|HH2|QZV\r\n"
                       "BAD|X|Y|Z\r\n"
                       "AB1234|ONE|N381234.5|W0771234.5|HH1\r\n");
    pvtest::HttpStub stub;
    stub.route("/CORS-Proxy/neighbors41/discrep_for_one",
               {{.body = "<html><table><tr><td>UID</td><td>7</td></tr>"
                         "<tr><td>DESIGNATION</td><td>ONE</td></tr>"
                         "<tr><td>NAD 83 LAT</td><td>N381244.7</td></tr></table>"}});
    QVERIFY2(stub.start(60), stub.error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub.base());
    prompts->asked.clear();
    prompts->textAnswers = {(dir / "marks.txt").string()};
    QString caption;
    std::string shown;
    // Must be registered before the trigger, which doesn't return until the modal report closes;
    // caption and text are copied while the editor is still open.
    pvtest::WhenModal([&](QWidget*) {
      caption = EditWindow()->windowTitle();
      shown = EditWindow()->Text();
      EditWindow()->mnuCloseEditor_Click();
    });
    w->action("mnuCheckHHFile")->trigger();
    QCOMPARE(w->action("mnuCheckHHFile")->text(), QString("HH Discrepancies Via www"));
    // The latitudes differ by 44.7 - 34.5 = 10.2 seconds, just over the limit of 10, so both
    // AB1234 records report it.
    const std::string expected =
        "PID              PROBLEM\r\n\r\n"
        "AB1234 HH quality equal to or less than DB quality.\r\n"
        "       HH 83 latitude (N381234.5) is more that 10 seconds different from DB (N381244.7)\r\n"
        "BAD - Invalid PID\r\n"
        "AB1234 Duplicate PID found.\r\n"
        "       Invalid Latitude. (381234.5)  Two decimal places expected.\r\n"
        "       Invalid Longitude. (0771234.5)  Two decimal places expected.\r\n"
        "       HH 83 latitude (N381234.5) is more that 10 seconds different from DB (N381244.7)\r\n";
    QCOMPARE(pvtest::ReadBytes(dir / "marks.rpt"), expected);
    QCOMPARE(shown, expected);
    QVERIFY(caption.contains("HH Script Problems"));
    const auto requests = stub.requests();
    // BAD is rejected without a lookup, while the duplicate AB1234 is looked up again: two
    // requests for three records.
    QCOMPARE(requests.size(), std::size_t(2));
    QCOMPARE(requests[0].path, std::string("/CORS-Proxy/neighbors41/discrep_for_one"));
    QCOMPARE(requests[0].query, std::string("PID=AB1234"));
  }

  // XX fails the PID check locally and is already in the report when the lookup of AB1234 gets
  // status 500. The check then gives a single message, and the partial report stays on disk.
  void aServiceFailureStopsTheCheckAndShowsNoReport() {
    pvtest::HttpStub stub;
    stub.route("*", {{.status = 500, .body = "down"}});
    QVERIFY2(stub.start(60), stub.error().c_str());
    SaveSetting("Parvane", "Settings", "AgencyHost", stub.base());
    pvtest::WriteBytes(dir / "m.txt", "XX|1|2|3\r\nAB1234|ONE|N381234.5|W0771234.5|HH2\r\n");
    prompts->textAnswers = {(dir / "m.txt").string()};
    w->action("mnuCheckHHFile")->trigger();
    QCOMPARE(prompts->messages().size(), std::size_t(1));
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with a line break.
    QVERIFY(prompts->messages()[0].rfind("\r\n", 0) == 0);
    QVERIFY(!IsEditWindowLoaded() || !EditWindow()->isVisible());
    QCOMPARE(pvtest::ReadBytes(dir / "m.rpt"),
             std::string("PID              PROBLEM\r\n\r\nXX - Invalid PID\r\n"));
  }

  // The refusal is the last prompt, so no completion message follows it, and no converted record
  // reaches the output.
  void wgs84DatumStopsWithAnEmptyOutput() {
    fs::copy_file(pvtest::FixturesDir() / "geodesy" / "garmin_wgs84.txt", dir / "w.txt");
    prompts->textAnswers = {(dir / "w.txt").string(), ""};
    w->action("mnuGarminToHH")->trigger();
    QCOMPARE(prompts->asked.back().text, std::string("Invalid datum!"));
    QCOMPARE(prompts->asked.back().title, std::string("Convert Garmin to HH"));
    QCOMPARE(pvtest::ReadBytes(dir / "w_hh.txt"), std::string());
  }
};

// The Q_OBJECT class is defined in this source file, so its moc output is included after the class
// definition, which it needs.
PV_QTEST_MAIN(HandHeldTest)
#include "handheld_qtest.moc"
