// What the program writes into a project, it can open and compress again;
// a project it cannot write it still opens for viewing; and its way out asks
// nothing of the windows it closes. Driven from the main window through the
// prompts seam, with the project's bytes on disk checked.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <cstdlib>
#include <utility>
#include <unistd.h>

#include "support/qtestmain.h"
#include "support/answerprompts.h"
#include "../description/descwindowfixture.h"
#include "../support/unwritable.h"
#include "../support/whenmodal.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/maintenance.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;
using pvtest::ModalAnswerer;

namespace {

// Answers every question Yes (or OK) unless an answer is queued, but No to
// changing the project's dates (which would bring up the project data), and
// records what was asked.
class YesPrompts : public pvtest::YesPrompts {
 public:
  YesPrompts() { noTo = {"Change project"}; }
};

std::string Bytes(const DescRecord& r) { return std::string(RecordBytes(r)); }

// Messages one after another, as a text a failed comparison shows.
QString Joined(const std::vector<std::string>& messages) {
  std::string out;
  for (const std::string& m : messages) out += m + "\n";
  return QString::fromStdString(out);
}

DescRecord Header() {
  DescRecord r;
  ClearRecord(r);
  r.SSN = "0000";
  return r;
}

DescRecord Mark(const char* ssn, const char* designation) {
  DescRecord r = pvtest::StoredRecovery(ssn, designation);
  r.Country = "US";
  r.State = "MD";
  r.County = "ALLEGANY";
  r.NewText = "RECOVERED AS DESCRIBED.";
  return r;
}

// OK on both project data windows.
void OkayProjectWindows(QWidget* modal) {
  if (auto* ds = qobject_cast<frmDataSet*>(modal)) ds->cmdOkay_Click();
  if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) hz->cmdOkay_Click();
}

}  // namespace

class ProjectWritesTest : public QObject, pvtest::DescMainWindow<YesPrompts> {
  Q_OBJECT

  std::vector<std::string> Messages() {
    std::vector<std::string> out = prompts->messages();
    prompts->asked.clear();
    return out;
  }
  std::string Path(const char* name) const { return (dir / name).string(); }

 private slots:
  void init() {
    LoadMainWindow("projwrites");
    strDefHemi1 = "N";
    strDefHemi2 = "W";
  }
  void cleanup() { CloseMainWindow(); }

  // With a project open, File > New, t3, Esc on the project data: the
  // program is named after t3.des, which does not exist. A new mark saved
  // then once made t3.des with blank bytes for its header, which File > Open
  // took and the D-file export refused as corrupted. The save is refused,
  // saying why, and no file is made; once the project data are entered
  // (which makes the file), the same save writes a project that opens and
  // compresses.
  void aSaveAfterACancelledNewMakesNoBrokenProject() {
    const std::string old = Bytes(Header()) + Bytes(Mark("0012", "SMITH"));
    OpenProject(old);
    prompts->textAnswers.push_back(Path("t3.des"));
    {
      ModalAnswerer answer([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
      w->action("mnuFileNew")->trigger();
      QCOMPARE(answer.shown, QStringList({"frmDataSet"}));
    }
    QCOMPARE(strDesFileName, Path("t3.des"));
    QVERIFY(!fs::exists(dir / "t3.des"));
    prompts->asked.clear();

    OpenWindow();
    Type(f->cboSSN, "1");
    Type(f->cboDRCode, "D");
    Type(f->txtDesignation, "NEW MARK");
    Type(f->cboState, "MD");
    Type(f->cboCounty, "ALLEGANY");
    Messages();
    f->cmdSave->click();
    const std::vector<std::string> asked = Messages();
    // The refusal carries its reason: the window adds nothing.
    const std::string refusal = NoProjectHeaderRefusal(Path("t3.des"));
    QVERIFY(!asked.empty());
    QCOMPARE(QString::fromStdString(asked.back()), QString::fromStdString(refusal));
    QVERIFY(!fs::exists(dir / "t3.des"));
    QCOMPARE(pvtest::ReadBytes(Des()), old);
    // The entries stay in the window, unsaved.
    QCOMPARE(f->txtDesignation->text(), QString("NEW MARK"));

    // The project data, as the message says: they make the file; the save
    // then writes the mark after them.
    {
      ModalAnswerer answer(OkayProjectWindows);
      w->action("mnuEditProj")->trigger();
    }
    QCOMPARE(fs::file_size(dir / "t3.des"), kDescRecordLength);
    f->cmdSave->click();
    QCOMPARE(fs::file_size(dir / "t3.des"), 2 * kDescRecordLength);
    std::string why;
    QCOMPARE(CheckProjectFile(Path("t3.des"), why), 2L);
    QCOMPARE(why, std::string());
    DescRecord saved;
    SetRecordBytes(saved, std::string_view(pvtest::ReadBytes(dir / "t3.des")).substr(kDescRecordLength));
    QCOMPARE(saved.SSN.str(), std::string("0001"));
    QCOMPARE(saved.Designation.trimmed(), std::string("NEW MARK"));
    QCOMPARE(pvtest::ReadBytes(Des()), old);
  }

  // Edit > Project Data when the open project's file was deleted or renamed
  // since it was opened: the windows came up empty and OK made a new
  // project of the header alone under the old name. It is said, no window
  // shows and nothing is written (empty windows are for a project never
  // stored, as above).
  void projectDataOfAProjectGoneSaysSoAndWritesNothing_data() {
    QTest::addColumn<bool>("renamed");
    QTest::newRow("deleted") << false;
    QTest::newRow("renamed") << true;
  }
  void projectDataOfAProjectGoneSaysSoAndWritesNothing() {
    QFETCH(bool, renamed);
    const std::string project = Bytes(Header()) + Bytes(Mark("0012", "SMITH"));
    OpenProject(project);
    if (renamed) fs::rename(Des(), dir / "moved.des");
    else fs::remove(Des());
    QStringList shown;
    {
      ModalAnswerer answer(OkayProjectWindows);
      w->action("mnuEditProj")->trigger();
      shown = answer.shown;
    }
    QCOMPARE(shown, QStringList());
    QCOMPARE(Joined(Messages()), QString::fromStdString("File " + Des() + " not found.\n"));
    QVERIFY(!fs::exists(Des()));
    if (renamed) QCOMPARE(pvtest::ReadBytes(dir / "moved.des"), project);
    // Put back, the project's data show and are written as before.
    pvtest::WriteBytes(Des(), project);
    {
      ModalAnswerer answer(OkayProjectWindows);
      w->action("mnuEditProj")->trigger();
      shown = answer.shown;
    }
    QCOMPARE(shown, QStringList({"frmDataSet", "frmHorzDataSet"}));
    QCOMPARE(fs::file_size(Des()), 2 * kDescRecordLength);
  }

  // A project that an older version made that way (blank bytes where the
  // header belongs, a mark after them) opens with a word on what it lacks,
  // and a mark saved into it is refused until the project data are
  // entered; its bytes stay as they were.
  void aProjectWithoutItsHeaderSaysSoWhenOpened() {
    const std::string broken = std::string(kDescRecordLength, '\0') + Bytes(Mark("0001", "NEW MARK"));
    OpenProject(broken);
    // OpenProject cleared what the opening asked: open it again to hear it.
    prompts->textAnswers.push_back(Des());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(Joined(Messages()), QString::fromStdString(Des() + "\r\n" + kMsgProjectHeaderMissing + "\n"));
    QCOMPARE(w->windowTitle().toStdString(), "PARVANE - " + Des());
    QCOMPARE(intSSNIndex[1], int16_t(2));

    OpenWindow();
    Type(f->cboSSN, "1");
    Type(f->txtDesignation, "CHANGED");
    Messages();
    f->cmdSave->click();
    const std::vector<std::string> asked = Messages();
    QVERIFY(!asked.empty());
    QCOMPARE(QString::fromStdString(asked.back()), QString::fromStdString(NoProjectHeaderRefusal(Des())));
    QCOMPARE(pvtest::ReadBytes(Des()), broken);
  }

  // A project that cannot be written opens for viewing whatever its marks
  // hold. Mark 0001 carries an older position code (source S, one decimal
  // in its latitude), which opening brings up to date by writing the record
  // back: that write failed, and only "Error indexing file!" showed. The
  // notice now names the mark, and nothing on disk changes.
  void aReadOnlyProjectWithAnOlderPositionCodeOpensForViewing_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("file read-only") << false;
    QTest::newRow("folder read-only") << true;
  }
  void aReadOnlyProjectWithAnOlderPositionCodeOpensForViewing() {
    QFETCH(bool, folder);
    DescRecord older = Mark("0001", "OLD CODE");
    older.HSource = "S";
    older.Latitude = "391512.5";
    older.Longitude = "0773015.12345";
    const std::string bytes = Bytes(Header()) + Bytes(older) + Bytes(Mark("0002", "SMITH"));
    pvtest::WriteBytes(Des(), bytes);
    std::vector<std::string> asked;
    std::string caption;
    bool menusOn = false;
    {
      pvtest::Unwritable lock(folder ? dir : fs::path(Des()),
                      folder ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_read);
      if (!lock.Holds()) QSKIP("nothing read-only can be made here");
      prompts->textAnswers.push_back(Des());
      w->action("mnuFileOpen")->trigger();
      asked = Messages();
      caption = w->windowTitle().toStdString();
      menusOn = w->action("mnuEdit")->isEnabled();
    }
    QCOMPARE(Joined(asked), QString::fromStdString(Des() +
                           "\r\nis read-only: it is open for viewing, and changes to it cannot be saved."
                           "\r\nMark 0001 keeps the position codes of an older version (source O or S), "
                           "shown as stored: opening brings them up to date (source O, order 4, "
                           "class 0) only where the file can be written.\n"));
    QCOMPARE(caption, "PARVANE - " + Des());
    QVERIFY(menusOn);
    QCOMPARE(intSSNIndex[1], int16_t(2));
    QCOMPARE(intSSNIndex[2], int16_t(3));
    QCOMPARE(pvtest::ReadBytes(Des()), bytes);
    QCOMPARE(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1L);

    // Writable again, the next opening brings the mark up to date.
    prompts->textAnswers.push_back(Des());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(Messages(), std::vector<std::string>());
    DescRecord upgraded;
    SetRecordBytes(upgraded, std::string_view(pvtest::ReadBytes(Des())).substr(kDescRecordLength, kDescRecordLength));
    QCOMPARE(upgraded.HSource.str() + upgraded.HOrder.str() + upgraded.HClass.str() + upgraded.HTech.str(),
             std::string("O40W"));
  }

  // A project of mode 644 in a folder of mode 555, as the super-user, who
  // may write into such a folder: the open said "... is read-only: it is
  // open for viewing, and changes to it cannot be saved." (it weighed the
  // folder's write bits) and left mark 0001's older position code as it was,
  // while the GPX import ("1 Points added."), Renumber Series and the
  // description window's Save wrote the project all the same. The open and
  // the writers ask the system one question: what the open announces is
  // what the writers do (here: they write, and the open brings the mark up
  // to date).
  void aFolderOfMode555IsTheSystemsToJudge_data() {
    QTest::addColumn<QString>("writer");
    for (const char* w : {"open only", "GPX import", "Renumber Series", "description Save"})
      QTest::newRow(w) << w;
  }
  void aFolderOfMode555IsTheSystemsToJudge() {
    QFETCH(QString, writer);
    if (geteuid() != 0) QSKIP("the super-user's rows (an ordinary user: tests/platform/readonly_test.cpp)");
    DescRecord older = Mark("0001", "OLD CODE");
    older.HSource = "S";
    older.Latitude = "391512.5";
    older.Longitude = "0773015.12345";
    const std::string bytes = Bytes(Header()) + Bytes(older) + Bytes(Mark("0002", "SMITH"));
    pvtest::WriteBytes(Des(), bytes);
    const fs::path points = fs::path(pvtest::MakeTempDir("gpx555")) / "points.gpx";
    pvtest::WriteBytes(points,
                       "<gpx>\r\n<wpt lat=\"38.5000000\" lon=\"-77.2500000\">\r\n<name>ZULU</name>\r\n"
                       "<cmt>ZULU</cmt>\r\n</wpt>\r\n</gpx>\r\n");
    fs::permissions(Des(), fs::perms(0644));
    fs::permissions(dir, fs::perms(0555));
    struct Writable {
      fs::path dir;
      ~Writable() { fs::permissions(dir, fs::perms(0755)); }
    } writableAgain{dir};

    prompts->textAnswers.push_back(Des());
    w->action("mnuFileOpen")->trigger();
    const QString opened = Joined(Messages());
    const bool announced = opened.contains("is read-only");
    QVERIFY2(!announced, qPrintable(opened));
    QCOMPARE(w->windowTitle().toStdString(), "PARVANE - " + Des());
    // The one-time upgrade of the older position code, as where the folder is
    // writable.
    DescRecord upgraded;
    SetRecordBytes(upgraded, std::string_view(pvtest::ReadBytes(Des())).substr(kDescRecordLength, kDescRecordLength));
    QCOMPARE(upgraded.HSource.str() + upgraded.HOrder.str() + upgraded.HClass.str() + upgraded.HTech.str(),
             std::string("O40W"));
    if (writer == "open only") return;

    const std::string before = pvtest::ReadBytes(Des());
    if (writer == "GPX import") {
      prompts->textAnswers.push_back(points.string());
      w->action("mnuGetgpx")->trigger();
    } else if (writer == "Renumber Series") {
      prompts->textAnswers.push_back("10");
      w->action("mnuRenSer")->trigger();
    } else {
      OpenWindow();
      Type(f->cboSSN, "2");
      Type(f->txtDesignation, "CHANGED");
      Messages();
      f->cmdSave->click();
    }
    const QString said = Joined(Messages());
    QVERIFY2(!said.contains("Permission denied") && !said.contains("Unable to"), qPrintable(said));
    QVERIFY2(pvtest::ReadBytes(Des()) != before, qPrintable(said));
    if (writer == "GPX import") QVERIFY2(said.contains("1 Points added."), qPrintable(said));
    fs::remove_all(points.parent_path());
  }

  // A project whose write bits are all off is read-only for every user, the
  // super-user too. As root it opened without the read-only notice an
  // ordinary user gets, and the description window's Save, Get PIDs from
  // Restart File ("2 PIDs updated in .des file!") and Edit > Project Data
  // wrote it, while Delete Descriptions refused it. The open says so, and
  // every writer is refused, says so, and leaves the project and its folder
  // as they were (no scratch or undo file). The refusal names the project
  // and the reason after the command's own words (most said "Could not
  // write to .des file!" alone, Format All only "Permission denied").
  void aProjectWithItsWriteBitsOffIsReadOnlyForEveryWriter_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("lead");  // the command's own words before the path ("": the path first)
    const char* couldNot = kMsgCouldNotWrite;
    for (const auto& [w, lead] : std::initializer_list<std::pair<const char*, const char*>>{
             {"description Save", couldNot},
             {"Get PIDs from Restart File", couldNot},
             {"Project Data", couldNot},
             {"Delete Descriptions", "Error deleting description(s)!"},
             {"Format All", ""},
             {"Delete All Historical Text", ""},
             {"Change Load Status", ""},
             {"Get Quad Names", "Error opening file!"},
             // Tools > Blank NULs said a bare "Permission denied"; Compress
             // "Unable to replace ...: Permission denied".
             {"Blank NULs (F12)", couldNot},
             {"Compress", couldNot}})
      QTest::newRow(w) << w << lead;
  }
  void aProjectWithItsWriteBitsOffIsReadOnlyForEveryWriter() {
    QFETCH(QString, writer);
    QFETCH(QString, lead);
    const std::string bytes = Bytes(Header()) + Bytes(Mark("0001", "K 45")) + Bytes(Mark("0002", "SMITH"));
    pvtest::WriteBytes(Des(), bytes);
    const fs::path restart = dir / "job.restart";
    std::string line = "0001  AB1234  K 45";
    line.resize(66, ' ');
    pvtest::WriteBytes(restart, line + "UID00001\n");
    fs::permissions(Des(), fs::perms(0444));
    // Get Quad Names looks for its table before it writes.
    const fs::path quadTable = fs::path(strSupportPath) / "Usgs_maps.txt";
    const bool hadQuadTable = fs::exists(quadTable);
    if (writer == "Get Quad Names" && !hadQuadTable) pvtest::WriteBytes(quadTable, "");
    prompts->textAnswers.push_back(Des());
    w->action("mnuFileOpen")->trigger();
    QCOMPARE(Joined(Messages()),
             QString::fromStdString(Des() + "\r\nis read-only: it is open for viewing, and changes to it cannot be "
                                            "saved.\n"));
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(dir)) before[e.path().filename().string()] = pvtest::ReadBytes(e.path());

    if (writer == "description Save") {
      OpenWindow();
      Type(f->cboSSN, "1");
      Type(f->txtDesignation, "CHANGED");
      Messages();
      f->cmdSave->click();
    } else if (writer == "Get PIDs from Restart File") {
      prompts->textAnswers.push_back(restart.string());
      w->action("mnuGetPIDSRst")->trigger();
    } else if (writer == "Project Data") {
      ModalAnswerer answer(OkayProjectWindows);
      w->action("mnuEditProj")->trigger();
    } else if (writer == "Delete Descriptions" || writer == "Change Load Status") {
      pvtest::WhenModal([](QWidget*) {
        ListingsForm()->lstChoices->selectAll();
        ListingsForm()->cmdOkay->click();
      });
      w->action(writer == "Change Load Status" ? "mnuChgLoad" : "mnuDelete")->trigger();
    } else if (writer == "Delete All Historical Text") {
      w->action("mnuDelAllHistTxt")->trigger();
    } else if (writer == "Get Quad Names") {
      w->action("mnuQuadMaps")->trigger();
    } else if (writer == "Blank NULs (F12)") {
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w.get()));
      QTest::keyClick(w.get(), Qt::Key_F12);
    } else if (writer == "Compress") {
      w->action("mnuCompressFile")->trigger();
    } else {
      w->action("mnuFormatAll")->trigger();
    }
    const std::vector<ScriptedPrompts::Asked> questions = prompts->asked;
    const std::vector<std::string> asked = Messages();
    std::map<std::string, std::string> after;
    for (const auto& e : fs::directory_iterator(dir)) after[e.path().filename().string()] = pvtest::ReadBytes(e.path());
    fs::permissions(Des(), fs::perms(0644));
    if (!hadQuadTable) fs::remove(quadTable);
    QVERIFY(!asked.empty());
    const QString said = Joined(asked);
    // The refusal: the command's own words, the project's path and the
    // system's reason, each on a line of its own.
    const QString refusal = (lead.isEmpty() ? QString() : lead + "\r\n") + QString::fromStdString(Des()) +
                            "\r\nPermission denied";
    QVERIFY2(said.contains(refusal), qPrintable(said));
    // Delete Descriptions' and Compress's titles keep the error number of
    // the reason.
    if (writer == "Delete Descriptions" || writer == "Compress")
      for (const ScriptedPrompts::Asked& q : questions)
        if (QString::fromStdString(q.text).contains(refusal)) QCOMPARE(q.title, std::string("Error 70"));
    for (const char* done : {"updated", "deleted!", "complete!", "to be loaded", "Compressed!", "replaced."})
      QVERIFY2(!said.contains(done), qPrintable(said));
    QCOMPARE(pvtest::ReadBytes(Des()), bytes);
    QVERIFY(after == before);
  }

  // A mark loaded in the description window, Exit twice, then Esc in the
  // main window: the descriptive-text window asked "Any changes made to the
  // text will not be saved. Continue?" as if its close box had been used,
  // and either answer ended the program. The program's way out asks
  // nothing of it.
  void exitAsksNothingOfTheTextWindow() {
    OpenProject(Bytes(Header()) + Bytes(Mark("0012", "SMITH")));
    bool ended = false;
    w->endProgram = [&ended] { ended = true; };
    OpenWindow();
    Type(f->cboSSN, "12");
    QCOMPARE(f->txtDesignation->text(), QString("SMITH"));
    f->cmdCancel->click();
    f->cmdCancel->click();
    QVERIFY(!f->isVisible());
    QVERIFY(w->isVisible());
    Messages();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(ended);
    QCOMPARE(Joined(Messages()), QString());
  }
};

PV_QTEST_MAIN(ProjectWritesTest)
#include "projectwrites_qtest.moc"
