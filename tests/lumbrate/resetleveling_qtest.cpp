// Reset leveling from Lumbrate's main window through the prompts seam to
// the bytes on disk: File > New > ".hgz88 (Reset)" with the general form and
// the two running windows, Cancel and a failed closure writing nothing,
// File > Open adding a second mark; and the running window's field book,
// its three-wire dialog, the general form's quadrangle and designation rules.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "leveling/editors/resetleveling.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "filetools/ui/frmEdit.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/faultwalk.h"
#include "support/otherprogram.h"
#include "support/projectrecords.h"
#include "support/columns.h"
#include "support/passthrough.h"
#include "support/realboxes.h"
#include "support/typing.h"
#include "support/whenmodal.h"
#include "viewerfixture.h"
#include "resetfixture.h"

namespace fs = std::filesystem;

namespace {

const char* const kRstTitle = "Lumbrate";

using pvtest::RstFillGeneral;
using pvtest::RstRunnings;
using pvtest::TypeAndTab;

// A box entered and left with Tab, nothing typed.
void PassThroughBox(QWidget* box) {
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  QTest::keyClick(box, Qt::Key_Tab);
  QApplication::processEvents();
}

// A box of a fixed length typed again as its user does: what it holds
// selected and deleted, the new text typed, Tab.
void Retype(QLineEdit* box, const QString& text) {
  box->setFocus();
  QTRY_VERIFY(box->hasFocus());
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Tab);
  QApplication::processEvents();
}

// The three-wire dialog of `box` (a rod-reading box of `running`), opened by
// a double click and answered by `answer`, then OK (and Cancel when OK
// refused the wires); the running window active again.
void ThreeWireOf(QWidget* running, QLineEdit* box, const std::function<void(dlgThreeWire*)>& answer) {
  pvtest::WhenModal([answer](QWidget* m) {
    auto* d = qobject_cast<dlgThreeWire*>(m);
    QVERIFY(d);
    answer(d);
    d->OKButton->click();
    if (d->isVisible()) d->CancelButton->click();
  });
  QTest::mouseDClick(box, Qt::LeftButton);
  QApplication::setActiveWindow(running);
  QVERIFY(QTest::qWaitForWindowActive(running));
}

// The forward running's rows as a user types them (the backsight from the
// three-wire dialog when `wires`), the foresight distance last.
void TypeForward(frmRstObs* f, const char* plus, const char* bsDist, const char* minus, const char* fsDist) {
  if (plus) TypeAndTab(f->txtPlus[0], plus);
  if (bsDist) TypeAndTab(f->txtBSDist[0], bsDist);
  TypeAndTab(f->txtMinus[1], minus);
  TypeAndTab(f->txtFSDist[1], fsDist);
}

// The heights of instrument and elevations a running window shows, "HI(i)"
// and "Elev(i)" for each box that holds one, in row order.
QStringList RunningTable(const frmRstObs& f) {
  QStringList table;
  for (std::size_t k = 0; k < 10; ++k) {
    if (!f.txtHI[k]->text().isEmpty()) table << QString("HI(%1)=%2").arg(k + 1).arg(f.txtHI[k]->text());
    if (!f.txtElev[k]->text().isEmpty()) table << QString("Elev(%1)=%2").arg(k + 1).arg(f.txtElev[k]->text());
  }
  return table;
}

// A project of three marks for the designation lists: BM ONE, BM TWO and
// BM THREE (SSNs 1-3), each with its year set, PID and height.
std::string ThreeMarksProject() {
  std::vector<DescRecord> marks;
  const char* const names[] = {"BM ONE", "BM TWO", "BM THREE"};
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    DescRecord m = pvtest::PositionedMark("000" + n, "AB000" + n, names[i], "38450" + n, "077010" + n);
    m.DateSet = "19" + n + "00101";
    m.OrthoHeight = "10" + n + ".000";
    marks.push_back(m);
  }
  return pvtest::ProjectBytes(pvtest::LevelingHeader({}), marks);
}

// What the other program does to `des` while a window is open: mark
// `ssn` renamed `desig`, its year set 20050505, PID ZZ0099 and height
// 123.456.
void RenameAsTheOtherProgram(const fs::path& des, int ssn, const std::string& desig) {
  QCOMPARE(QString::fromStdString(pvtest::AsTheOtherProgram(des.string(), [ssn, desig] {
             return pvtest::RewriteMark(ssn, [desig](DescRecord& r) {
               r.Designation = desig;
               r.DateSet = "20050505";
               r.PID = "ZZ0099";
               r.OrthoHeight = "123.456";
             });
           })),
           QString());
}

// The entries `list` offers as it drops down; the one reading `entry`
// picked in the open list with the keys (none picked when it is not there).
QStringList PickFromOpenList(QComboBox* list, const QString& entry) {
  list->setFocus();
  list->showPopup();
  QStringList offered;
  if (!QTest::qWaitFor([list] { return list->view()->isVisible(); })) return offered;
  for (int i = 0; i < list->count(); ++i) offered << list->itemText(i);
  const int row = offered.indexOf(entry);
  if (row < 0) {
    list->hidePopup();
    return offered;
  }
  list->view()->setCurrentIndex(list->model()->index(row, 0));
  QTest::keyClick(list->view(), Qt::Key_Return);
  if (!QTest::qWaitFor([list] { return !list->view()->isVisible(); })) offered << "<still open>";
  return offered;
}

}  // namespace

class ResetLevelingTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT
  fs::path job;

  // File > New > .hgz88 with no description file chosen.
  void NewReset(const fs::path& file) {
    s->textAnswers = {file.string(), "\x18"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
    w->action("mnuFileNewRst")->trigger();
  }

  // One reset mark through File > New into `name`.hgz88: the general form
  // filled by code, the forward running typed by `forward` as its user
  // types it, the backward running typed. What the two files hold and what
  // was said.
  struct Written {
    std::string obs, rpt;
    std::vector<std::string> said;
  };
  Written TypedReset(const std::string& name, const std::function<void(frmRstObs*)>& forward) {
    const fs::path file = job / (name + ".hgz88");
    s->asked.clear();
    pvtest::WhenModal([forward](QWidget* m) {
      pvtest::WhenModal([forward](QWidget* modal) {
        auto* f = qobject_cast<frmRstObs*>(modal);
        QVERIFY(f);
        TypeAndTab(f->txtObs, "J OBSERVER");
        TypeAndTab(f->cboUnits, "F");
        forward(f);
        pvtest::WhenModal([](QWidget* modal2) {
          auto* b = qobject_cast<frmRstObs*>(modal2);
          QVERIFY(b);
          TypeAndTab(b->txtPlus[0], "0.500");
          TypeAndTab(b->txtMinus[1], "1.726");
          b->cmdOkay->click();
        });
        f->cmdOkay->click();
      });
      RstFillGeneral(m, "K 123");
    });
    NewReset(file);
    Written out;
    if (fs::exists(file)) out.obs = pvtest::ReadBytes(file);
    if (fs::exists(job / (name + ".rpt"))) out.rpt = pvtest::ReadBytes(job / (name + ".rpt"));
    out.said = s->messages();
    return out;
  }

 private slots:
  void init() {
    ResetMarkTable();
    LoadMainWindow(kRstTitle);
    job = pvtest::MakeTempDir("reset");
    SaveSetting(kRstTitle, "Settings", "RstDirectory", job.string() + "/");
    w->today = [] { return QDate(2026, 6, 12); };
  }
  void cleanup() {
    CloseMainWindow();
    ResetMarkTable();
    fs::remove_all(job);
  }

  // Cancel at the save dialog of File > New is said as any stop of that
  // command is, with a line break after it (it ended without a word); no
  // file is made and the reset names stay.
  void newResetCancelledAtTheDialogIsSaid() {
    strRstFileName = "/earlier/Mark0.hgz88";
    s->textAnswers = {"\x18"};
    w->action("mnuFileNewRst")->trigger();
    QCOMPARE(s->messages(), std::vector<std::string>{"Cancel was selected.\r\n"});
    QCOMPARE(QString::fromStdString(s->asked.back().title), QString(kRstTitle));
    QCOMPARE(QString::fromStdString(strRstFileName), QString("/earlier/Mark0.hgz88"));
    QVERIFY(fs::is_empty(job));
  }

  void newResetWritesBothFiles() {
    const fs::path file = job / "Mark1.hgz88";
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123"); });
    RstRunnings("F", "1.234", "-1.226");
    NewReset(file);
    QCOMPARE(QString::fromStdString(s->fileRequests.at(0).title),
             QString("Create Reset Observation File"));
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset observation and reset report files created."));
    QCOMPARE(QString::fromStdString(strRstRptFileName), QString::fromStdString((job / "Mark1.rpt").string()));
    const std::string obs = pvtest::ReadBytes(file);
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < obs.size();) {
      const std::size_t end = obs.find("\r\n", pos);
      lines.push_back(obs.substr(pos, end - pos));
      pos = end + 2;
    }
    QCOMPARE(lines.size(), std::size_t(7));
    QCOMPARE(QString::fromStdString(lines[0].substr(0, 18)), QString("000010*MD*VERTOBS "));
    QCOMPARE(QString::fromStdString(lines[1].substr(39, 8)), QString("MM12.030"));
    QCOMPARE(QString::fromStdString(lines[1].substr(23, 8)), QString("20260612"));
    QCOMPARE(QString::fromStdString(lines[1].substr(13, 3)), QString("003"));  // L00003
    QCOMPARE(QString::fromStdString(lines[3].substr(10, 12)), QString("MD-024AB1234"));
    QCOMPARE(QString::fromStdString(lines[4].substr(71)), QString("F+  1.230"));
    QCOMPARE(QString::fromStdString(lines[5].substr(71)), QString("F 101.230"));
    QCOMPARE(QString::fromStdString(lines[6]), QString("000070*MD*"));
    const std::string rpt = pvtest::ReadBytes(job / "Mark1.rpt");
    QVERIFY(rpt.rfind("----------------------- RESET LEVELING FROM K 123 TO K 123 RESET", 0) == 0);

    // File > Open, another mark: both in the file, both sections in the report.
    s->asked.clear();
    s->textAnswers = {file.string(), "\x18"};
    s->messageAnswers = {MsgResult::No, MsgResult::Yes, MsgResult::Ok};
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "L 5"); });
    RstRunnings("F", "0.500", "-0.500", "L 5");
    w->action("mnuFileOpenRst")->trigger();
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset observation and reset report files appended."));
    const std::string both = pvtest::ReadBytes(file);
    QVERIFY(both.find("000040*90*MD-024AB1234 K 123 ") != std::string::npos);
    QVERIFY(both.find("000070*90*MD-024AB1234 L 5 ") != std::string::npos);
    QVERIFY(both.ends_with("000100*MD*\r\n"));
    const std::string rpt2 = pvtest::ReadBytes(job / "Mark1.rpt");
    QVERIFY(rpt2.rfind(rpt, 0) == 0);
    QVERIFY(rpt2.find("RESET LEVELING FROM L 5 TO") != std::string::npos);
  }

  // A code typed with a blank after it is the code: "1 " in Sun was
  // refused ("is not one of the entries of the list "Sun"") though the
  // report takes the code. Now it is taken and written "SUN CODE: 1".
  void aSunCodeWithABlankIsTheCode() {
    const Written out = TypedReset("Sun", [](frmRstObs* f) {
      TypeAndTab(f->txtPlus[0], "1.500");
      TypeAndTab(f->txtPlus[1], "1.000");
      TypeAndTab(f->txtMinus[1], "0.774");
      TypeAndTab(f->txtMinus[2], "0.500");
      f->cboSun->setEditText("1 ");
      f->cboWind->setEditText(" 2");
    });
    QVERIFY(!out.said.empty());
    QCOMPARE(QString::fromStdString(out.said.back()), QString("Reset observation and reset report files created."));
    for (const std::string& said : out.said)
      QVERIFY2(said.find("is not one of the entries") == std::string::npos, said.c_str());
    QVERIFY2(out.rpt.find("SUN CODE: 1\r\n") != std::string::npos, out.rpt.c_str());
    QVERIFY2(out.rpt.find("WIND CODE: 2\r\n") != std::string::npos, out.rpt.c_str());
  }

  // Esc in General Information and in both running windows is a key the
  // boxes refuse: each window stays with what was typed, and Okay then adds
  // the mark with it. (Esc once ended the command, "Reset mark not added:
  // nothing was written.", the field book typed gone.)
  void escKeepsWhatWasTyped() {
    const fs::path file = job / "Mark3.hgz88";
    QStringList stayed;
    auto escape = [&stayed](QWidget* window, QWidget* box) {
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Escape);
      QApplication::processEvents();
      if (window->isVisible()) stayed << window->objectName();
    };
    const auto runnings = [&] {
      pvtest::WhenModal([&](QWidget* modal) {
        auto* f = qobject_cast<frmRstObs*>(modal);
        QVERIFY(f);
        f->txtObs->setText("J OBSERVER");
        f->cboUnits->setEditText("F");
        f->txtDate->setText("20260612");
        f->txtPlus[0]->setText("1.500");
        f->txtBSDist[0]->setText("30");
        f->txtMinus[1]->setText("0.266");
        escape(f, f->txtPlus[0]);
        QCOMPARE(f->txtPlus[0]->text(), QString("1.500"));
        QCOMPARE(f->txtObs->text(), QString("J OBSERVER"));
        pvtest::WhenModal([&](QWidget* modal2) {
          auto* b = qobject_cast<frmRstObs*>(modal2);
          QVERIFY(b);
          pvtest::RstReadings(b, "-1.226");
          escape(b, b->txtObs);
          QCOMPARE(b->txtElevDiff->text(), QString("-1.226"));
          b->cmdOkay->click();
        });
        f->cmdOkay->click();
      });
    };
    pvtest::WhenModal([&](QWidget* m) {
      auto* g = qobject_cast<frmRstGenInfo*>(m);
      QVERIFY(g);
      g->txtCOP->setText("ABC");
      escape(g, g->txtCOP);
      QCOMPARE(g->txtCOP->text(), QString("ABC"));
      runnings();  // watched from the general form's Okay on
      RstFillGeneral(m, "K 123");
    });
    NewReset(file);
    QCOMPARE(stayed, (QStringList{"frmRstGenInfo", "frmRstObs", "frmRstObs"}));
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset observation and reset report files created."));
    QVERIFY(pvtest::ReadBytes(file).find("F+  1.230") != std::string::npos);
  }

  // An empty title ("000030*11*") and a blank published-units box, then a
  // second mark through File > Open. The second mark's lines once went in
  // between *10* and *11*, and *92* took the blank box (no unit letter) and
  // converted the feet difference into metres (100.375). A blank box is
  // metres: the published 100.000 goes into the runnings' feet (328.083).
  void anEmptyTitleAndABlankUnitsBox() {
    const fs::path file = job / "NoTitle.hgz88";
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123", "", ""); });
    RstRunnings("F", "1.234", "-1.226");
    NewReset(file);
    const std::string obs = pvtest::ReadBytes(file);
    QVERIFY(obs.find("\r\n000030*11*\r\n") != std::string::npos);
    QVERIFY(obs.find("1934  100.000\r\n000050*91*") != std::string::npos);
    QVERIFY2(obs.find("2026F 329.313\r\n000070*MD*\r\n") != std::string::npos, obs.c_str());

    s->asked.clear();
    s->textAnswers = {file.string(), "\x18"};
    s->messageAnswers = {MsgResult::No, MsgResult::Yes, MsgResult::Ok};
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "L 5", "", ""); });
    RstRunnings("F", "0.500", "-0.500", "L 5");
    w->action("mnuFileOpenRst")->trigger();
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset observation and reset report files appended."));
    const std::string both = pvtest::ReadBytes(file);
    // The old file's lines up to its terminator stay as they were.
    QCOMPARE(QString::fromStdString(both.substr(0, obs.size() - 12)),
             QString::fromStdString(obs.substr(0, obs.size() - 12)));
    QString codes;
    for (std::size_t pos = 0; pos < both.size(); pos = both.find("\r\n", pos) + 2)
      codes += QString::fromStdString(both.substr(pos, 10)) + " ";
    QCOMPARE(codes, QString("000010*MD* 000020*10* 000030*11* 000040*90* 000050*91* 000060*92* "
                            "000070*90* 000080*91* 000090*92* 000100*MD* "));
    QVERIFY(both.find("000090*92*MD-024") != std::string::npos);
    QVERIFY2(both.find("2026F 328.583\r\n000100*MD*\r\n") != std::string::npos, both.c_str());
  }

  // A kill at any file call of the write of the report and the reset file,
  // then File > Open > ".hgz88 (Reset)": the two files agree (both old or
  // both new) and nothing the kill left stays beside them. Before, a kill
  // between the two renames left a new report beside the old file until
  // the next reset mark was written.
  void openingSettlesAWriteCutShortByAKill() {
    const fs::path file = job / "Kill.hgz88", rpt = job / "Kill.rpt";
    const std::string oldObs = "000010*MD*VERTOBS\r\n000020*MD*\r\n";
    const std::string newObs = "000010*MD*VERTOBS\r\n000020*90*\r\n000030*MD*\r\n";
    auto restore = [&] {
      for (const auto& e : fs::directory_iterator(job)) fs::remove_all(e.path());
      pvtest::WriteBytes(rpt, "FIRST MARK\r\n");
      pvtest::WriteBytes(file, oldObs);
    };
    auto run = [&] { WriteResetFiles(rpt.string(), "SECOND MARK\r\n", file.string(), newObs); };
    restore();
    const long calls = pvtest::CountFileCalls(run);
    QVERIFY(calls > 4);
    int sawNew = 0, sawOld = 0;
    for (long n = 1; n <= calls; ++n) {
      const QByteArray where = "killed at file call " + QByteArray::number(qlonglong(n));
      restore();
      QVERIFY2(pvtest::RunKilledAt(n, run), where);
      s->asked.clear();
      s->textAnswers = {file.string(), "\x18"};
      s->messageAnswers = {MsgResult::No, MsgResult::No};
      w->action("mnuFileOpenRst")->trigger();
      QCOMPARE(QString::fromStdString(s->messages().back()), QString("Add another reset mark to file?"));
      QCOMPARE(QString::fromStdString(strRstFileName), QString::fromStdString(file.string()));
      const std::string r = pvtest::ReadBytes(rpt), o = pvtest::ReadBytes(file);
      const bool bothOld = r == "FIRST MARK\r\n" && o == oldObs;
      const bool bothNew = r == "FIRST MARK\r\nSECOND MARK\r\n" && o == newObs;
      QVERIFY2(bothOld || bothNew, where + " report " + QByteArray::fromStdString(r));
      (bothNew ? sawNew : sawOld)++;
      int entries = 0;
      for ([[maybe_unused]] const auto& e : fs::directory_iterator(job)) ++entries;
      QVERIFY2(entries == 2, where);
    }
    QVERIFY(sawNew > 0 && sawOld > 0);
  }

  // File > New > .hgz88 stopped before its file is made: a description file
  // that cannot be read whole, or the mark given up. The reset file open
  // before stays the open one with its report and caption (they named the
  // file never made), and a refused project is not remembered.
  void newResetStoppedLeavesTheOpenResetFile() {
    const fs::path first = job / "Mark1.hgz88";
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123"); });
    RstRunnings("F", "1.234", "-1.226");
    NewReset(first);
    QCOMPARE(QString::fromStdString(strRstFileName), QString::fromStdString(first.string()));
    const QString caption = w->windowTitle();
    const fs::path cut = job / "Cut.des";
    pvtest::WriteBytes(cut, std::string(100, ' '));
    SaveSetting(kRstTitle, "Settings", "LastDesFullName", "/earlier/Job.des");
    const fs::path second = job / "Mark2.hgz88";
    for (int row = 0; row < 2; ++row) {
      s->asked.clear();
      if (row == 0) {
        s->textAnswers = {second.string(), cut.string()};
        s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
        w->action("mnuFileNewRst")->trigger();
        QVERIFY2(s->messages().back().find(cut.string()) != std::string::npos, s->messages().back().c_str());
      } else {
        pvtest::WhenModal([](QWidget* m) { qobject_cast<frmRstGenInfo*>(m)->cmdCancel->click(); });
        NewReset(second);
        QCOMPARE(QString::fromStdString(s->messages().back()),
                 QString("Reset mark not added: nothing was written."));
      }
      QCOMPARE(QString::fromStdString(strRstFileName), QString::fromStdString(first.string()));
      QCOMPARE(QString::fromStdString(strRstRptFileName), QString::fromStdString((job / "Mark1.rpt").string()));
      QCOMPARE(w->windowTitle(), caption);
      QVERIFY(!fs::exists(second));
      QCOMPARE(QString::fromStdString(GetSetting(kRstTitle, "Settings", "LastDesFullName")),
               QString("/earlier/Job.des"));
    }
  }

  void cancelOrAFailedClosureWritesNothing() {
    const fs::path file = job / "Mark2.hgz88";
    pvtest::WhenModal([](QWidget* m) { qobject_cast<frmRstGenInfo*>(m)->cmdCancel->click(); });
    NewReset(file);
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset mark not added: nothing was written."));
    QVERIFY(!fs::exists(file));

    s->asked.clear();
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123"); });
    RstRunnings("M", "1.234", "-1.200");
    NewReset(file);
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Difference between forward and backward running exceeds 12 MM!"));
    QVERIFY(!fs::exists(file));
    QVERIFY(!fs::exists(job / "Mark2.rpt"));
  }

  // Runnings that disagree beyond the tolerance come back with every
  // reading at the next entry of the same marks, so one mistyped reading is
  // corrected and the mark written (the windows were made anew and both
  // runnings had to be typed again); another mark starts afresh.
  void aFailedClosureKeepsTheReadingsForTheRetry() {
    const fs::path file = job / "Mark3.hgz88";
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123"); });
    RstRunnings("M", "1.234", "-1.200");
    NewReset(file);
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Difference between forward and backward running exceeds 12 MM!"));
    QVERIFY(!fs::exists(file));

    s->asked.clear();
    QString forwardKept, backwardKept, observerKept;
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123"); });
    pvtest::WhenModal([&](QWidget* modal) {
      auto* f = qobject_cast<frmRstObs*>(modal);
      QVERIFY(f);
      forwardKept = f->txtElevDiff->text();
      observerKept = f->txtObs->text();
      pvtest::WhenModal([&](QWidget* modal2) {
        auto* b = qobject_cast<frmRstObs*>(modal2);
        QVERIFY(b);
        backwardKept = b->txtElevDiff->text();
        pvtest::RstReadings(b, "-1.226");
        b->cmdOkay->click();
      });
      f->cmdOkay->click();
    });
    NewReset(file);
    QCOMPARE(forwardKept, QString("1.234"));
    QCOMPARE(backwardKept, QString("-1.200"));
    QCOMPARE(observerKept, QString("J OBSERVER"));
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset observation and reset report files created."));
    QVERIFY(pvtest::ReadBytes(file).find("K 123") != std::string::npos);

    // Written: the next mark's windows start empty.
    s->asked.clear();
    QString afterWrite = "unset";
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123"); });
    pvtest::WhenModal([&](QWidget* modal) {
      auto* f = qobject_cast<frmRstObs*>(modal);
      QVERIFY(f);
      afterWrite = f->txtElevDiff->text();
      f->cmdCancel->click();
    });
    NewReset(job / "Mark4.hgz88");
    QCOMPARE(afterWrite, QString());
  }

  // The save dialogs of an existing name: the dialog itself asks nothing
  // (its own "already exists ... replace it?" came before the program's
  // question, and No to it went back to the dialog); the command asks its
  // own question where it has one, and its answer decides.
  void saveDialogsAskOnlyTheProgramsQuestion() {
    const fs::path reset = job / "Old.hgz88";
    const fs::path text = job / "notes.txt";
    pvtest::WriteBytes(reset, "OLD RESET\r\n");
    pvtest::WriteBytes(text, "OLD NOTES\r\n");
    auto saves = std::make_shared<pvtest::QtSavePrompts>();
    s = saves;
    InstallPrompts(saves);
    struct Row {
      const char* command;
      std::function<void()> run;
      std::vector<std::string> said;
      fs::path file;
      std::string after;
    };
    const std::vector<Row> rows = {
        {"File > New > .hgz88 (Reset), No",
         [&] {
           s->textAnswers = {reset.string()};
           s->messageAnswers = {MsgResult::No};
           w->action("mnuFileNewRst")->trigger();
         },
         {"File exists.  Overwrite?"}, reset, "OLD RESET\r\n"},
        {"viewer, Save of a text without a file",
         [&] {
           frmEdit* viewer = EditWindow();
           viewer->Fill("NEW NOTES\r\n", "Edit", "", "");
           s->textAnswers = {text.string()};
           viewer->mnuSaveFile_Click();
         },
         {}, text, "NEW NOTES\r\n"},
    };
    QStringList faults;
    for (const Row& row : rows) {
      s->asked.clear();
      s->fileRequests.clear();
      row.run();
      if (s->fileRequests.size() != 1) faults << QString("%1: %2 save dialogs").arg(row.command).arg(s->fileRequests.size());
      if (saves->dialogQuestions != 0) faults << QString("%1: the save dialog asked its own question").arg(row.command);
      saves->dialogQuestions = 0;
      if (s->messages() != row.said) faults << QString("%1: %2 messages").arg(row.command).arg(s->messages().size());
      if (pvtest::ReadBytes(row.file) != row.after) faults << QString("%1: the file holds %2").arg(row.command, QString::fromStdString(pvtest::ReadBytes(row.file)));
    }
    delete EditWindow();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // A paste into a reading box meets the box's typing rule: " 1,5" showed
  // "1,5" while the height of instrument and the report took 1. It is
  // refused whole, with a beep; the control, "1.5", goes in.
  void aPastedReadingMeetsTheTypingRule() {
    frmRstObs r;
    int beeps = 0;
    r.beep = [&beeps] { ++beeps; };
    r.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r));
    QLineEdit* plus = r.txtPlus[0];
    plus->setFocus();
    QApplication::processEvents();
    plus->clear();
    QGuiApplication::clipboard()->setText(" 1,5");
    QTest::keyClick(plus, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(plus->text(), QString());
    QCOMPARE(beeps, 1);
    QGuiApplication::clipboard()->setText("1.5");
    QTest::keyClick(plus, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(plus->text(), QString("1.5"));
    r.hide();
  }

  void theRunningFieldBook() {
    frmRstObs r;
    r.txtElev[0]->setText("100.000");
    r.txtPlus[0]->setText("1.500");
    r.txtPlus_LostFocus(1);
    QCOMPARE(r.txtHI[0]->text(), QString("101.500"));
    r.txtMinus[1]->setText("1.250");
    r.txtMinus_LostFocus(2);
    QCOMPARE(r.txtElev[1]->text(), QString("100.250"));
    QCOMPARE(r.txtElevDiff->text(), QString("0.250"));
    for (int i : {0, 1}) r.txtBSDist[static_cast<std::size_t>(i)]->setText("30");
    for (int i : {1, 2}) r.txtFSDist[static_cast<std::size_t>(i)]->setText("30");
    r.txtFSDist_LostFocus(3);
    QCOMPARE(r.txtTotDist->text(), QString("120."));
    QCOMPARE(r.txtImbal->text(), QString("0."));
    r.txtMinus_LostFocus(2);
    QCOMPARE(r.txtTotDist->text(), QString("120.0"));
    QCOMPARE(r.txtImbal->text(), QString("0.0"));
    // A backsight left keeps them as they read; a distance changed since
    // is counted in.
    r.txtPlus_LostFocus(1);
    QCOMPARE(r.txtTotDist->text(), QString("120.0"));
    r.txtFSDist[2]->setText("20");
    r.txtPlus_LostFocus(1);
    QCOMPARE(r.txtTotDist->text(), QString("110.0"));
    QCOMPARE(r.txtImbal->text(), QString("10.0"));
    r.txtFSDist[2]->setText("30");
    r.txtMinus_LostFocus(2);

    // Three wires: a checked mean is copied on OK; Cancel and a failed check
    // keep the boxes as they were.
    r.showThreeWire = [](dlgThreeWire& d) {
      d.txtTop->setText("1.6");
      d.txtMiddle->setText("1.5");
      d.txtBottom->setText("1.4");
      d.txtBottom_LostFocus();
      d.OKButton_Click();
    };
    r.txtPlus_DblClick(2);
    QCOMPARE(r.txtPlus[1]->text(), QString("1.5000"));
    QCOMPARE(r.txtBSDist[1]->text(), QString("20.0"));
    r.showThreeWire = [](dlgThreeWire& d) { d.CancelButton_Click(); };
    r.txtPlus_DblClick(2);
    QCOMPARE(r.txtPlus[1]->text(), QString("1.5000"));
    r.showThreeWire = [](dlgThreeWire& d) {
      d.txtTop->setText("3.2");
      d.txtMiddle->setText("1.5");
      d.txtBottom->setText("1.4");
      d.txtBottom_LostFocus();
      d.OKButton_Click();
    };
    r.txtPlus_DblClick(2);
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Mean does not check the middle reading!"));
    QCOMPARE(r.txtBSDist[1]->text(), QString("20.0"));

    r.cboUnits->setEditText("F");
    r.txtDate->setText("20260612");
    QCOMPARE(QString::fromStdString(r.CheckRunningEntries()), QString());
    r.cboUnits->setEditText("");
    r.txtDate->clear();
    QCOMPARE(QString::fromStdString(r.CheckRunningEntries()),
             QString("\r\nMeasurement units required\r\nDate required"));
  }

  // Row 1 starts from the published elevation in the running's units, as
  // *92* takes it: 100.000 M under runnings in feet shows 328.083, HI
  // 329.083 and elevation 328.583 in the window and the report beside
  // "F 328.583" (they showed 101.000 and 100.500, in metres). A units box
  // changed back shows it as given; a row 1 typed over stays the user's.
  void rowOneStartsInTheRunningsUnits() {
    frmRstObs r;
    r.SetStartingElevation("100.000", "M");
    QCOMPARE(r.txtElev[0]->text(), QString("100.000"));  // no units yet
    r.cboUnits->setEditText("F");
    QCOMPARE(r.txtElev[0]->text(), QString("328.083"));
    r.txtPlus[0]->setText("1.000");
    r.txtPlus_LostFocus(1);
    r.txtMinus[1]->setText("0.500");
    r.txtMinus_LostFocus(2);
    QCOMPARE(r.txtHI[0]->text(), QString("329.083"));
    QCOMPARE(r.txtElev[1]->text(), QString("328.583"));
    r.cboUnits->setEditText("M");
    QCOMPARE(r.txtElev[0]->text(), QString("100.000"));
    QCOMPARE(r.txtElev[1]->text(), QString("100.500"));
    r.txtElev[0]->setText("200.000");
    r.cboUnits->setEditText("F");
    QCOMPARE(r.txtElev[0]->text(), QString("200.000"));

    // The whole command: general form in metres, runnings in feet.
    const fs::path file = job / "Units.hgz88";
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123", "RESET OF K 123", "M"); });
    pvtest::WhenModal([](QWidget* modal) {
      auto* f = qobject_cast<frmRstObs*>(modal);
      QVERIFY(f);
      f->txtObs->setText("J OBSERVER");
      f->cboUnits->setEditText("F");
      QCOMPARE(f->txtElev[0]->text(), QString("328.083"));
      f->txtPlus[0]->setText("1.000");
      f->txtPlus_LostFocus(1);
      f->txtMinus[1]->setText("0.500");
      f->txtMinus_LostFocus(2);
      pvtest::WhenModal([](QWidget* modal2) {
        auto* b = qobject_cast<frmRstObs*>(modal2);
        QVERIFY(b);
        // The replacement's elevation (101.230 M) in the backward's feet.
        QCOMPARE(b->txtElev[0]->text(), QString("332.119"));
        pvtest::RstReadings(b, "-0.500");
        b->cmdOkay->click();
      });
      f->cmdOkay->click();
    });
    NewReset(file);
    const std::string obs = pvtest::ReadBytes(file);
    QVERIFY2(obs.find("2026F 328.583\r\n") != std::string::npos, obs.c_str());
    const std::string rpt = pvtest::ReadBytes(job / "Units.rpt");
    QVERIFY2(rpt.find("329.083") != std::string::npos, rpt.c_str());
    QVERIFY2(rpt.find("328.583") != std::string::npos, rpt.c_str());
    QVERIFY2(rpt.find("101.000") == std::string::npos, rpt.c_str());
  }

  // Forward in feet and backward in metres: refused naming both units,
  // nothing written (it was "files created", the closure taken as feet).
  void runningsInTwoUnitsAreRefused() {
    const fs::path file = job / "Mixed.hgz88";
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123"); });
    pvtest::WhenModal([](QWidget* modal) {
      auto* f = qobject_cast<frmRstObs*>(modal);
      QVERIFY(f);
      f->txtObs->setText("J OBSERVER");
      f->cboUnits->setEditText("F");
      pvtest::RstReadings(f, "1.234");
      pvtest::WhenModal([](QWidget* modal2) {
        auto* b = qobject_cast<frmRstObs*>(modal2);
        QVERIFY(b);
        b->cboUnits->setEditText("M");
        pvtest::RstReadings(b, "-1.230");
        b->cmdOkay->click();
      });
      f->cmdOkay->click();
    });
    NewReset(file);
    QVERIFY(!fs::exists(file));
    QVERIFY(!fs::exists(job / "Mixed.rpt"));
    const std::vector<std::string> said = s->messages();
    QVERIFY(std::find(said.begin(), said.end(),
                      "Forward running is in feet (F), backward running in meters (M): both runnings must be in the "
                      "same units.") != said.end());
  }

  // The heights of instrument and the elevations follow every box they
  // are computed from, whatever the order the readings were typed in, and a
  // round of Tab through the window after changes none of them. Row 1
  // holds 100.000 and the backsight 1.500, row 2 the foresight 1.000 and the
  // backsight 2.000, row 3 the foresight 0.800: HI(1) = 100.000 + 1.500,
  // Elev(2) = HI(1) - 1.000, HI(2) = Elev(2) + 2.000, Elev(3) = HI(2) - 0.800.
  // (Typed in reading order, the backsight of row 2 came before its
  // foresight: HI(2) was 2.000 for 102.500 and Elev(3) 1.200 for 101.700,
  // and a round of Tab changed them; an elevation of row 1 typed again
  // changed nothing below it.)
  void theTableFollowsEveryReading_data() {
    QTest::addColumn<QStringList>("typed");  // "box=text", typed and left with Tab in this order
    QTest::addColumn<QStringList>("table");
    const QStringList book{"txtElev(1)=100.000", "txtPlus(1)=1.500", "txtMinus(2)=1.000", "txtPlus(2)=2.000",
                           "txtMinus(3)=0.800"};
    const QStringList table{"HI(1)=101.500", "Elev(1)=100.000", "HI(2)=102.500", "Elev(2)=100.500",
                            "Elev(3)=101.700"};
    QTest::newRow("in the field book's order") << book << table;
    QTest::newRow("in reading order") << QStringList{"txtPlus(1)=1.500", "txtElev(1)=100.000", "txtPlus(2)=2.000",
                                                     "txtMinus(2)=1.000", "txtMinus(3)=0.800"}
                                      << table;
    QTest::newRow("from the bottom up") << QStringList{"txtMinus(3)=0.800", "txtPlus(2)=2.000", "txtMinus(2)=1.000",
                                                       "txtPlus(1)=1.500", "txtElev(1)=100.000"}
                                        << table;
    // HI(1) = 200.000 + 1.500, Elev(2) = 201.500 - 1.000, HI(2) = 202.500, Elev(3) = 201.700.
    QTest::newRow("the elevation of row 1 typed again") << (book + QStringList{"txtElev(1)=200.000"})
                                                        << QStringList{"HI(1)=201.500", "Elev(1)=200.000",
                                                                       "HI(2)=202.500", "Elev(2)=200.500",
                                                                       "Elev(3)=201.700"};
    QStringList corrected = book;
    corrected[1] = "txtPlus(1)=1.400";
    QTest::newRow("the backsight of row 1 corrected last") << (corrected + QStringList{"txtPlus(1)=1.500"}) << table;
    // A foresight taken out: its elevation goes, and with it the height of
    // instrument of its row and the elevation below (an empty box is no 0:
    // they were 2.000 and 1.200).
    QTest::newRow("the foresight of row 2 taken out")
        << (book + QStringList{"txtMinus(2)="}) << QStringList{"HI(1)=101.500", "Elev(1)=100.000"};
  }
  void theTableFollowsEveryReading() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, table);
    frmRstObs r;
    r.show();
    QApplication::setActiveWindow(&r);
    QVERIFY(QTest::qWaitForWindowActive(&r));
    for (const QString& entry : typed) {
      const QString box = entry.section('=', 0, 0), text = entry.section('=', 1);
      auto* e = r.findChild<QLineEdit*>(box);
      QVERIFY2(e, qPrintable(box));
      if (text.isEmpty()) {
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, Qt::Key_Tab);
      } else {
        TypeAndTab(e, text);
      }
    }
    QCOMPARE(RunningTable(r), table);
    pvtest::PassThrough(&r);
    QCOMPARE(RunningTable(r), table);
  }

  // Tab goes through the rows of the field book as it is kept: the
  // elevation given and the first backsight, then each row's foresight
  // before its backsight, the distances and the remarks after them.
  void tabFollowsTheFieldBook() {
    frmRstObs r;
    r.show();
    QApplication::setActiveWindow(&r);
    QVERIFY(QTest::qWaitForWindowActive(&r));
    r.txtElev[0]->setFocus();
    QTRY_VERIFY(r.txtElev[0]->hasFocus());
    QStringList walked{r.txtElev[0]->objectName()};
    for (int i = 0; i < 12; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, (QStringList{"txtElev(1)", "txtPlus(1)", "txtHI(1)", "txtBSDist(1)", "txtRemarks(1)",
                                  "txtMinus(2)", "txtElev(2)", "txtPlus(2)", "txtHI(2)", "txtBSDist(2)",
                                  "txtFSDist(2)", "txtRemarks(2)", "txtMinus(3)"}));
  }

  // Enter after Wind goes to the first backsight, where the next reading is
  // typed: it went to row 1's Elev with the elevation given selected, and
  // the backsight typed next replaced it (Elev(1) 1.500 in the window and
  // the report). Tab still walks the field book through row 1's Elev.
  void enterAfterWindGoesToTheFirstBacksight() {
    frmRstObs r;
    r.SetStartingElevation("100.000", "M");
    r.show();
    QApplication::setActiveWindow(&r);
    QVERIFY(QTest::qWaitForWindowActive(&r));
    r.cboWind->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(r.cboWind->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(r.txtPlus[0]->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "1.500");
    QCOMPARE(r.txtElev[0]->text(), QString("100.000"));
    QCOMPARE(r.txtPlus[0]->text(), QString("1.500"));
    // The backsight taken up: HI(1) from the elevation given.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(r.txtHI[0]->text(), QString("101.500"));
    QCOMPARE(r.txtElev[0]->text(), QString("100.000"));

    // The control: Tab from Wind goes to row 1's Elev as the field book runs.
    r.cboWind->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(r.cboWind->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(r.txtElev[0]->hasFocus());
  }

  // The report prints each running's table as its readings give it,
  // whatever the order they were typed in: the backsights 1.500 and 1.000,
  // the foresights 0.774 and 0.500 from 100.000 (HI(1) = 101.500, Elev(2) =
  // 101.500 - 0.774 = 100.726, HI(2) = 101.726, Elev(3) = 101.726 - 0.500).
  // (Typed in reading order the report printed HI(2) 1.000 and Elev(3)
  // 0.500, while the *91* and *92* records were right.)
  void theReportPrintsTheTableAsItsReadingsGiveIt() {
    const auto typed = [](bool bookOrder) {
      return [bookOrder](frmRstObs* f) {
        TypeAndTab(f->txtPlus[0], "1.500");
        if (!bookOrder) TypeAndTab(f->txtPlus[1], "1.000");
        TypeAndTab(f->txtMinus[1], "0.774");
        if (bookOrder) TypeAndTab(f->txtPlus[1], "1.000");
        TypeAndTab(f->txtMinus[2], "0.500");
      };
    };
    const Written reading = TypedReset("Reading", typed(false));
    const Written book = TypedReset("Book", typed(true));
    QCOMPARE(QString::fromStdString(reading.said.back()),
             QString("Reset observation and reset report files created."));
    const std::string rows = pvtest::CrlfLines({
        pvtest::Columns({{1, "1.500"}, {10, "101.500"}, {20, ""}, {30, "100.000"}, {60, "K 123"}}),
        pvtest::Columns({{1, "1.000"}, {10, "101.726"}, {20, "0.774"}, {30, "100.726"}, {60, ""}}),
        pvtest::Columns({{1, ""}, {10, ""}, {20, "0.500"}, {30, "101.226"}, {60, ""}}),
    });
    for (const Written* w : {&reading, &book}) {
      const std::size_t forward = w->rpt.find("FORWARD RUNNING OBSERVATIONS");
      QVERIFY(forward != std::string::npos);
      QVERIFY2(w->rpt.find(rows, forward) < w->rpt.find("BACKWARD RUNNING"), w->rpt.c_str());
      QVERIFY2(w->rpt.find("ELEVATION DIFFERENCE: 1.226") != std::string::npos, w->rpt.c_str());
    }
    QCOMPARE(QString::fromStdString(reading.obs), QString::fromStdString(book.obs));
  }

  // A reading, a distance or a wire of the field book corrected after the
  // boxes that derive from it were left, those boxes then passed through
  // with Tab, Okay: the files are those of the same values typed afresh.
  // (The elevation, the difference and the closure kept the backsight first
  // typed, and the closure message was shown; the imbalance stayed 10 where
  // 20; the three-wire mean and distance stayed 4.5000 and 100.0, and a
  // middle wire that no longer checked was taken without its message.)
  void aCorrectionPassedThroughIsTakenUp_data() {
    QTest::addColumn<QString>("correction");
    QTest::newRow("backsight, foresight passed through") << "backsight";
    QTest::newRow("backsight distance, foresight distance passed through") << "distance";
    QTest::newRow("top wire, middle and bottom passed through") << "wire";
    QTest::newRow("top wire that no longer checks") << "wire fails";
  }
  void aCorrectionPassedThroughIsTakenUp() {
    QFETCH(QString, correction);
    const auto wires = [](const char* top) {
      return [top](dlgThreeWire* d) {
        TypeAndTab(d->txtTop, top);
        TypeAndTab(d->txtMiddle, "4.500");
        TypeAndTab(d->txtBottom, "4.000");
      };
    };
    std::function<void(frmRstObs*)> afresh, corrected;
    if (correction == "backsight" || correction == "distance") {
      afresh = [](frmRstObs* f) { TypeForward(f, "1.500", "40", "0.266", "20"); };
      corrected = [correction](frmRstObs* f) {
        const bool distance = correction == "distance";
        TypeForward(f, distance ? "1.500" : "1.600", distance ? "30" : "40", "0.266", "20");
        if (distance) {
          TypeAndTab(f->txtBSDist[0], "40");
        } else {
          TypeAndTab(f->txtPlus[0], "1.500");
          PassThroughBox(f->txtMinus[1]);
        }
        PassThroughBox(f->txtFSDist[1]);
      };
    } else {
      const bool fails = correction == "wire fails";
      const char* top = fails ? "7.000" : "6.000";
      afresh = [=](frmRstObs* f) {
        ThreeWireOf(f, f->txtPlus[0], wires(top));
        TypeForward(f, fails ? "1.500" : nullptr, nullptr, fails ? "0.266" : "3.599", "20");
      };
      corrected = [=](frmRstObs* f) {
        ThreeWireOf(f, f->txtPlus[0], [top, wires](dlgThreeWire* d) {
          wires("5.000")(d);
          TypeAndTab(d->txtTop, top);  // on to the middle wire
          PassThroughBox(d->txtMiddle);
          PassThroughBox(d->txtBottom);
        });
        TypeForward(f, fails ? "1.500" : nullptr, nullptr, fails ? "0.266" : "3.599", "20");
      };
    }
    const Written fresh = TypedReset("Fresh", afresh);
    QCOMPARE(QString::fromStdString(fresh.said.back()),
             QString("Reset observation and reset report files created."));
    const Written mended = TypedReset("Mended", corrected);
    QCOMPARE(QString::fromStdString(mended.obs), QString::fromStdString(fresh.obs));
    QCOMPARE(QString::fromStdString(mended.rpt), QString::fromStdString(fresh.rpt));
    QCOMPARE(mended.said, fresh.said);
    if (correction == "wire fails") {
      QVERIFY(std::find(fresh.said.begin(), fresh.said.end(), "Mean does not check the middle reading!") !=
              fresh.said.end());
    } else if (correction == "wire") {
      QVERIFY(fresh.rpt.find("4.8333") != std::string::npos);
      QVERIFY(fresh.rpt.find("200.0") != std::string::npos);
    } else if (correction == "distance") {
      QVERIFY(fresh.rpt.find("DISTANCE IMBALANCE:   20.") != std::string::npos);
    }
  }

  // The three-wire dialog passed through without a reading, OK: the
  // backsight and its distance stay as they were (an empty wire is no
  // reading of 0).
  void anEmptyThreeWireDialogGivesNothing() {
    frmRstObs r;
    r.show();
    QApplication::setActiveWindow(&r);
    QVERIFY(QTest::qWaitForWindowActive(&r));
    TypeAndTab(r.txtPlus[0], "1.500");
    TypeAndTab(r.txtBSDist[0], "30");
    ThreeWireOf(&r, r.txtPlus[0], [](dlgThreeWire* d) {
      pvtest::PassThrough(d);
      QCOMPARE(d->txtMean->text(), QString());
    });
    QCOMPARE(r.txtPlus[0]->text(), QString("1.500"));
    QCOMPARE(r.txtBSDist[0]->text(), QString("30"));
  }

  // A first observation 1.4000 / 20.0 through the three-wire dialog, then a
  // second one: OK takes the mean of the wires as they stand, or refuses
  // with a message and stays open (then Cancel); the first reading is never
  // kept in silence. (A top wire corrected after the mean was shown, or a
  // middle wire left empty, closed at OK without a word and kept 1.4000 /
  // 20.0; the empty wire also lost the check's message.)
  void threeWireOkTakesTheWiresAsTheyStand_data() {
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("corrected");  // the top wire typed again after the mean showed
    QTest::addColumn<QString>("said");       // at OK, "" when it closed
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("distance");
    QTest::newRow("top corrected after the mean") << "1.500" << "1.400" << "1.300" << "1.600" << ""
                                                  << "1.4333" << "30.0";
    QTest::newRow("top corrected, no longer checks")
        << "1.500" << "1.400" << "1.300" << "3.600" << "Mean does not check the middle reading!" << "1.4000"
        << "20.0";
    QTest::newRow("middle left empty") << "1.600" << "" << "1.400" << "" << "Mean does not check the middle reading!"
                                       << "1.4000" << "20.0";
    QTest::newRow("bottom left empty") << "1.500" << "1.400" << "" << "" << "Top, middle and bottom readings required!"
                                       << "1.4000" << "20.0";
    QTest::newRow("control: read afresh") << "1.800" << "1.700" << "1.600" << "" << "" << "1.7000" << "20.0";
  }
  void threeWireOkTakesTheWiresAsTheyStand() {
    QFETCH(QString, top);
    QFETCH(QString, middle);
    QFETCH(QString, bottom);
    QFETCH(QString, corrected);
    QFETCH(QString, said);
    QFETCH(QString, reading);
    QFETCH(QString, distance);
    frmRstObs r;
    r.show();
    QApplication::setActiveWindow(&r);
    QVERIFY(QTest::qWaitForWindowActive(&r));
    const auto wires = [](const char* t, const char* m, const char* b) {
      return [=](dlgThreeWire* d) {
        TypeAndTab(d->txtTop, t);
        TypeAndTab(d->txtMiddle, m);
        TypeAndTab(d->txtBottom, b);
      };
    };
    ThreeWireOf(&r, r.txtPlus[0], wires("1.500", "1.400", "1.300"));
    QCOMPARE(r.txtPlus[0]->text(), QString("1.4000"));
    QCOMPARE(r.txtBSDist[0]->text(), QString("20.0"));
    s->asked.clear();
    bool refused = false;
    pvtest::WhenModal([&](QWidget* m) {
      auto* d = qobject_cast<dlgThreeWire*>(m);
      QVERIFY(d);
      const std::string t = top.toStdString(), mid = middle.toStdString(), b = bottom.toStdString();
      for (const auto& [box, text] : {std::pair{d->txtTop, t}, {d->txtMiddle, mid}, {d->txtBottom, b}}) {
        if (text.empty()) PassThroughBox(box);
        else TypeAndTab(box, text.c_str());
      }
      if (!corrected.isEmpty()) {
        d->txtTop->setFocus();
        QTRY_VERIFY(d->txtTop->hasFocus());
        d->txtTop->selectAll();
        QTest::keyClicks(d->txtTop, corrected);
        QTest::keyClick(d->txtTop, Qt::Key_Tab);  // on to the middle wire, the mean as it was
      }
      s->asked.clear();
      d->OKButton->click();
      refused = d->isVisible();
      if (refused) d->CancelButton->click();
    });
    QTest::mouseDClick(r.txtPlus[0], Qt::LeftButton);
    QApplication::setActiveWindow(&r);
    QCOMPARE(refused, !said.isEmpty());
    QCOMPARE(QString::fromStdString(s->messages().empty() ? std::string() : s->messages().front()), said);
    QCOMPARE(r.txtPlus[0]->text(), reading);
    QCOMPARE(r.txtBSDist[0]->text(), distance);
  }

  // General Information filled by the program (a state put in as File > New
  // puts the default, the accession the project stored, the next mark's
  // form as the last one left it), passed through with Tab twice round,
  // Okay: the state's code and accession are the state's. A latitude
  // retyped and the longitude passed through: the quadrangle of the
  // position typed afresh. (The code and accession were written blank or
  // the project's, and the quadrangle stayed that of the first latitude.)
  void theGeneralFormDerivesFromWhatItHolds() {
    SaveSetting(kRstTitle, "Settings", "Accession", "L12345");
    const auto general = [](const std::function<void(frmRstGenInfo*)>& fill) {
      return [fill](QWidget* m) {
        auto* g = qobject_cast<frmRstGenInfo*>(m);
        QVERIFY(g);
        pvtest::RstGeneralBoxes(g, "K 123");
        fill(g);
        RstRunnings("F", "1.234", "-1.226");
        g->cmdOkay->click();
      };
    };
    const auto written = [this](const char* name) {
      const std::string obs = pvtest::ReadBytes(job / (std::string(name) + ".hgz88"));
      QString out;
      for (const char* code : {"*10*", "*90*", "*91*", "*92*"}) {
        const std::size_t at = obs.find(code);
        if (at == std::string::npos) return QString("no ") + code;
        out += QString::fromStdString(code == std::string("*10*") ? obs.substr(at + 4, 13)
                                                                  : obs.substr(at + 4, 6)) + "|";
      }
      return out;
    };
    // The state put in as File > New puts the default.
    pvtest::WhenModal(general([](frmRstGenInfo* g) {
      g->cboState->setEditText("MD");
      pvtest::PassThrough(g);
    }));
    NewReset(job / "First.hgz88");
    QCOMPARE(written("First"), QString("L00003       |MD-024|MD-024|MD-024|"));
    // The next mark: the form as the first one left it, the stored accession
    // put in again.
    pvtest::WhenModal(general([](frmRstGenInfo* g) {
      QCOMPARE(g->txtAccession->text(), QString("L12345"));
      pvtest::PassThrough(g);
    }));
    NewReset(job / "Next.hgz88");
    QCOMPARE(written("Next"), QString("L00003       |MD-024|MD-024|MD-024|"));

    // The quadrangle: typed afresh, then a latitude retyped and the
    // longitude passed through.
    const auto quad = [this](const char* name) {
      const std::string obs = pvtest::ReadBytes(job / (std::string(name) + ".hgz88"));
      const std::string rpt = pvtest::ReadBytes(job / (std::string(name) + ".rpt"));
      const std::size_t at = obs.find("*90*"), line = rpt.find("QUAD: ");
      if (at == std::string::npos || line == std::string::npos) return QString("none");
      return QString::fromStdString(obs.substr(at - 6 + 48, 6) + "|" + rpt.substr(line, rpt.find("\r\n", line) - line));
    };
    pvtest::WhenModal(general([](frmRstGenInfo* g) {
      Retype(g->txtLatitude, "383015");
      Retype(g->txtLongitude, "0774545");
    }));
    NewReset(job / "Typed.hgz88");
    QCOMPARE(quad("Typed"), QString("380774|QUAD: 380774"));
    pvtest::WhenModal(general([](frmRstGenInfo* g) {
      Retype(g->txtLatitude, "381015");
      Retype(g->txtLongitude, "0774545");
      QCOMPARE(g->txtQuad->text(), QString("380773"));
      Retype(g->txtLatitude, "383015");
      PassThroughBox(g->txtLongitude);
    }));
    NewReset(job / "Retyped.hgz88");
    QCOMPARE(quad("Retyped"), quad("Typed"));
    // An empty position has no quadrangle.
    pvtest::WhenModal(general([](frmRstGenInfo* g) {
      Retype(g->txtLatitude, "");
      PassThroughBox(g->txtLongitude);
    }));
    NewReset(job / "NoPosition.hgz88");
    QCOMPARE(quad("NoPosition"), QString("      |QUAD: "));
  }

  // File > New > .hgz88 with the job's project chosen: its header's state
  // MD is put into the general form by the program, its agency QZV (listed
  // in Contrib.dat) beside its own name. Okay without a pass through the
  // state box writes the state's code and accession; a pass through every
  // box keeps the project's agency name. (The code and accession were
  // written blank, "MD-" in the reset records; a pass wrote the table's
  // name "QZV".)
  void aStatePutInByTheProgramGivesItsCodesAndAStoredAgencyNameStays_data() {
    QTest::addColumn<bool>("walk");
    QTest::newRow("Okay, no box passed") << false;
    QTest::newRow("every box passed twice, Okay") << true;
  }
  void aStatePutInByTheProgramGivesItsCodesAndAStoredAgencyNameStays() {
    QFETCH(bool, walk);
    const fs::path des = job / "proj.des";
    DescRecord header = pvtest::LevelingHeader({{kHdrAgcyName.start, "MY OWN NAME"}});
    header.State = "MD";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(header, {pvtest::PositionedMark("0001", "AB1234", "K 123",
                                                                                 "383000", "0770000")}));
    strDefState.clear();
    const fs::path file = job / "Mark1.hgz88";
    QString stateShown;
    int countiesShown = -1;
    pvtest::WhenModal([&](QWidget* m) {
      auto* g = qobject_cast<frmRstGenInfo*>(m);
      QVERIFY(g);
      stateShown = g->cboState->currentText();
      // The county box offers that state's counties as the window opens.
      countiesShown = g->cboCounty->isVisible() ? g->cboCounty->count() : 0;
      pvtest::RstGeneralBoxes(g, "K 123");
      if (walk) pvtest::PassThrough(g);
      RstRunnings("F", "1.234", "-1.226");
      g->cmdOkay->click();
    });
    s->textAnswers = {file.string(), des.string()};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
    w->action("mnuFileNewRst")->trigger();
    QCOMPARE(stateShown, QString("MD"));
    QVERIFY2(countiesShown > 0, "no county list for the state put in");
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset observation and reset report files created."));
    const std::string obs = pvtest::ReadBytes(file), rpt = pvtest::ReadBytes(job / "Mark1.rpt");
    QString records;
    for (const char* code : {"*10*", "*90*", "*91*", "*92*"}) {
      const std::size_t at = obs.find(code);
      QVERIFY2(at != std::string::npos, code);
      records += QString::fromStdString(obs.substr(at + 4, code == std::string("*10*") ? 13 : 6)) + "|";
    }
    QCOMPARE(records, QString("L00003       |MD-024|MD-024|MD-024|"));
    QVERIFY2(rpt.find("AGENCY NAME: MY OWN NAME\r\n") != std::string::npos, rpt.c_str());
  }

  // An agency symbol passed through takes its name from Contrib.dat; one
  // the table does not list keeps the name it came with (the project's own),
  // and one typed that the table does not list has none.
  void theAgencyNameFollowsTheSymbol() {
    frmRstGenInfo* g = RstGenInfoForm(w.get());
    g->show();
    QApplication::setActiveWindow(g);
    QVERIFY(QTest::qWaitForWindowActive(g));
    g->txtCOP->setFocus();  // the agency box is entered afresh below
    g->cboAgency->setEditText("ZZQ");
    g->txtAgcyName->setText("OUR OWN PARTY");
    PassThroughBox(g->cboAgency);
    QCOMPARE(g->txtAgcyName->text(), QString("OUR OWN PARTY"));
    g->cboAgency->setEditText("QZV");
    PassThroughBox(g->cboAgency);
    QCOMPARE(g->txtAgcyName->text(), QString("QZV"));
    TypeAndTab(g->cboAgency, "ZZQ");
    QCOMPARE(g->txtAgcyName->text(), QString());
    PassThroughBox(g->cboAgency);
    QCOMPARE(g->txtAgcyName->text(), QString());
    g->hide();
  }

  void theGeneralForm() {
    frmRstGenInfo* g = RstGenInfoForm(w.get());
    g->txtLatitude->setText("381015");
    g->txtLongitude->setText("0774545");
    g->txtLongitude_LostFocus();
    QCOMPARE(g->txtQuad->text(), QString("380773"));
    g->show();
    QVERIFY(QTest::qWaitForWindowExposed(g));
    g->cboOrigDesig->setEditText("");
    g->cboOrigDesig->setFocus();
    s->asked.clear();
    QTest::keyClicks(g->cboOrigDesig, ".");
    QCOMPARE(s->messages(), std::vector<std::string>{"A digit must precede a decimal!"});
    QTest::keyClicks(g->cboOrigDesig, "-k 1");
    QCOMPARE(g->cboOrigDesig->currentText(), QString("-K 1"));
    // A state picked from the list keeps its code; a state with counties
    // shows them.
    g->cboState->setEditText("MD MARYLAND");
    g->cboState_LostFocus();
    QCOMPARE(g->cboState->currentText(), QString("MD"));
    QVERIFY(g->cboCounty->count() > 0);
    QCOMPARE(g->txtStFipsCode->text(), QString("024"));
    g->hide();
  }

  // The original and replacement marks' designation boxes fill their
  // year set, PID and elevation from a pick only (the list's Click, by the
  // mouse or the keys): typing a designation fills nothing, even one that
  // matches a mark of the project exactly (Qt took an exact match on
  // leaving the box for a pick).
  void generalFormFillsFromAPickOnly_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("expected");  // designation, year set, PID or new elevation
    const QStringList alpha{"ALPHA", "200106", "AB1234"};
    const QStringList newAlpha{"ALPHA", "200106", "100.000"};
    for (const char* box : {"cboOrigDesig", "cboDesig"}) {
      const QStringList picked = QString(box) == "cboOrigDesig" ? alpha : newAlpha;
      QTest::newRow(qPrintable(QStringLiteral("%1, typed and Tab").arg(box)))
          << box << "typed, Tab" << QStringList{"ALPHA", "", ""};
      QTest::newRow(qPrintable(QStringLiteral("%1, typed and Enter").arg(box)))
          << box << "typed, Enter" << QStringList{"ALPHA", "", ""};
      QTest::newRow(qPrintable(QStringLiteral("%1, Down").arg(box))) << box << "Down" << picked;
      QTest::newRow(qPrintable(QStringLiteral("%1, open list").arg(box))) << box << "open list" << picked;
      QTest::newRow(qPrintable(QStringLiteral("%1, set by code").arg(box)))
          << box << "code" << QStringList{"ALPHA", "", ""};
    }
  }
  void generalFormFillsFromAPickOnly() {
    QFETCH(QString, box);
    QFETCH(QString, way);
    QFETCH(QStringList, expected);
    const fs::path des = job / "PROJ.des";
    DescRecord alpha = pvtest::PositionedMark("0001", "AB1234", "ALPHA", "384500", "0770100");
    alpha.DateSet = "200106";
    alpha.OrthoHeight = "100.000";
    DescRecord bravo = pvtest::PositionedMark("0002", "CD5678", "BRAVO", "384510", "0770110");
    bravo.DateSet = "199812";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), {alpha, bravo}));
    strDesFileName = des.string();
    frmRstGenInfo* g = RstGenInfoForm(w.get());
    const bool original = box == "cboOrigDesig";
    QComboBox* c = original ? g->cboOrigDesig : g->cboDesig;
    QLineEdit* third = original ? g->txtPID : g->txtNewElev;
    QCOMPARE(c->count(), 2);
    g->show();
    QApplication::setActiveWindow(g);
    QVERIFY(QTest::qWaitForWindowActive(g));
    c->setFocus();
    QTRY_VERIFY(c->hasFocus());
    if (way.startsWith("typed")) {
      QTest::keyClicks(c, "ALPHA");
      QTest::keyClick(c, way.endsWith("Tab") ? Qt::Key_Tab : Qt::Key_Return);
      QVERIFY(!c->hasFocus());
    } else if (way == "Down") {
      QTest::keyClick(c, Qt::Key_Down);
    } else if (way == "open list") {
      c->showPopup();
      QTRY_VERIFY(c->view()->isVisible());
      c->view()->setCurrentIndex(c->model()->index(0, 0));
      QTest::keyClick(c->view(), Qt::Key_Return);
      QTRY_VERIFY(!c->view()->isVisible());
    } else {
      c->setCurrentIndex(0);
    }
    QCOMPARE((QStringList{c->currentText(), (original ? g->txtYrSet : g->txtNewYrSet)->text(), third->text().trimmed()}),
             expected);
    g->hide();
  }

  // A retry after a failed closure shows the dates typed in both runnings
  // as they were typed, and writes them. (Today's date was put over them:
  // the retry showed 20260612 in both windows, and Okay wrote it into the
  // *10* and *91* records.)
  void aRetryShowsTheDatesTyped() {
    const fs::path file = job / "Mark5.hgz88";
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123"); });
    pvtest::WhenModal([](QWidget* modal) {
      auto* f = qobject_cast<frmRstObs*>(modal);
      QVERIFY(f);
      f->txtObs->setText("J OBSERVER");
      f->cboUnits->setEditText("M");
      pvtest::RstReadings(f, "1.234");
      f->txtDate->setText("20251203");
      pvtest::WhenModal([](QWidget* modal2) {
        auto* b = qobject_cast<frmRstObs*>(modal2);
        QVERIFY(b);
        b->txtDate->setText("20251204");
        pvtest::RstReadings(b, "-1.200");
        b->cmdOkay->click();
      });
      f->cmdOkay->click();
    });
    NewReset(file);
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Difference between forward and backward running exceeds 12 MM!"));

    s->asked.clear();
    QString forwardDate, backwardDate;
    pvtest::WhenModal([](QWidget* m) { RstFillGeneral(m, "K 123"); });
    pvtest::WhenModal([&](QWidget* modal) {
      auto* f = qobject_cast<frmRstObs*>(modal);
      QVERIFY(f);
      forwardDate = f->txtDate->text();
      pvtest::WhenModal([&](QWidget* modal2) {
        auto* b = qobject_cast<frmRstObs*>(modal2);
        QVERIFY(b);
        backwardDate = b->txtDate->text();
        pvtest::RstReadings(b, "-1.226");
        b->cmdOkay->click();
      });
      f->cmdOkay->click();
    });
    NewReset(file);
    QCOMPARE(forwardDate, QString("20251203"));
    QCOMPARE(backwardDate, QString("20251204"));
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset observation and reset report files created."));
    const std::string obs = pvtest::ReadBytes(file);
    const std::size_t id = obs.find("*10*"), mark = obs.find("*91*");
    QVERIFY2(id != std::string::npos && mark != std::string::npos, obs.c_str());
    // Columns 24-39 of the *10* record, 63-70 of the *91* record.
    QCOMPARE(QString::fromStdString(obs.substr(id - 6 + 23, 16)), QString("2025120320251204"));
    QCOMPARE(QString::fromStdString(obs.substr(mark - 6 + 62, 8)), QString("20251203"));
  }

  // A pick in a designation list after the project was emptied on disk is
  // refused with a message naming the file, and leaves nothing of the mark
  // picked before: the year set, PID and elevation boxes of that side are
  // empty. (The PID and elevation of the earlier pick stayed
  // beside the emptied designation.)
  void aRefusedPickLeavesNothingOfAnotherMark_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("original mark") << "cboOrigDesig";
    QTest::newRow("replacement mark") << "cboDesig";
  }
  void aRefusedPickLeavesNothingOfAnotherMark() {
    QFETCH(QString, box);
    const fs::path des = job / "PROJ.des";
    DescRecord alpha = pvtest::PositionedMark("0001", "AB1234", "ALPHA", "384500", "0770100");
    alpha.DateSet = "200106";
    alpha.OrthoHeight = "100.000";
    DescRecord bravo = pvtest::PositionedMark("0002", "CD5678", "BRAVO", "384510", "0770110");
    bravo.DateSet = "199812";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), {alpha, bravo}));
    strDesFileName = des.string();
    frmRstGenInfo* g = RstGenInfoForm(w.get());
    const bool original = box == "cboOrigDesig";
    QComboBox* c = original ? g->cboOrigDesig : g->cboDesig;
    const std::vector<QLineEdit*> boxes =
        original ? std::vector<QLineEdit*>{g->txtYrSet, g->txtPID, g->txtOrigElev}
                 : std::vector<QLineEdit*>{g->txtNewYrSet, g->txtNewElev};
    g->show();
    QApplication::setActiveWindow(g);
    QVERIFY(QTest::qWaitForWindowActive(g));
    c->setFocus();
    QTRY_VERIFY(c->hasFocus());
    QTest::keyClick(c, Qt::Key_Down);
    QCOMPARE(c->currentText(), QString("ALPHA"));
    QCOMPARE(boxes.back()->text().trimmed(), QString("100.000"));

    pvtest::WriteBytes(des, "");
    s->asked.clear();
    QTest::keyClick(c, Qt::Key_Down);
    QVERIFY2(!s->messages().empty() && s->messages().back().find(des.string()) != std::string::npos,
             s->messages().empty() ? "nothing said" : s->messages().back().c_str());
    for (QLineEdit* b : boxes) QVERIFY2(b->text().trimmed().isEmpty(), qPrintable(b->objectName() + ": " + b->text()));
    QCOMPARE(pvtest::ReadBytes(des), std::string());
    g->hide();
  }

  // A picked mark's height is shown in the units the units box says: ALPHA
  // stored at 328.083 FT shows 328.083 under "F" and 100.000 under "M"
  // (it showed 100.000 under "F", and the reset added feet runnings to
  // it). The box follows the units box while it holds what the pick put
  // in; a height typed over stays. Beside it BRAVO stored in metres, shown
  // as it stands under "M".
  void aPickedHeightIsShownInTheUnitsBoxsUnits() {
    const fs::path des = job / "PROJ.des";
    DescRecord alpha = pvtest::PositionedMark("0001", "AB1234", "ALPHA", "384500", "0770100");
    alpha.OrthoHeight = "328.083";
    alpha.OrthoHeightUnits = "FT";
    DescRecord bravo = pvtest::PositionedMark("0002", "CD5678", "BRAVO", "384510", "0770110");
    bravo.OrthoHeight = "100.000";
    bravo.OrthoHeightUnits = "M";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), {alpha, bravo}));
    strDesFileName = des.string();
    frmRstGenInfo* g = RstGenInfoForm(w.get());
    g->show();
    QApplication::setActiveWindow(g);
    QVERIFY(QTest::qWaitForWindowActive(g));
    g->cboUnits->setEditText("F");
    g->cboOrigDesig->setFocus();
    QTRY_VERIFY(g->cboOrigDesig->hasFocus());
    QTest::keyClick(g->cboOrigDesig, Qt::Key_Down);
    QCOMPARE(g->cboOrigDesig->currentText(), QString("ALPHA"));
    QCOMPARE(g->txtOrigElev->text().trimmed(), QString("328.083"));
    g->cboUnits->setEditText("M");
    QCOMPARE(g->txtOrigElev->text().trimmed(), QString("100.000"));
    g->cboUnits->setEditText("F");
    QCOMPARE(g->txtOrigElev->text().trimmed(), QString("328.083"));
    // The control: a metres mark under "M" as it stands, in feet under "F".
    g->cboUnits->setEditText("M");
    g->cboDesig->setFocus();
    QTRY_VERIFY(g->cboDesig->hasFocus());
    QTest::keyClick(g->cboDesig, Qt::Key_Down);
    QTest::keyClick(g->cboDesig, Qt::Key_Down);
    QCOMPARE(g->cboDesig->currentText(), QString("BRAVO"));
    QCOMPARE(g->txtNewElev->text().trimmed(), QString("100.000"));
    g->cboUnits->setEditText("F");
    QCOMPARE(g->txtNewElev->text().trimmed(), QString("328.083"));
    // A height typed over is the user's: the units box leaves it.
    g->txtNewElev->setText("101.230");
    g->cboUnits->setEditText("M");
    QCOMPARE(g->txtNewElev->text(), QString("101.230"));
    QCOMPARE(g->txtOrigElev->text().trimmed(), QString("100.000"));
    g->hide();
  }

  // The designation lists offer the project's marks as they stand when a
  // list drops down, or when a key picks in it, and a pick fills the year
  // set, PID and elevation from that mark's record as it stands: here the
  // other program renamed BM THREE "BM THREE X" (and changed its year, PID
  // and height) while the form was open. (The list still offered "BM
  // THREE"; picking it emptied the three boxes with no word.)
  void aDesignationListIsTheProjectsAsItDropsDown_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("way");
    for (const char* box : {"cboOrigDesig", "cboDesig"})
      for (const char* way : {"open list", "Down"})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(box, way))) << box << way;
  }
  void aDesignationListIsTheProjectsAsItDropsDown() {
    QFETCH(QString, box);
    QFETCH(QString, way);
    const fs::path des = job / "PROJ.des";
    pvtest::WriteBytes(des, ThreeMarksProject());
    pvtest::AgeFile(des);
    strDesFileName = des.string();
    frmRstGenInfo* g = RstGenInfoForm(w.get());
    const bool original = box == "cboOrigDesig";
    QComboBox* c = original ? g->cboOrigDesig : g->cboDesig;
    g->show();
    QApplication::setActiveWindow(g);
    QVERIFY(QTest::qWaitForWindowActive(g));
    c->setFocus();
    QTRY_VERIFY(c->hasFocus());
    if (way == "Down") {
      // BM TWO picked before the other program's write.
      QTest::keyClick(c, Qt::Key_Down);
      QTest::keyClick(c, Qt::Key_Down);
      QCOMPARE(c->currentText(), QString("BM TWO"));
    }
    RenameAsTheOtherProgram(des, 3, "BM THREE X");
    s->asked.clear();
    if (way == "Down") {
      QTest::keyClick(c, Qt::Key_Down);
    } else {
      QCOMPARE(PickFromOpenList(c, "BM THREE X"), (QStringList{"BM ONE", "BM TWO", "BM THREE X"}));
    }
    QStringList shown{c->currentText(), (original ? g->txtYrSet : g->txtNewYrSet)->text()};
    if (original) shown << g->txtPID->text();
    shown << (original ? g->txtOrigElev : g->txtNewElev)->text().trimmed();
    QStringList expected{"BM THREE X", "20050505"};
    if (original) expected << "ZZ0099";
    expected << "123.456";
    QCOMPARE(shown, expected);
    QCOMPARE(s->messages(), std::vector<std::string>{});
    g->hide();
  }

  // File > New > Reset on a project: the other program renames the
  // replacement mark while General Information is open. The list picked
  // from offers the new name, and Okay writes it, with the mark's year set
  // and height, into the *92* record and the report. (Both named the old
  // designation, "RESET LEVELING FROM BM ONE TO BM TWO", with the year
  // set blank.)
  void aMarkRenamedWhileTheFormIsOpenIsWrittenAsItStands() {
    const fs::path des = job / "PROJ.des";
    const fs::path file = job / "Mark7.hgz88";
    pvtest::WriteBytes(des, ThreeMarksProject());
    pvtest::AgeFile(des);
    QStringList offered;
    pvtest::WhenModal([&](QWidget* m) {
      auto* g = qobject_cast<frmRstGenInfo*>(m);
      QVERIFY(g);
      g->cboState->setEditText("MD");
      g->cboState_LostFocus();
      QVERIFY(PickFromOpenList(g->cboOrigDesig, "BM ONE").contains("BM ONE"));
      RenameAsTheOtherProgram(des, 2, "BM TWO NEW");
      offered = PickFromOpenList(g->cboDesig, "BM TWO NEW");
      g->cboUnits->setEditText("F");
      g->cmdOkay->click();
    });
    pvtest::WhenModal([](QWidget* modal) {
      auto* f = qobject_cast<frmRstObs*>(modal);
      QVERIFY(f);
      // BM ONE's 101.000 m shown in the feet the units box says.
      QCOMPARE(f->txtElev[0]->text().trimmed(), QString("331.364"));
      f->txtObs->setText("J OBSERVER");
      f->cboUnits->setEditText("F");
      pvtest::RstReadings(f, "22.456");
      pvtest::WhenModal([](QWidget* modal2) {
        auto* b = qobject_cast<frmRstObs*>(modal2);
        QVERIFY(b);
        QCOMPARE(b->txtRemarks[0]->text(), QString("BM TWO NEW"));
        pvtest::RstReadings(b, "-22.456");
        b->cmdOkay->click();
      });
      f->cmdOkay->click();
    });
    s->textAnswers = {file.string(), des.string()};
    s->messageAnswers = {MsgResult::No};
    w->action("mnuFileNewRst")->trigger();
    QCOMPARE(offered, (QStringList{"BM ONE", "BM TWO NEW", "BM THREE"}));
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset observation and reset report files created."));
    const std::string obs = pvtest::ReadBytes(file);
    const std::size_t at = obs.find("*92*");
    QVERIFY2(at != std::string::npos, obs.c_str());
    // Columns 24-48 the designation, 68-71 the year set, 72 on the unit and
    // the elevation: 331.364 + (22.456 + 22.456) / 2 = 353.820.
    const std::string rec92 = obs.substr(at - 6, obs.find("\r\n", at) - (at - 6));
    QCOMPARE(QString::fromStdString(rec92.substr(23, 25)), QString("BM TWO NEW").leftJustified(25));
    QCOMPARE(QString::fromStdString(rec92.substr(67)), QString("2005F 353.820"));
    const std::string rpt = pvtest::ReadBytes(job / "Mark7.rpt");
    QVERIFY2(rpt.find("RESET LEVELING FROM BM ONE TO BM TWO NEW ") != std::string::npos, rpt.c_str());
    QVERIFY2(rpt.find("REPLACEMENT BENCH MARK ELEVATION: 353.820\r\nYEAR SET: 20050505\r\n") != std::string::npos,
             rpt.c_str());
  }

  // The totals follow every reading, as the table does: the backsight
  // typed again after the foresight (1.300, then 1.400) gives the forward
  // difference 1.226, which the backward running's -1.226 closes exactly;
  // the *91* record, the report's table and its totals agree. (The
  // elevation difference stayed 1.126 through Okay, and the exact backward
  // running was refused as exceeding 0.04 FT.)
  void theTotalsFollowEveryReadingThroughOkay() {
    QStringList shown;
    const Written out = TypedReset("Totals", [&shown](frmRstObs* f) {
      TypeAndTab(f->txtPlus[0], "1.300");
      TypeAndTab(f->txtBSDist[0], "30");
      TypeAndTab(f->txtMinus[1], "0.174");
      TypeAndTab(f->txtFSDist[1], "20");
      shown << f->txtElevDiff->text() << f->txtTotDist->text() << f->txtImbal->text();
      Retype(f->txtPlus[0], "1.400");
      Retype(f->txtBSDist[0], "25");
      shown << f->txtElevDiff->text() << f->txtTotDist->text() << f->txtImbal->text();
    });
    QCOMPARE(shown, (QStringList{"1.126", "50.", "10.", "1.226", "45.", "5."}));
    QCOMPARE(QString::fromStdString(out.said.back()), QString("Reset observation and reset report files created."));
    QVERIFY2(out.obs.find("F+  1.226\r\n") != std::string::npos, out.obs.c_str());
    QVERIFY2(out.rpt.find(pvtest::Columns({{30, "TOTAL DISTANCE:       45."}}) + "\r\n" +
                          pvtest::Columns({{30, "DISTANCE IMBALANCE:   5."}}) + "\r\n" +
                          pvtest::Columns({{30, "ELEVATION DIFFERENCE: 1.226"}}) + "\r\n") != std::string::npos,
             out.rpt.c_str());
  }

  // A value never given is named at the end, as a closure outside its
  // tolerance is, and nothing is written: the published elevation left
  // empty (the replacement was the mean difference alone, 1.228), or both
  // runnings OK'd without a reading (M-   .000 and the old elevation for
  // the new mark).
  void aMissingValueIsNamedAndNothingWritten_data() {
    QTest::addColumn<QString>("published");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("said");
    QTest::newRow("published elevation empty") << "" << true << "Published elevation of the original mark missing!";
    QTest::newRow("no readings") << "100.000" << false
                                 << "Forward running has no readings!\r\nBackward running has no readings!";
    QTest::newRow("all given") << "100.000" << true << "Reset observation and reset report files created.";
  }
  void aMissingValueIsNamedAndNothingWritten() {
    QFETCH(QString, published);
    QFETCH(bool, read);
    QFETCH(QString, said);
    const fs::path file = job / "Missing.hgz88";
    pvtest::WhenModal([published, read](QWidget* m) {
      pvtest::WhenModal([read](QWidget* modal) {
        auto* f = qobject_cast<frmRstObs*>(modal);
        QVERIFY(f);
        f->cboUnits->setEditText("M");
        if (read) pvtest::RstReadings(f, "1.228");
        pvtest::WhenModal([read](QWidget* modal2) {
          auto* b = qobject_cast<frmRstObs*>(modal2);
          QVERIFY(b);
          if (read) pvtest::RstReadings(b, "-1.228");
          b->cmdOkay->click();
        });
        f->cmdOkay->click();
      });
      auto* g = qobject_cast<frmRstGenInfo*>(m);
      QVERIFY(g);
      g->cboState->setEditText("MD");
      g->cboState_LostFocus();
      pvtest::RstGeneralBoxes(g, "K 123");
      g->txtOrigElev->setText(published);
      g->cmdOkay->click();
    });
    NewReset(file);
    QCOMPARE(QString::fromStdString(s->messages().back()), said);
    QCOMPARE(fs::exists(file), said.startsWith("Reset observation"));
    if (fs::exists(file)) QVERIFY(pvtest::ReadBytes(file).find("M+  1.228\r\n") != std::string::npos);
  }

  // A set-up without its backsight or its foresight has no elevation
  // difference: the window shows none, and the end names the running and
  // the set-up and writes neither file. Each forward running gave 1.226
  // with its blank reading taken as 0 (1.726 - 0.300 - 0.200, and 1.000 +
  // 0.500 - 0.274), beside the backward -1.226: the runnings agreed and a
  // *92* of 101.226 was written. Beside them the running with every reading.
  void aSetUpWithoutOneOfItsReadingsIsNamedAndNothingWritten_data() {
    QTest::addColumn<QStringList>("typed");  // "box=text", typed and left with Tab in this order
    QTest::addColumn<QString>("difference");  // the forward window's Elevation Difference
    QTest::addColumn<QString>("said");
    QTest::newRow("backsight of set-up 2 missing")
        << QStringList{"txtPlus(1)=1.726", "txtMinus(2)=0.300", "txtMinus(3)=0.200"} << ""
        << "Forward running set-up 2 has no backsight!";
    QTest::newRow("foresight of set-up 2 missing")
        << QStringList{"txtPlus(1)=1.000", "txtMinus(2)=0.274", "txtPlus(2)=0.500"} << ""
        << "Forward running set-up 2 has no foresight!";
    QTest::newRow("every reading given")
        << QStringList{"txtPlus(1)=1.726", "txtMinus(2)=0.300", "txtPlus(2)=0.500", "txtMinus(3)=0.700"}
        << "1.226" << "Reset observation and reset report files created.";
  }
  void aSetUpWithoutOneOfItsReadingsIsNamedAndNothingWritten() {
    QFETCH(QStringList, typed);
    QFETCH(QString, difference);
    QFETCH(QString, said);
    QString shown = "unset";
    const Written out = TypedReset("SetUp", [&](frmRstObs* f) {
      for (const QString& entry : typed) {
        auto* box = f->findChild<QLineEdit*>(entry.section('=', 0, 0));
        QVERIFY2(box, qPrintable(entry));
        TypeAndTab(box, entry.section('=', 1));
      }
      shown = f->txtElevDiff->text();
    });
    QVERIFY(!out.said.empty());
    QCOMPARE(QString::fromStdString(out.said.back()), said);
    QCOMPARE(shown, difference);
    if (said.startsWith("Reset observation")) {
      QVERIFY2(out.obs.find("F+  1.226\r\n") != std::string::npos, out.obs.c_str());
      QVERIFY2(out.obs.find("2026F 101.226\r\n") != std::string::npos, out.obs.c_str());
    } else {
      QVERIFY(!fs::exists(job / "SetUp.hgz88"));
      QVERIFY(!fs::exists(job / "SetUp.rpt"));
    }
  }

  // The position as it stands at Okay gives the quadrangle: a latitude
  // corrected after the longitude was left (381015, then 383015) writes
  // the quadrangle of 383015. (The first one stayed in *90* and the
  // report's "QUAD:".)
  void okayDerivesTheQuadrangleOfThePositionAsItStands() {
    const fs::path file = job / "Quad.hgz88";
    QString first, atOkay, byLeave;
    pvtest::WhenModal([&](QWidget* m) {
      auto* g = qobject_cast<frmRstGenInfo*>(m);
      QVERIFY(g);
      g->txtLatitude->setText("381015");
      g->txtLongitude->setText("0770000");
      g->txtLongitude_LostFocus();
      first = g->txtQuad->text();
      g->txtLatitude->setText("383015");
      pvtest::RstRunnings("F", "1.234", "-1.226");
      RstFillGeneral(m, "K 123");
      atOkay = g->txtQuad->text();
      g->txtLongitude_LostFocus();
      byLeave = g->txtQuad->text();
    });
    NewReset(file);
    QVERIFY(!first.isEmpty());
    QVERIFY(atOkay != first);
    QCOMPARE(atOkay, byLeave);
    const std::string obs = pvtest::ReadBytes(file);
    const std::size_t at = obs.find("*90*");
    QVERIFY2(at != std::string::npos, obs.c_str());
    QCOMPARE(QString::fromStdString(obs.substr(at - 6 + 48, 6)), atOkay);
    QVERIFY(pvtest::ReadBytes(job / "Quad.rpt").find("QUAD: " + atOkay.toStdString() + "\r\n") != std::string::npos);
  }

  // A mark picked from the list and renamed by the other program before
  // Okay: Okay says so, empties the pick, and the window stays for the
  // mark to be picked again; picked again, its new name is written.
  // (Okay wrote the old name into *90* and the report, with no word, and
  // the next reset did the same.)
  void aPickRenamedBeforeOkayIsSaid() {
    const fs::path des = job / "PROJ.des";
    const fs::path file = job / "Mark8.hgz88";
    pvtest::WriteBytes(des, ThreeMarksProject());
    pvtest::AgeFile(des);
    bool stayed = false;
    QString designationAfter, pidAfter;
    std::vector<std::string> saidAtOkay;
    pvtest::WhenModal([&](QWidget* m) {
      auto* g = qobject_cast<frmRstGenInfo*>(m);
      QVERIFY(g);
      g->cboState->setEditText("MD");
      g->cboState_LostFocus();
      QVERIFY(PickFromOpenList(g->cboOrigDesig, "BM ONE").contains("BM ONE"));
      QCOMPARE(g->txtPID->text(), QString("AB0001"));
      RenameAsTheOtherProgram(des, 1, "BM ONE NEW");
      g->cboUnits->setEditText("F");
      g->cboDesig->setEditText("K 123 RESET");
      g->txtNewElev->setText("101.230");
      s->asked.clear();
      g->cmdOkay->click();
      stayed = g->isVisible();
      saidAtOkay = s->messages();
      designationAfter = g->cboOrigDesig->currentText();
      pidAfter = g->txtPID->text();
      QVERIFY(PickFromOpenList(g->cboOrigDesig, "BM ONE NEW").contains("BM ONE NEW"));
      pvtest::WhenModal([](QWidget* modal) {
        auto* f = qobject_cast<frmRstObs*>(modal);
        QVERIFY(f);
        f->cboUnits->setEditText("F");
        pvtest::RstReadings(f, "1.234");
        pvtest::WhenModal([](QWidget* modal2) {
          auto* b = qobject_cast<frmRstObs*>(modal2);
          QVERIFY(b);
          pvtest::RstReadings(b, "-1.226");
          b->cmdOkay->click();
        });
        f->cmdOkay->click();
      });
      g->cmdOkay->click();
    });
    s->textAnswers = {file.string(), des.string()};
    s->messageAnswers = {MsgResult::No};
    w->action("mnuFileNewRst")->trigger();
    QVERIFY(stayed);
    QCOMPARE(saidAtOkay.size(), std::size_t(1));
    QVERIFY2(saidAtOkay[0].starts_with("Mark BM ONE is no longer in "), saidAtOkay[0].c_str());
    QCOMPARE(designationAfter, QString());
    QCOMPARE(pidAfter, QString());
    QCOMPARE(QString::fromStdString(s->messages().back()),
             QString("Reset observation and reset report files created."));
    const std::string obs = pvtest::ReadBytes(file);
    QVERIFY2(obs.find("*90*MD-024ZZ0099 BM ONE NEW ") != std::string::npos, obs.c_str());
    QVERIFY(pvtest::ReadBytes(job / "Mark8.rpt").find("ORIGINAL BENCH MARK DESIGNATION: BM ONE NEW\r\n") !=
            std::string::npos);
  }

  // A full time or year box typed over its selection takes the keys
  // typed, as every box does; a full box with nothing selected drops them.
  // ("0815" selected and "0930" typed kept "0815".)
  void typingOverASelectedFullBoxReplacesIt() {
    frmRstObs r;
    r.show();
    QVERIFY(QTest::qWaitForWindowActive(&r));
    frmRstGenInfo* g = RstGenInfoForm(w.get());
    const auto typeOver = [](QLineEdit* box, const QString& was, const QString& typed) -> QStringList {
      box->setText(was);
      box->setFocus();
      if (!QTest::qWaitFor([box] { return box->hasFocus(); })) return {"<no focus>"};
      box->selectAll();
      QTest::keyClicks(box, typed);
      const QString over = box->text();
      QTest::keyClicks(box, "1");
      return QStringList{over, box->text()};
    };
    QCOMPARE(typeOver(r.txtStartTime, "0815", "0930"), (QStringList{"0930", "0930"}));
    QCOMPARE(typeOver(r.txtEndTime, "1045", "1100"), (QStringList{"1100", "1100"}));
    r.hide();
    g->show();
    QVERIFY(QTest::qWaitForWindowActive(g));
    QCOMPARE(typeOver(g->txtYrSet, "1934", "1935"), (QStringList{"1935", "1935"}));
    QCOMPARE(typeOver(g->txtNewYrSet, "2026", "2025"), (QStringList{"2025", "2025"}));
    g->hide();
  }

  // With PV_SCREENSHOT_DIR set (on a real display) the general form and a
  // running window are saved as frmRstGenInfo.png and frmRstObs.png.
  void screenshot() {
    const QByteArray dir = qgetenv("PV_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("PV_SCREENSHOT_DIR not set");
    frmRstGenInfo* g = RstGenInfoForm(w.get());
    g->show();
    QVERIFY(QTest::qWaitForWindowExposed(g));
    QTest::qWait(600);
    QVERIFY(g->screen()->grabWindow(0).save(QString(dir) + "/frmRstGenInfo.png"));
    g->hide();
    frmRstObs r;
    r.setWindowTitle("Reset Leveling Observations - Forward Running");
    r.txtElev[0]->setText("100.000");
    r.txtRemarks[0]->setText("K 123");
    r.txtPlus[0]->setText("1.500");
    r.txtPlus_LostFocus(1);
    r.show();
    QVERIFY(QTest::qWaitForWindowExposed(&r));
    QTest::qWait(600);
    QVERIFY(r.screen()->grabWindow(0).save(QString(dir) + "/frmRstObs.png"));
  }
};

PV_QTEST_MAIN(ResetLevelingTest)
#include "resetleveling_qtest.moc"
