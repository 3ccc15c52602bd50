// The record editors driven from Lumbrate's main window through the prompts
// seam: Edit > Lvl File (the field file in the viewer line by line with its
// check listing in the record editor) and Edit > VertObs > Line-by-line,
// Edit Line opening the record editor of the file on the selected line, its
// rebuilt line replacing the selection, and the viewer's Save writing the
// bytes to disk.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../leveling/editors/lvleditorlines.h"
#include "../leveling/editors/tvleditorlines.h"
#include "../store/startupfixture.h"
#include "viewerfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "support/passthrough.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

const char* const kEditLvlTitle = "Lumbrate";

using pvtest::kLvlB;
using pvtest::kLvlE;
using pvtest::kLvlI;

// The E record as the check marks it: cut to 92 columns, line 12 in 93-97.
const std::string kEditEMarked = kLvlE + std::string(92 - kLvlE.size(), ' ') + "   12";
const std::string kEditListing = "LINE  COL   ERROR/WARNING\r\n   12  53-57 Error-Imbalance\r\n";

QString Bytes(const std::string& s) {
  return QString::fromLatin1(s.data(), static_cast<int>(s.size()));
}

}  // namespace

class EditRecordsTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path job, lvl;

  void SelectLine(int n) { pvtest::SelectViewerLines(n, n); }

 private slots:
  void init() {
    ResetMarkTable();
    LoadMainWindow(kEditLvlTitle, {"frmlvlEditor"});
    job = pvtest::MakeTempDir("job");
    SaveSetting(kEditLvlTitle, "Settings", "TvlDirectory", job.string() + "/");
    lvl = job / "LINE1.lvl";
    pvtest::WriteBytes(lvl, kLvlI + "\r\n" + kLvlB + "\r\n" + kEditEMarked + "\r\n");
    pvtest::WriteBytes(job / "LINE1_lvl.err", kEditListing);
  }

  void cleanup() {
    if (IsEditWindowLoaded()) EditWindow()->hide();
    CloseMainWindow();
    ResetMarkTable();
    fs::remove_all(job);
  }

  void editLvlShowsTheFileAndItsListing() {
    s->textAnswers = {lvl.string()};
    Trigger("mnuEditLvl");
    QCOMPARE(s->fileRequests.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(s->fileRequests[0].title), QString("Open lvl File"));
    QCOMPARE(QString::fromStdString(s->fileRequests[0].filter),
             QString("lvl (*.lvl)|*.lvl|bok (*.bok)|*.bok"));
    QCOMPARE(QString::fromStdString(s->fileRequests[0].folder),
             QString::fromStdString(job.string() + "/"));
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QCOMPARE(Bytes(v->Text()), Bytes(pvtest::ReadBytes(lvl)));
    QCOMPARE(QString::fromStdString(v->EditFileMode), QString("Linebyline"));
    QCOMPARE(QString::fromStdString(v->EditFileName), QString::fromStdString(lvl.string()));
    QVERIFY(!v->ChangesNotSaved);
    QCOMPARE(Bytes(LvlEditorWindow()->ViewErrorText()), Bytes(kEditListing));
    QVERIFY(s->messages().empty());
    // The other field-file dialogs start in the chosen file's folder.
    QVERIFY(GetSetting(kEditLvlTitle, "Settings", "LastDirectory", "") != "");
  }

  void editLineRebuildsTheRecordAndSaveWritesIt() {
    strMarkDesig[12] = "BENCH MARK TWELVE";
    s->textAnswers = {lvl.string()};
    Trigger("mnuEditLvl");
    frmEdit* v = EditWindow();
    SelectLine(2);
    QString lineNo;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmlvlEditor*>(modal);
      QVERIFY(ed);
      lineNo = ed->txtLineNo->text();
      ed->findChild<QLineEdit*>("txtItem(5)")->setText("-99");
      // The point number typed again (13, then its own 12): the designation
      // follows mark 12.
      pvtest::RetypePointNumber(ed, "13");
      ed->findChild<QPushButton*>("cmdSave")->click();
    });
    v->mnuEditLine_Click();
    QCOMPARE(lineNo, QString("2"));
    std::string b = kLvlB;
    b.replace(15, 25, "BENCH MARK TWELVE        ");
    b.replace(41, 5, "-99.0");
    const std::string expected = kLvlI + "\r\n" + b + "\r\n" + kEditEMarked + "\r\n";
    QCOMPARE(Bytes(v->Text()), Bytes(expected));
    QVERIFY(v->ChangesNotSaved);
    v->mnuSaveFile_Click();
    QCOMPARE(Bytes(pvtest::ReadBytes(lvl)), Bytes(expected));
  }

  void theRecordNumberOfAFindingAndCancel() {
    s->textAnswers = {lvl.string()};
    Trigger("mnuEditLvl");
    frmEdit* v = EditWindow();
    const std::string before = v->Text();
    SelectLine(3);
    QString lineNo, shown;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmlvlEditor*>(modal);
      lineNo = ed->txtLineNo->text();
      shown = ed->findChild<QLineEdit*>("txtItem(1)")->text();
      ed->findChild<QPushButton*>("cmdExit")->click();
    });
    v->mnuEditLine_Click();
    QCOMPARE(lineNo, QString("12"));
    QCOMPARE(shown, QString("  13"));
    QCOMPARE(Bytes(v->Text()), Bytes(before));
    QVERIFY(!v->ChangesNotSaved);

    // Okay on the marked record: it comes back without its line number.
    SelectLine(3);
    pvtest::WhenModal([&](QWidget* modal) {
      qobject_cast<frmlvlEditor*>(modal)->findChild<QPushButton*>("cmdSave")->click();
    });
    v->mnuEditLine_Click();
    QCOMPARE(Bytes(v->Text()), Bytes(kLvlI + "\r\n" + kLvlB + "\r\n" + kLvlE + "\r\n"));
  }

  void nothingSelectedOrAnotherFileTypeOpensNothing() {
    s->textAnswers = {lvl.string()};
    Trigger("mnuEditLvl");
    frmEdit* v = EditWindow();
    v->SetSelection(0, 0);
    v->mnuEditLine_Click();
    SelectLine(1);
    w->SetupEditor("txt");
    w->SetupEditor("afl");
    QVERIFY(!LvlEditorWindow()->isVisible());
    QVERIFY(!v->ChangesNotSaved);
  }

  void cancelledDialogOrMissingFileChangesNothing() {
    EditWindow()->hide();
    s->textAnswers = {"\x18"};
    Trigger("mnuEditLvl");
    QVERIFY(!EditWindow()->isVisible());
    // A missing field file shows nothing; a listing beside it still loads.
    pvtest::WriteBytes(job / "GONE_lvl.err", "listing of a gone file\r\n");
    s->textAnswers = {(job / "GONE.lvl").string()};
    Trigger("mnuEditLvl");
    QVERIFY(!EditWindow()->isVisible());
    QVERIFY(s->messages().empty());
    QCOMPARE(Bytes(LvlEditorWindow()->ViewErrorText()), Bytes("listing of a gone file\r\n"));
    QVERIFY(!fs::exists(job / "GONE.lvl"));
  }

  void lineByLineEditsAnObservationLineAndSaveWritesIt() {
    const fs::path hgz = job / "LINE1.hgz";
    // The fourth line has lost its code.
    const std::string terminator = "000145*  *260612\r\n000150*AB*";
    pvtest::WriteBytes(hgz, pvtest::kTvlHeader + "\r\n" + pvtest::kTvl41 + "\r\n" + pvtest::kTvl43 +
                                "\r\n" + terminator + "\r\n");
    strVertObsFileName = hgz.string();
    Trigger("mnuEditLbyL");
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QCOMPARE(QString::fromStdString(v->EditFileMode), QString("Linebyline"));
    SelectLine(2);
    QString caption;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmTVLEditor*>(modal);
      QVERIFY(ed);
      caption = ed->windowTitle();
      ed->findChild<QLineEdit*>("txtItem(2)")->setText("7");      // starting point
      ed->findChild<QLineEdit*>("txtItem(14)")->setText("1234");  // stadia sum
      ed->findChild<QPushButton*>("cmdSave")->click();
    });
    v->mnuEditLine_Click();
    QCOMPARE(caption, QString("Section Running"));
    std::string running = pvtest::kTvl41;
    running.replace(16, 4, "0007");
    running.replace(48, 5, " 1234");
    const std::string expected = pvtest::kTvlHeader + "\r\n" + running + "\r\n" + pvtest::kTvl43 +
                                 "\r\n" + terminator + "\r\n";
    QCOMPARE(Bytes(v->Text()), Bytes(expected));
    QVERIFY(v->ChangesNotSaved);
    v->mnuSaveFile_Click();
    QCOMPARE(Bytes(pvtest::ReadBytes(hgz)), Bytes(expected));

    // A line whose code is blank asks for it; no answer changes nothing.
    SelectLine(4);
    s->textAnswers = {""};
    v->mnuEditLine_Click();
    QCOMPARE(Bytes(v->Text()), Bytes(expected));
    QVERIFY(!TvlEditorWindow()->isVisible());
  }

  // A record the user leaves as it was, Okay (at once, or after every item
  // was passed through with Tab twice round), the viewer's Save: the field
  // file keeps its bytes. (The rebuild wrote "E   13 SECOND MARK" with 16
  // blanks at the end for "E 0013 SECOND MARK", and "  12" with 10 blanks
  // for the B record's "0012".)
  void okayOnARecordLeftAsItWasKeepsItsBytes_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("walk");
    QTest::newRow("E record, Okay") << 9 << false;
    QTest::newRow("E record, passed through") << 9 << true;
    QTest::newRow("B record, Okay") << 6 << false;
    QTest::newRow("B record, passed through") << 6 << true;
  }
  void okayOnARecordLeftAsItWasKeepsItsBytes() {
    QFETCH(int, line);
    QFETCH(bool, walk);
    // The project names the marks as the field file does.
    strMarkDesig[12] = "FIRST MARK";
    strMarkDesig[13] = "SECOND MARK";
    const fs::path a = job / "A.lvl";
    fs::copy_file(pvtest::FixturesDir() / "lumbrate" / "import" / "A.lvl", a);
    const std::string before = pvtest::ReadBytes(a);
    s->textAnswers = {a.string()};
    Trigger("mnuEditLvl");
    frmEdit* v = EditWindow();
    SelectLine(line);
    pvtest::WhenModal([walk](QWidget* modal) {
      auto* ed = qobject_cast<frmlvlEditor*>(modal);
      QVERIFY(ed);
      if (walk) pvtest::PassThrough(ed);
      ed->findChild<QPushButton*>("cmdSave")->click();
    });
    v->mnuEditLine_Click();
    QCOMPARE(Bytes(v->Text()), Bytes(before));
    v->mnuSaveFile_Click();
    QCOMPARE(Bytes(pvtest::ReadBytes(a)), Bytes(before));
  }

  // Insert in an observation file's viewer, no clipboard, a record type
  // typed, the record editor confirmed as it shows the new line: the line is
  // written whole, 80 columns. (A line title showed the project title and
  // was inserted without it; a running came back 10 characters long.)
  void anInsertedLineIsWrittenWhole_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("line title") << "11" << "000000*11*LEVEL LINE 12" + QString(80 - 23, ' ');
    QTest::newRow("section running") << "41" << "000000*41*" + QString(70, ' ');
  }
  void anInsertedLineIsWrittenWhole() {
    QFETCH(QString, code);
    QFETCH(QString, expected);
    strProjTitle = "LEVEL LINE 12";
    const fs::path hgz = job / "LINE1.hgz";
    pvtest::WriteBytes(hgz, pvtest::kTvlHeader + "\r\n000150*AB*\r\n");
    strVertObsFileName = hgz.string();
    Trigger("mnuEditLbyL");
    frmEdit* v = EditWindow();
    SelectLine(2);
    s->messageAnswers = {MsgResult::No};
    s->textAnswers = {code.toStdString()};
    QString shown;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmTVLEditor*>(modal);
      QVERIFY(ed);
      shown = ed->findChild<QLineEdit*>("txtItem(1)")->text();
      ed->findChild<QPushButton*>("cmdSave")->click();
    });
    v->mnuInsLine_Click();
    if (code == "11") QCOMPARE(shown, QString("LEVEL LINE 12"));
    QCOMPARE(Bytes(v->Text()), Bytes(pvtest::kTvlHeader + "\r\n" + expected.toStdString() + "\r\n000150*AB*\r\n"));
  }

  // An observation line whose title is empty shows the project title;
  // Okay writes it, as it writes a title typed. A line left as its columns
  // show it keeps its own form.
  void aLineTitleFilledByTheWindowIsWritten() {
    strProjTitle = "LEVEL LINE 12";
    const fs::path hgz = job / "LINE1.hgz";
    pvtest::WriteBytes(hgz, pvtest::kTvlHeader + "\r\n000020*11*\r\n000030*15*A NOTE\r\n");
    strVertObsFileName = hgz.string();
    Trigger("mnuEditLbyL");
    frmEdit* v = EditWindow();
    for (int line : {2, 3}) {
      SelectLine(line);
      pvtest::WhenModal([](QWidget* modal) {
        pvtest::PassThrough(modal);
        modal->findChild<QPushButton*>("cmdSave")->click();
      });
      v->mnuEditLine_Click();
    }
    QCOMPARE(Bytes(v->Text()),
             Bytes(pvtest::kTvlHeader + "\r\n000020*11*LEVEL LINE 12\r\n000030*15*A NOTE\r\n"));
  }

  void theSupportFoldersRodsDatRunsTo107Columns() {
    strSupportPath = folders.support.string() + "/";
    const fs::path rods = folders.support / "Rods.dat";
    pvtest::WriteBytes(rods, pvtest::kTvlRodsDat + "\r\n");
    w->EditFileLineByLine(rods.string());
    frmEdit* v = EditWindow();
    SelectLine(1);
    QString caption;
    pvtest::WhenModal([&](QWidget* modal) {
      auto* ed = qobject_cast<frmTVLEditor*>(modal);
      caption = ed->windowTitle();
      ed->findChild<QLineEdit*>("txtItem(14)")->setText("NEW MAKER");
      ed->findChild<QPushButton*>("cmdSave")->click();
    });
    v->mnuEditLine_Click();
    QCOMPARE(caption, QString("Rods.dat Editor"));
    std::string line = pvtest::kTvlRodsDat;
    line.replace(72, 16, "NEW MAKER       ");
    QCOMPARE(Bytes(v->Text()), Bytes(line + "\r\n"));
  }
};

PV_QTEST_MAIN(EditRecordsTest)
#include "editrecords_qtest.moc"
