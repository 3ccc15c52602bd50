// Passing through Lumbrate's windows that show a stored record or setting
// and save it: each window is opened from the main window's menus, loaded
// as a user's job loads it, and confirmed twice from the same start: once
// at once, once after the user has only passed through it (every box and
// list entered and left by Tab twice round, Enter where a box moves on,
// each tab clicked, away to another program and back). The job's files and
// Lumbrate's settings file come out byte for byte the same.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/qtestmain.h"
#include "../leveling/editors/tvleditorlines.h"
#include "../store/startupfixture.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/check/ui/dlgSortOpt.h"
#include "leveling/common/programwide.h"
#include "leveling/editors/ui/dlglvldefaults.h"
#include "leveling/editors/ui/frmRIEdit.h"
#include "leveling/editors/ui/frmTVLEditor.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/refraction/ui/frmSunPos.h"
#include "leveling/refraction/ui/frmTimeZoneInfo.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmTrans.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/oldtext.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/ui/frmWebSettings.h"
#include "support/columns.h"
#include "support/passthrough.h"
#include "support/typing.h"
#include "support/projectrecords.h"
#include "support/whenmodal.h"
#include "resetfixture.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

const char* const kWalkTitle = "Lumbrate";

// What a window is confirmed with.
using Confirm = std::function<void(QWidget*)>;

// Enter from box to box where Enter moves on: from the first stop, Enter
// in each one-line box and list, Tab past the rest (a text of several lines
// takes Enter as a new line) and past a box where Enter leaves the focus
// where it was; it stops when the window closes.
void EnterThrough(QWidget* window) {
  QPointer<QWidget> alive = window;
  const QList<QWidget*> stops = pvtest::TabStops(window);
  if (stops.isEmpty()) return;
  stops.first()->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  for (qsizetype i = 0; i < stops.size() && alive && alive->isVisible(); ++i) {
    QWidget* from = QApplication::focusWidget();
    if (!from || from->window() != window) break;
    if (!qobject_cast<QLineEdit*>(from) && !qobject_cast<QComboBox*>(from)) {
      pvtest::TabOn(window);
      QApplication::processEvents();
      continue;
    }
    QTest::keyClick(from, Qt::Key_Return);
    QApplication::processEvents();
    if (alive && alive->isVisible() && QApplication::focusWidget() == from) {
      pvtest::TabOn(window);
      QApplication::processEvents();
    }
  }
}

// Passes through `window` when `walk` (Tab twice round, and Enter where it
// moves on), then confirms it.
void WalkAndConfirm(QWidget* window, bool walk, const Confirm& confirm) {
  if (walk) {
    pvtest::PassThrough(window);
    QPointer<QWidget> alive = window;
    if (alive && alive->isVisible()) EnterThrough(window);
    if (!alive) return;
  }
  confirm(window);
}

}  // namespace

class LumbratePassThroughTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT
  fs::path job;

  // The job's files and the settings file, named from their folders.
  std::map<std::string, std::string> Snapshot() {
    SyncSettings(kWalkTitle);
    std::map<std::string, std::string> all;
    for (const auto& [path, bytes] : pvtest::FilesUnder(job))
      all["job/" + fs::relative(path, job).string()] = bytes;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config)
      for (const auto& [path, bytes] : pvtest::FilesUnder(fs::path(config) / "ParvaneSuite"))
        if (fs::path(path).filename() == std::string(kWalkTitle) + ".ini") all["settings"] = bytes;
    return all;
  }

  // The job folder emptied and made again under the same name.
  void FreshJob() {
    fs::remove_all(job);
    fs::create_directories(job);
  }

  // A leveling job: a project whose header holds an agency name of its own,
  // and an observation file opened with it.
  void OpenLevelingJob() {
    const std::string obs = (job / "LINE1.hgz").string();
    const std::string des = (job / "proj.des").string();
    pvtest::WriteCheckableLine(obs);
    DescRecord a = pvtest::PositionedMark("0001", "AB1234", "A 1", "383000", "0770000");
    DescRecord b = pvtest::PositionedMark("0002", "AB1234", "B 2", "383100", "0770100");
    a.OrthoHeight = b.OrthoHeight = "100.000";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(
                                pvtest::LevelingHeader({{kHdrAccType.start, "L"},
                                                        {kHdrAccession.start, "12345"},
                                                        {kHdrLine.start, "0001"},
                                                        {kHdrAgcyName.start, "FIELD PARTY ONE"},
                                                        {kHdrTitle.start, "EXAMPLE LINE TITLE"}}),
                                {a, b}));
    OpenObsWithProject(obs, des);
  }

  // Edit > VertObs > Line-by-line on an observation file whose second line
  // is `record`: Edit Line on it, the record editor passed through when
  // `walk` and confirmed by `confirm`, then the viewer's File > Save.
  void EditObservationLine(const std::string& record, bool walk, const Confirm& confirm) {
    const fs::path hgz = job / "LINE1.hgz";
    pvtest::WriteBytes(hgz, pvtest::kTvlHeader + "\r\n" + record + "\r\n000150*AB*\r\n");
    strVertObsFileName = hgz.string();
    Trigger("mnuEditLbyL");
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    pvtest::SelectViewerLines(2, 2);
    pvtest::WhenModal([walk, confirm](QWidget* m) {
      QVERIFY(qobject_cast<frmTVLEditor*>(m));
      WalkAndConfirm(m, walk, confirm);
    });
    v->mnuEditLine_Click();
    if (v->ChangesNotSaved) v->mnuSaveFile_Click();
    v->hide();
  }

  // Each window the table walks: its command run once, with the window
  // passed through first when `walk`.
  std::map<std::string, std::function<void(bool)>> Commands() {
    std::map<std::string, std::function<void(bool)>> c;
    // File > New > .hgz88 (Reset): General Information loaded with the
    // stored agency and its own name, then the two runnings.
    c["reset general information"] = [this](bool walk) {
      SaveSetting(kWalkTitle, "Settings", "Agency", "ZZQ");  // not in Contrib.dat
      SaveSetting(kWalkTitle, "Settings", "AgencyFullName", "FIELD PARTY ONE");
      SaveSetting(kWalkTitle, "Settings", "Accession", "L12345");
      pvtest::WhenModal([walk](QWidget* m) {
        auto* g = qobject_cast<frmRstGenInfo*>(m);
        QVERIFY(g);
        // The runnings are watched from the general form's Okay on; the
        // fill types what a user types and presses Okay.
        WalkAndConfirm(m, walk, [](QWidget* window) {
          pvtest::RstRunnings("F", "1.234", "-1.226");
          pvtest::RstFillGeneral(window, "K 123");
        });
      });
      s->textAnswers = {(job / "Mark1.hgz88").string(), "\x18"};
      s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
      w->action("mnuFileNewRst")->trigger();
      QCOMPARE(QString::fromStdString(s->messages().back()),
               QString("Reset observation and reset report files created."));
    };
    // The same form filled as its user fills it, then passed through, then
    // Okay: the agency's own name stays beside the untouched agency symbol.
    c["reset general information, filled first"] = [this](bool walk) {
      SaveSetting(kWalkTitle, "Settings", "Agency", "ZZQ");  // not in Contrib.dat
      SaveSetting(kWalkTitle, "Settings", "AgencyFullName", "FIELD PARTY ONE");
      SaveSetting(kWalkTitle, "Settings", "Accession", "L12345");
      pvtest::WhenModal([walk](QWidget* m) {
        auto* g = qobject_cast<frmRstGenInfo*>(m);
        QVERIFY(g);
        g->cboState->setEditText("MD");
        g->cboState_LostFocus();
        pvtest::RstGeneralBoxes(g, "K 123");
        WalkAndConfirm(m, walk, [g](QWidget*) {
          QCOMPARE(g->txtAgcyName->text(), QString("FIELD PARTY ONE"));
          pvtest::RstRunnings("F", "1.234", "-1.226");
          g->cmdOkay->click();
        });
      });
      s->textAnswers = {(job / "Mark1.hgz88").string(), "\x18"};
      s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
      w->action("mnuFileNewRst")->trigger();
      QCOMPARE(QString::fromStdString(s->messages().back()),
               QString("Reset observation and reset report files created."));
    };
    // Edit > Defaults: Data Set Information, Additional Project Data and the
    // leveling defaults, each passed through and confirmed.
    c["edit defaults"] = [this](bool walk) {
      OpenLevelingJob();
      w->showModal = [walk](QDialog& d) {
        d.show();
        if (auto* ds = qobject_cast<frmDataSet*>(&d))
          WalkAndConfirm(ds, walk, [ds](QWidget*) { QTest::mouseClick(ds->cmdOkay, Qt::LeftButton); });
        else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d))
          WalkAndConfirm(hz, walk, [hz](QWidget*) { QTest::mouseClick(hz->cmdOkay, Qt::LeftButton); });
        if (d.isVisible()) d.hide();
      };
      w->showLevelingDefaults = [this, walk] {
        dlglvldefaults* l = LevelingDefaultsDialog(w.get());
        pvtest::WhenModal([walk, l](QWidget* m) {
          QCOMPARE(m, static_cast<QWidget*>(l));
          WalkAndConfirm(m, walk, [l](QWidget*) { l->OKButton->click(); });
          if (l->isVisible()) static_cast<QDialog*>(l)->reject();
        });
        return l->ShowModal();
      };
      Trigger("mnuEditDefaults");
    };
    // Tools > Sun position: the place and offset stored, Okay computes and
    // stores them again.
    c["sun position"] = [this](bool walk) {
      for (const auto& [key, value] : {std::pair{"GMTOffset", "6"}, std::pair{"Latitude", "39-30-15"},
                                       std::pair{"Longitude", "104-50-30"}, std::pair{"Elev", "1609.3"}})
        SaveSetting(kWalkTitle, "frmSunPos", key, value);
      Trigger("mnuCompSun");
      auto* f = w->findChild<frmSunPos*>("frmSunPos");
      QVERIFY(f);
      WalkAndConfirm(f, walk, [f](QWidget*) { QTest::mouseClick(f->cmdOkay, Qt::LeftButton); });
      QVERIFY(s->asked.empty());
      f->close();
    };
    // Tools > Time zone: a county stored, Exit stores the place shown.
    c["time zone"] = [this](bool walk) {
      SaveSetting(kWalkTitle, "frmTimeZoneInfo", "Country", "US");
      SaveSetting(kWalkTitle, "frmTimeZoneInfo", "State", "IN");
      SaveSetting(kWalkTitle, "frmTimeZoneInfo", "County", "LAKE");
      Trigger("mnuTZCalc");
      auto* tz = w->findChild<frmTimeZoneInfo*>("frmTimeZoneInfo");
      QVERIFY(tz);
      tz->Timer1->stop();
      QCOMPARE(tz->cboCounty->currentText(), QString("LAKE"));
      WalkAndConfirm(tz, walk, [tz](QWidget*) { tz->cmdExit->click(); });
      QTRY_VERIFY(!w->findChild<frmTimeZoneInfo*>("frmTimeZoneInfo"));
    };
    // Create > Transmittal: the letter of the open job, Okay writes it.
    c["transmittal"] = [this](bool walk) {
      pvtest::WriteBytes(job / "t.hgz",
                         "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n"
                         "000020*11*TEST COUNTY LINES\r\n000030*A *\r\n");
      pvtest::WriteBytes(job / "marks", "");
      OpenObsWithProject((job / "t.hgz").string(), (job / "marks").string());
      w->showModal = [walk](QDialog& d) {
        auto* t = qobject_cast<frmTrans*>(&d);
        QVERIFY(t);
        d.show();
        WalkAndConfirm(t, walk, [t](QWidget*) { t->cmdOkay->click(); });
        QCOMPARE(t->Tag, QString("Okay"));
        if (d.isVisible()) d.hide();
      };
      Trigger("mnuCreTrans");
      QCOMPARE(s->messages().back(), std::string("Transmittal created!"));
    };
    // Create > Project Report: each section's window, the statistics it
    // offers among them, confirmed with Okay.
    c["project report"] = [this](bool walk) {
      const fs::path fixtures = pvtest::FixturesDir() / "leveling" / "products" / "projrpt";
      for (const char* f : {"line.hgz", "line.stt", "line.nmo", "inst.dat", "Rods.dat"})
        fs::copy_file(fixtures / f, job / f);
      pvtest::WriteBytes(job / "marks", "");
      s->textAnswers = {(job / "line.hgz").string(), (job / "marks").string()};
      s->messageAnswers = {MsgResult::No, MsgResult::Ok};
      w->mnuFileOpenhgz_Click();
      s->asked.clear();
      w->showModal = [walk](QDialog& d) {
        QCOMPARE(d.objectName(), QString("frmRptData"));
        d.show();
        WalkAndConfirm(&d, walk, [&d](QWidget*) { d.findChild<QAction*>("mnuOkay")->trigger(); });
        QVERIFY(!d.isVisible());
      };
      s->textAnswers = {"jane q public "};
      s->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes, MsgResult::Ok};
      Trigger("mnuCreProjRpt");
      QCOMPARE(s->asked.back().text, std::string("Project report created!"));
    };
    // Create > Running List: the sort options, OK lists the open job's
    // runnings.
    c["sort options"] = [this](bool walk) {
      OpenLevelingJob();
      s->textAnswers = {(job / "LINE1.hgz").string()};
      pvtest::WhenModal([walk](QWidget* m) {
        auto* d = qobject_cast<dlgSortOpt*>(m);
        QVERIFY(d);
        WalkAndConfirm(d, walk, [d](QWidget*) { d->OKButton->click(); });
      });
      Trigger("mnuCreateRunList");
      QVERIFY(fs::exists(job / "LINE1.rlst"));
    };
    // Create > Abstract: the part and its marks chosen, the starting
    // elevation the mark offers, Okay.
    c["abstract"] = [this](bool walk) {
      OpenLevelingJob();
      w->showModal = [walk](QDialog& d) {
        auto* a = qobject_cast<frmAbstract*>(&d);
        QVERIFY(a);
        a->cboLevLineNumber->setEditText("1");
        a->cboStartMk->setEditText("0001 A 1");
        a->cboStartMk_LostFocus();
        QCOMPARE(a->txtStartEl->text().trimmed(), QString("100.000"));
        a->txtStartEl->setText("100.125");  // the user's own over the one offered
        a->cboEndMk->setEditText("0002 B 2");
        d.show();
        WalkAndConfirm(a, walk, [a](QWidget*) { a->cmdOkay_Click(); });
        if (d.isVisible()) d.hide();
      };
      w->now = [] { return DateSerial(2026, 6, 12) + 0.5; };
      s->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Ok};
      Trigger("mnuCreateAbs");
      QVERIFY2(fs::exists(job / "LINE1.abs"), s->messages().empty() ? "" : s->messages().back().c_str());
    };
    // The observation file's record editor: records as the file holds them
    // (a correction's partial refraction of 0.000 or 0.012, a difference
    // right-justified, a running that ends early), confirmed as shown, and a
    // running whose starting time the user edits.
    const auto okay = [](QWidget* m) { m->findChild<QPushButton*>("cmdSave")->click(); };
    c["record editor, correction 0.000"] = [this, okay](bool walk) {
      std::string r = pvtest::kTvl43;
      r.replace(70, 10, "     0.000");
      EditObservationLine(r, walk, okay);
    };
    c["record editor, correction 0.012"] = [this, okay](bool walk) {
      std::string r = pvtest::kTvl43;
      r.replace(70, 10, "     0.012");
      EditObservationLine(r, walk, okay);
    };
    c["record editor, running ending early"] = [this, okay](bool walk) {
      EditObservationLine(pvtest::kTvl41.substr(0, 72), walk, okay);
    };
    c["record editor, running edited"] = [this](bool walk) {
      std::string r = pvtest::kTvl41;
      r.replace(67, 10, "  -1.23456");
      EditObservationLine(r, walk, [](QWidget* m) {
        auto* start = m->findChild<QLineEdit*>("txtItem(5)");
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, "0931");
        m->findChild<QPushButton*>("cmdSave")->click();
      });
    };
    // File > Import .lvl into a new part: the level line information form
    // as its user fills it, Okay writes the part's header records.
    c["level line information"] = [this](bool walk) {
      const fs::path fixtures = pvtest::FixturesDir() / "lumbrate" / "import";
      for (const char* name : {"A.lvl", "C.lvl"}) fs::copy_file(fixtures / name, job / name);
      fs::copy_file(fixtures / "new.hgz", job / "LINE1.hgz");
      pvtest::WriteBytes(folders.support / "inst.dat", pvtest::EquipmentLine("221", "123456", "100"));
      pvtest::WriteBytes(folders.support / "Rods.dat",
                         pvtest::RodsDatLine("335", "R1001", "  10.0") + pvtest::RodsDatLine("335", "R1002", "  20.0") +
                             pvtest::RodsDatLine("316", "3161", "   0.0") + pvtest::RodsDatLine("316", "3162", "   0.0"));
      SaveSetting(kWalkTitle, "Settings", "TvlDirectory", job.string() + "/");
      w->today = [] { return QDate(2026, 12, 12); };
      DataSetForm(w.get())->cboAgency->setEditText("QZV");
      strVertObsFileName = (job / "LINE1.hgz").string();
      SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
      w->showModal = [walk](QDialog& d) {
        auto* form = qobject_cast<frmLineInfo*>(&d);
        QVERIFY(form);
        LineInfoBoxes b = form->Boxes();
        b.txtState = "VA";
        b.txtChief = "ABC";
        b.txtLineTitle[0] = "EXAMPLE LINE";
        form->SetBoxes(b);
        d.show();
        WalkAndConfirm(form, walk, [form](QWidget*) { form->cmdOkay_Click(); });
        if (d.isVisible()) d.hide();
      };
      s->textAnswers = {(job / "A.lvl").string() + "\n" + (job / "C.lvl").string(), "1"};
      s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      Trigger("mnuImportLvl");
      QCOMPARE(s->messages().back(), std::string("Processing Complete!"));
    };
    // Translate > .hgz to Tarvel6: the open job's paths and a datum picked,
    // Convert writes the output.
    c["tarvel6"] = [this](bool walk) {
      SaveSetting(kWalkTitle, "Settings", "Tarvel6Library", PV_FAKE_TARVEL6_COPY);
      pvtest::WriteBytes(job / "LINE1.hgz", "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n000020*15*NOTE\r\n");
      pvtest::WriteBytes(job / "marks", "");
      s->textAnswers = {(job / "LINE1.hgz").string(), (job / "marks").string()};
      s->messageAnswers = {MsgResult::No, MsgResult::Ok};
      w->mnuFileOpenhgz_Click();
      s->asked.clear();
      Trigger("mnuHgzToTarvel6");
      auto* t = w->findChild<frmTarvel6*>("frmTarvel6");
      QVERIFY(t);
      t->Combo1->setCurrentText("GUVD04");
      s->messageAnswers = {MsgResult::Ok};
      WalkAndConfirm(t, walk, [t](QWidget*) { t->Command2->click(); });
      QCOMPARE(s->messages(), std::vector<std::string>{"Done!"});
      t->cmdExit->click();
      QTRY_VERIFY(!w->findChild<frmTarvel6*>("frmTarvel6"));
    };
    // Edit > Lvl File: a record of the field file in its record editor,
    // Okay, the viewer's File > Save. The project names the marks as the
    // field file does.
    for (const auto& [name, line] : {std::pair{"lvl record editor, E record", 9},
                                     std::pair{"lvl record editor, B record", 6}}) {
      c[name] = [this, line](bool walk) {
        strMarkDesig[12] = "FIRST MARK";
        strMarkDesig[13] = "SECOND MARK";
        fs::copy_file(pvtest::FixturesDir() / "lumbrate" / "import" / "A.lvl", job / "A.lvl");
        s->textAnswers = {(job / "A.lvl").string()};
        Trigger("mnuEditLvl");
        frmEdit* v = EditWindow();
        QVERIFY(v->isVisible());
        pvtest::SelectViewerLines(line, line);
        pvtest::WhenModal([walk](QWidget* m) {
          QVERIFY(m->objectName() == "frmlvlEditor");
          WalkAndConfirm(m, walk, [](QWidget* e) { e->findChild<QPushButton*>("cmdSave")->click(); });
        });
        v->mnuEditLine_Click();
        if (v->ChangesNotSaved) v->mnuSaveFile_Click();
        v->hide();
      };
    }
    // The reset's running windows: the forward and the backward running with
    // a reading of the field book each, passed through and confirmed.
    c["reset runnings"] = [this](bool walk) {
      // Each running's field book typed as its user types it (the heights,
      // elevations and totals follow as the boxes are left).
      const auto running = [walk](QWidget* m, const char* plus, const char* minus,
                                  const std::function<void()>& next) {
        auto* r = qobject_cast<frmRstObs*>(m);
        QVERIFY(r);
        pvtest::TypeAndTab(r->txtObs, "J OBSERVER");
        pvtest::TypeAndTab(r->cboUnits, "F");
        pvtest::TypeAndTab(r->txtPlus[0], plus);
        pvtest::TypeAndTab(r->txtBSDist[0], "30");
        pvtest::TypeAndTab(r->txtMinus[1], minus);
        pvtest::TypeAndTab(r->txtFSDist[1], "20");
        WalkAndConfirm(r, walk, [r, next](QWidget*) {
          if (next) next();
          r->cmdOkay->click();
        });
      };
      // Each window is watched from the Okay of the one before.
      pvtest::WhenModal([running](QWidget* m) {
        pvtest::WhenModal([running](QWidget* f) {
          running(f, "1.500", "0.266", [running] {
            pvtest::WhenModal([running](QWidget* b) { running(b, "0.500", "1.726", {}); });
          });
        });
        pvtest::RstFillGeneral(m, "K 123");
      });
      s->textAnswers = {(job / "Mark1.hgz88").string(), "\x18"};
      s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
      w->action("mnuFileNewRst")->trigger();
      QCOMPARE(QString::fromStdString(s->messages().back()),
               QString("Reset observation and reset report files created."));
    };
    // Tools > Web Hosts and Library: the hosts and the library stored, OK.
    c["web hosts and library"] = [this](bool walk) {
      SaveSetting(kWalkTitle, "Settings", "AgencyHost", "http://127.0.0.1:8080/marks");
      SaveSetting(kWalkTitle, "Settings", "NamesHost", "https://names.example/find");
      SaveSetting(kWalkTitle, "Settings", "Tarvel6Library", PV_FAKE_TARVEL6_COPY);
      pvtest::WhenModal([walk](QWidget* m) {
        auto* box = qobject_cast<frmWebSettings*>(m);
        QVERIFY(box);
        WalkAndConfirm(box, walk, [box](QWidget*) { box->cmdOK->click(); });
        if (box->isVisible()) box->cmdCancel->click();
      });
      Trigger("mnuWebHosts");
      QVERIFY(s->messages().empty());
    };
    // Edit > RI Load Script: the script's rod record in its editor from the
    // viewer, Okay, the viewer's File > Save.
    c["ri load script editor"] = [this](bool walk) {
      const fs::path script = job / "LINE1RI.txt";
      pvtest::WriteBytes(script, "TX, 301, A1, NOTE\r\nRI, 305, R2002, MAKER, MODEL, CM, 2\r\n");
      strRILoadFileName = script.string();
      Trigger("mnuEditRILoad");
      frmEdit* v = EditWindow();
      QVERIFY(v->isVisible());
      pvtest::SelectViewerLines(2, 2);
      pvtest::WhenModal([walk](QWidget* m) {
        auto* ed = qobject_cast<frmRIEdit*>(m);
        QVERIFY(ed);
        WalkAndConfirm(ed, walk, [ed](QWidget*) { ed->cmdSave->click(); });
      });
      v->mnuEditLine_Click();
      if (v->ChangesNotSaved) v->mnuSaveFile_Click();
      v->hide();
    };
    return c;
  }

  // Per window, a file of the snapshot and a text of the stored record or
  // setting it must still hold.
  std::multimap<std::pair<std::string, std::string>, std::string> Kept() {
    return {{{"reset general information", "job/Mark1.rpt"}, "AGENCY NAME: FIELD PARTY ONE"},
            {{"reset general information, filled first", "job/Mark1.rpt"}, "AGENCY NAME: FIELD PARTY ONE"},
            {{"edit defaults", "job/proj.des"}, "FIELD PARTY ONE"},
            {{"sun position", "settings"}, "Latitude=39-30-15"},
            {{"time zone", "settings"}, "County=LAKE"},
            {{"transmittal", "job/Transmit.txt"}, "SAMPLE AGENCY"},
            {{"project report", "job/ProjRpt.txt"}, "Kilometers/Day:        2.5"},
            {{"abstract", "job/LINE1.abs"}, "100.125"},
            {{"level line information", "job/LINE1.hgz"}, "*11*EXAMPLE LINE"},
            {{"tarvel6", "job/LINE1.d6in"}, "DATUM GU\n"},
            {{"reset runnings", "job/Mark1.hgz88"}, "F+  1.230"},
            {{"reset runnings", "job/Mark1.rpt"}, "DISTANCE IMBALANCE:   10."},
            {{"lvl record editor, E record", "job/A.lvl"},
             "\r\nE 0013 SECOND MARK                22.0 1 2 0930   2        830.0    0.50000\r\n"},
            {{"lvl record editor, B record", "job/A.lvl"},
             "\r\nB JQP ABC 0012 FIRST MARK                 20.0 1 2 0815 260612 1 0.00\r\n"},
            {{"web hosts and library", "settings"}, "AgencyHost=http://127.0.0.1:8080/marks"},
            {{"ri load script editor", "job/LINE1RI.txt"}, "R2002, MAKER, MODEL, CM, 2\r\n"},
            {{"record editor, correction 0.000", "job/LINE1.hgz"}, "     0.000\r\n"},
            {{"record editor, correction 0.012", "job/LINE1.hgz"}, "     0.012\r\n"},
            {{"record editor, running ending early", "job/LINE1.hgz"}, pvtest::kTvl41.substr(0, 72) + "\r\n"},
            {{"record editor, running edited", "job/LINE1.hgz"}, "R0931"},
            {{"record editor, running edited", "job/LINE1.hgz"}, "MT  -1.23456ABC\r\n"}};
  }

 private slots:
  void init() {
    ResetMarkTable();
    LoadMainWindow(kWalkTitle);
    job = pvtest::MakeTempDir("walk");
    SaveSetting(kWalkTitle, "Settings", "RstDirectory", job.string() + "/");
    w->today = [] { return QDate(2026, 6, 12); };
  }
  void cleanup() {
    CloseMainWindow();
    ResetMarkTable();
    fs::remove_all(job);
  }

  void passingThroughChangesNothing_data() {
    QTest::addColumn<QString>("window");
    for (const auto& [name, command] : Commands()) QTest::newRow(name.c_str()) << QString::fromStdString(name);
  }
  void passingThroughChangesNothing() {
    QFETCH(QString, window);
    const auto command = Commands().at(window.toStdString());
    FreshJob();
    command(false);
    const auto confirmed = Snapshot();
    QVERIFY(confirmed.count("settings"));
    FreshJob();
    s->asked.clear();
    command(true);
    const auto walked = Snapshot();
    QCOMPARE(walked.size(), confirmed.size());
    // What the stored record or setting holds is there to be kept.
    for (const auto& [file, text] : Kept())
      if (file.first == window.toStdString())
        QVERIFY2(walked.count(file.second) && walked.at(file.second).find(text) != std::string::npos,
                 (file.second + ": " + text).c_str());
    for (const auto& [name, bytes] : confirmed) {
      const auto it = walked.find(name);
      QVERIFY2(it != walked.end(), name.c_str());
      QCOMPARE(QString::fromLatin1(it->second), QString::fromLatin1(bytes));
    }
  }
};

PV_QTEST_MAIN(LumbratePassThroughTest)
#include "passingthrough_qtest.moc"
