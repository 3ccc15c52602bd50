// Tools > Convert (DOS to Unix, Unix to DOS) and Tools > Find problem
// characters, driven from the main window through the prompts seam to the
// files on disk.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "mainwindowharness.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/ui/textview.h"

namespace fs = std::filesystem;

// Each test queues its answers in prompts->textAnswers, triggers a menu action, then checks the
// bytes on disk, the recorded messages and file requests, and the stored settings. The answers
// must be queued before the trigger, because the action asks for its file while it runs.
class FileToolsTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  // These references are declared after h because members are initialised in declaration order, so
  // the harness exists before they bind. Being references, they see whatever Start and the actions
  // later put in the harness.
  std::shared_ptr<ScriptedPrompts>& prompts = h.prompts;
  std::unique_ptr<frmMain>& w = h.w;
  fs::path& dir = h.dir;
  std::vector<ReadOnlyText>& viewed = h.viewed;

  // The default "unset" lets a test tell a setting that was never written from one holding a
  // folder.
  std::string LastCvtDir() const { return GetSetting("Parvane", "Settings", "LastCvtDir", "unset"); }

 private slots:
  void init() {
    h.Start("cvt");
    // The Tools menu needs an open project.
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    h.OpenProject(std::string(RecordBytes(header)));
    // A failure in init makes Qt Test skip the test function, so no test triggers an action on a
    // disabled menu.
    QVERIFY(w->action("mnuTools")->isEnabled());
  }
  void cleanup() {
    // A failed QCOMPARE returns from the test at once and could leave the processing window
    // showing, so it is hidden here before the harness stops.
    ProcessingDialog()->hide();
    h.Stop();
  }

  void dosToUnixConvertsAndAlwaysTells() {
    QVERIFY(w->action("mnuDOStoUnix")->isEnabled());
    QCOMPARE(w->action("mnuDOStoUnix")->text(), QString("File from DOS to Unix"));
    const fs::path f = dir / "a.txt";
    pvtest::WriteBytes(f, "a\r\nb\r\n");
    prompts->textAnswers = {f.string()};
    w->action("mnuDOStoUnix")->trigger();
    QCOMPARE(pvtest::ReadBytes(f), std::string("a\nb\n"));
    // An empty box says it is done.
    QCOMPARE(prompts->messages(), std::vector<std::string>{""});
    const FileDialogRequest& req = prompts->fileRequests.at(0);
    QCOMPARE(req.title, std::string("Convert a DOS file to Unix"));
    QCOMPARE(req.filter, std::string("D-Files (*.dsc)|*.dsc|Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    QCOMPARE(req.folder, QDir::homePath().toStdString() + "/");  // nothing remembered yet
    QCOMPARE(req.defaultExt, std::string("dsc"));
    QCOMPARE(LastCvtDir(), dir.string() + "/");

    // A D-file by name goes through the processing window and keeps its NULs.
    const fs::path dsc = dir / "b.dsc";
    // The length is given because building the string from the literal alone would stop at the
    // NUL. The 7 bytes are D, NUL, CR, LF, x, CR, LF; dropping the two CRs leaves the 5 expected
    // below.
    pvtest::WriteBytes(dsc, std::string("D\0\r\nx\r\n", 7));
    prompts->asked.clear();
    prompts->textAnswers = {dsc.string()};
    w->action("mnuDOStoUnix")->trigger();
    QCOMPARE(pvtest::ReadBytes(dsc), std::string("D\0\nx\n", 5));
    // Title and label text outlive hiding the window, so they show that it was used even though it
    // is closed again by now.
    QCOMPARE(ProcessingDialog()->windowTitle(), QString("Convert DOS to UNIX"));
    QVERIFY(!ProcessingDialog()->isVisible());
    // The first conversion stored its folder, so this second request must open there instead of in
    // the home folder. Clearing asked does not clear fileRequests, hence back().
    QCOMPARE(prompts->fileRequests.back().folder, dir.string() + "/");
  }

  void desFilesAndReadOnlyFilesAreRefused() {
    // Both spellings are tried because the refusal must not depend on the case of the extension.
    for (const char* name : {"x.des", "X.DES"}) {
      const fs::path f = dir / name;
      pvtest::WriteBytes(f, "a\r\n");
      for (const char* item : {"mnuDOStoUnix", "mnuUnixToDOS"}) {
        prompts->asked.clear();
        // Resetting the folder before each trigger makes the check below prove that this very run
        // stored it, not an earlier pass of the loop.
        SaveSetting("Parvane", "Settings", "LastCvtDir", "/elsewhere/");
        prompts->textAnswers = {f.string()};
        w->action(item)->trigger();
        QCOMPARE(prompts->messages(), std::vector<std::string>{"Cannot convert .des file!"});
        QCOMPARE(pvtest::ReadBytes(f), std::string("a\r\n"));
        QCOMPARE(LastCvtDir(), dir.string() + "/");  // stored all the same
      }
    }
    const fs::path ro = dir / "ro.txt";
    // The mixed line ends give both commands something to change, so unchanged bytes show that
    // neither one wrote to the file.
    pvtest::WriteBytes(ro, "a\r\nb\n");
    fs::permissions(ro, fs::perms::owner_write, fs::perm_options::remove);
    prompts->asked.clear();
    // One answer for each trigger, used in turn.
    prompts->textAnswers = {ro.string(), ro.string()};
    w->action("mnuDOStoUnix")->trigger();
    w->action("mnuUnixToDOS")->trigger();
    // The two commands word the refusal differently, so the list also depends on the order of the
    // triggers.
    QCOMPARE(prompts->messages(), (std::vector<std::string>{ro.string() + " is read-only!", "File is read-only"}));
    QCOMPARE(pvtest::ReadBytes(ro), std::string("a\r\nb\n"));
  }

  void unixToDosIsSilentOnSuccess() {
    QCOMPARE(w->action("mnuUnixToDOS")->text(), QString("File from Unix to DOS"));
    const fs::path f = dir / "u.txt";
    // The first line already ends in CR LF and must not gain a second CR; only the bare LFs after
    // b and c do, taking 7 bytes to 9.
    pvtest::WriteBytes(f, "a\r\nb\nc\n");
    prompts->textAnswers = {f.string()};
    w->action("mnuUnixToDOS")->trigger();
    QCOMPARE(pvtest::ReadBytes(f), std::string("a\r\nb\r\nc\r\n"));
    // An empty list means no box at all, unlike the single empty message that DOS to Unix leaves.
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(prompts->fileRequests.at(0).title, std::string("Convert Unix File to DOS"));
    QCOMPARE(prompts->fileRequests.at(0).filter, std::string("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    QCOMPARE(LastCvtDir(), dir.string() + "/");

    const fs::path dsc = dir / "d.dsc";
    pvtest::WriteBytes(dsc, std::string("D\0\nx\n", 5));
    prompts->textAnswers = {dsc.string()};
    w->action("mnuUnixToDOS")->trigger();
    QCOMPARE(pvtest::ReadBytes(dsc), std::string("D\0\r\nx\r\n", 7));
    QCOMPARE(ProcessingDialog()->lblProcessing->text(), QString("Converting to Dos."));

    // A missing file: the converter's reason.
    prompts->textAnswers = {(dir / "gone.txt").string()};
    w->action("mnuUnixToDOS")->trigger();
    // Nothing was cleared since the start of the test, so a single message here also proves that
    // the .dsc conversion above was silent.
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"Unable to read " + (dir / "gone.txt").string() + ": File not found"});
  }

  void cancellingChangesNothing() {
    SaveSetting("Parvane", "Settings", "LastCvtDir", "/kept/");
    for (const char* item : {"mnuDOStoUnix", "mnuUnixToDOS", "mnuFindProbChar"}) {
      // This answer acts as Cancel in the file prompt instead of naming a file.
      prompts->textAnswers = {"\x18"};
      w->action(item)->trigger();
    }
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    QCOMPARE(LastCvtDir(), std::string("/kept/"));
    QVERIFY(viewed.empty());
  }

  void findProblemCharactersShowsTheReport() {
    QCOMPARE(w->action("mnuFindProbChar")->text(), QString("Find problem characters in a text file"));
    SaveSetting("Parvane", "Settings", "LastDesFullName", "/last/job.des");
    const fs::path f = dir / "notes.txt";
    pvtest::WriteBytes(f, "ab\r\ncd\tx\r\n");
    // The report is named after the scanned file, notes.txt giving notes-rpt.txt. An existing one
    // must be replaced without a question, which the empty message list below confirms.
    pvtest::WriteBytes(dir / "notes-rpt.txt", "old report");
    prompts->textAnswers = {f.string()};
    w->action("mnuFindProbChar")->trigger();
    const FileDialogRequest& req = prompts->fileRequests.at(0);
    QCOMPARE(req.title, std::string("Open Text File"));
    QCOMPARE(req.fileName, std::string("/last/job.des"));
    QCOMPARE(req.defaultExt, std::string("txt"));
    QVERIFY(!ProcessingDialog()->isVisible());
    const std::string report = pvtest::ReadBytes(dir / "notes-rpt.txt");
    QVERIFY(report.find("7            2          3        9       Horizontal tab\r\n") != std::string::npos);
    QVERIFY(report.ends_with("This is a DOS file.\r\n"));
    QCOMPARE(viewed.size(), std::size_t(1));
    QCOMPARE(viewed[0].fileName, (dir / "notes-rpt.txt").string());
    QCOMPARE(viewed[0].text, report);
    QVERIFY(viewed[0].wait);
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    // Unlike the two conversions, the scan leaves the remembered folder alone.
    QCOMPARE(LastCvtDir(), std::string("unset"));
  }

  // More than 1,000 bytes: the processing window, one step per 1,000.
  void longScansShowTheProcessingWindow() {
    const fs::path f = dir / "long.dat";
    // 5001 bytes hold five whole steps of 1,000; the one byte left over adds no sixth, so the
    // bar's maximum is 5.
    pvtest::WriteBytes(f, std::string(5001, 'x'));
    prompts->textAnswers = {f.string()};
    w->action("mnuFindProbChar")->trigger();
    // The bar as the scan left it: set up for 5 steps and moved to the end.
    QCOMPARE(ProcessingDialog()->Prgb->maximum(), 5);
    QCOMPARE(ProcessingDialog()->Prgb->value(), 5);
    QCOMPARE(ProcessingDialog()->windowTitle(), QString("Find Problem Characters In a File"));
    QCOMPARE(ProcessingDialog()->lblProcessing->text(), QString("Checking file byte-by-byte"));
    QVERIFY(!ProcessingDialog()->isVisible());
    QCOMPARE(viewed.size(), std::size_t(1));

    // A missing file: its reason, titled as the command; no report.
    prompts->textAnswers = {(dir / "gone.txt").string()};
    w->action("mnuFindProbChar")->trigger();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{"Unable to read " + (dir / "gone.txt").string() + ": File not found"});
    QCOMPARE(prompts->asked.back().title, std::string("Find Problem Characters"));
    QVERIFY(!fs::exists(dir / "gone-rpt.txt"));
  }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its meta-object code compiled where the full definition is visible.
PV_QTEST_MAIN(FileToolsTest)
#include "filetools_qtest.moc"
