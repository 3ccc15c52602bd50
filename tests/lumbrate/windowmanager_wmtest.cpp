// Lumbrate's windows where they show on the screen: under a real window
// manager (twm on an X display of its own, started by
// tests/support/underwm.sh at each of the screen sizes the CMake file
// names), and on the offscreen platform with a screen of 1024 x 768. A
// dialog that shows centred on the screen has its frame (title bar and
// borders) in the middle of the available area and whole on it, whatever
// place an earlier run on a larger screen left in the settings.
//
// PV_WM_SCREENSHOTS=<folder> saves a picture of the screen while the dialog
// is up (<folder>/abstract-<width>x<height>.png), to look at.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <QtTest>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/vertobsrecord.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/editors/ui/dlglvldefaults.h"
#include "leveling/editors/ui/resetwindows.h"
#include "leveling/translate/leveldefaults.h"
#include "platform/oldtext.h"
#include "platform/ui/qtprompts.h"
#include "store/ui/placement.h"
#include "support/framewait.h"
#include "support/whenmodal.h"
#include "support/placecheck.h"
#include "support/realboxes.h"
#include "support/placewalk.h"
#include "support/xframe.h"
#include "lumbrate/ui/frmRptData.h"
#include "leveling/check/ui/dlgSortOpt.h"
#include "leveling/editors/ui/resetwindows.h"
#include "projectforms/ui/frmDataSet.h"
#include "webtools/ui/frmBrowser.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/frmListView.h"
#include "leveling/products/ui/frmPlot.h"
#include "lumbrate/ui/lumbrateprompts.h"
#include <QPointer>
#include "support/xframe.h"
#include "viewerfixture.h"

namespace {

const char* const kWmTitle = "Lumbrate";

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

bool Offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

QString Describe(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Waits until `w` shows and has stopped moving: a window manager frames it
// some time after it is mapped, and the program may place it once more
// then. (Qt does not always learn the frame twm puts round a dialog, a
// border only: after two seconds the window is taken as it is.)
bool SettledOnScreen(QWidget* w) {
  if (!QTest::qWaitFor([w] { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); },
                       5000))
    return false;
  if (!Offscreen())  // framed or not, it is looked at after two seconds
    static_cast<void>(QTest::qWaitFor([w] { return w->frameGeometry() != w->geometry(); }, 2000));
  pvtest::WaitUntilFrameStill(w);
  return true;
}

// An observation file of part 1 with a line of three marks.
std::string SmallLine() {
  const std::string id =
      "000010*A *VERTOBS ABC   SAMPLE AGENCY" + std::string(29, ' ') + "88    20090305";
  std::string text = id + "\r\n" +
                     BuildVertObsRecord(LineRecord, 20, {{"AccessionNumber", "L12345"},
                                                         {"LinePartNumber", "0001"}}) +
                     "\r\n";
  int seq = 30;
  for (const auto& [from, to] : {std::pair{"0011", "0012"}, {"0012", "0013"}}) {
    text += BuildVertObsRecord(RunningRecord, seq,
                               {{"DateOfRunning", "090305"}, {"StartingPtNumber", from},
                                {"EndingPtNumber", to}, {"DistanceUnits", "KM"},
                                {"LengthOfRunning", "1.000"}, {"ElevationUnits", "MT"}}) +
            "\r\n";
    seq += 10;
  }
  return text + FormatNumber(seq, "000000") + "*A *\r\n";
}

// What of `box` its window on the X server still does not show drawn two
// seconds after the box settled in its frame: drawn by then, or never.
QStringList UndrawnOnceSettled(QWidget* box) {
  pvtest::SettledFramed(box);
  QElapsedTimer clock;
  clock.start();
  QStringList undrawn;
  do {
    QTest::qWait(100);
    undrawn = pvtest::UndrawnParts(box);
  } while (!undrawn.isEmpty() && clock.elapsed() < 2000);
  return undrawn;
}

}  // namespace

class LumbrateWindowManagerTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  // What the abstract dialog looked like once it had settled on the screen.
  struct Seen {
    bool shown = false;
    QRect frame;
    QRect client;  // the window without its frame
  };

  // Create > Abstract from the menu; once the dialog has settled notes its
  // frame (and saves a picture when asked) and leaves it with Cancel.
  Seen RunAbstract() {
    Seen seen;
    pvtest::WhenModal([&seen](QWidget* modal) {
      auto* form = qobject_cast<frmAbstract*>(modal);
      if (!form) return static_cast<void>(modal->close());
      // As the X server has it: Qt may not have learnt the frame yet.
      seen.shown = pvtest::SettledFramed(form);
      seen.frame = pvtest::ServerFrame(form);
      seen.client = pvtest::ServerClient(form);
      if (const QByteArray dir = qgetenv("PV_WM_SCREENSHOTS"); !dir.isEmpty()) {
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString("%1/abstract-%2x%3%4.png")
                .arg(QString::fromLocal8Bit(dir))
                .arg(s.width())
                .arg(s.height())
                .arg(Offscreen() ? "-offscreen" : ""));
      }
      form->cmdCancel->click();
    });
    Trigger("mnuCreateAbs");
    return seen;
  }

  // The places the windows below keep, forgotten as after a first start;
  // the run's one viewer and report window unloaded.
  void ForgetPlaces() {
    for (const char* section : {"frmEdit", "frmRptData", "frmDataSet", "frmHorzDataSet",
                                "frmRstGenInfo", "frmAbstract"})
      DeleteSetting(kWmTitle, section);
    DeleteSetting(kLevelingDefaultsTitle, "dlglvldefaults");
    SyncSettings(kWmTitle);
    SyncSettings(kLevelingDefaultsTitle);
    if (IsEditWindowLoaded()) delete EditWindow();
    delete RptDataForm(w.get());
    delete LevelingDefaultsDialog(w.get());
  }

 private slots:
  void init() {
    ResetMarkTable();
    LoadMainWindow(kWmTitle, {"frmAbstract"});
    if (frmAbstract* old = AbstractForm()) delete old;  // loaded afresh, as by a new run
    const std::filesystem::path dir = pvtest::MakeTempDir("wm");
    strVertObsFileName = (dir / "job.hgz").string();
    pvtest::WriteBytes(strVertObsFileName, SmallLine());
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
    for (int ssn : {11, 12, 13}) strMarkDesig[ssn] = "MARK " + std::to_string(ssn);
    w->show();
    QVERIFY(SettledOnScreen(w.get()));
  }

  void cleanup() {
    if (frmAbstract* old = AbstractForm()) delete old;
    if (IsEditWindowLoaded()) delete EditWindow();
    CloseMainWindow();
    ResetMarkTable();
  }

  // The abstract dialog's place kept in the settings by a run on a larger
  // screen, against that screen's right edge: Create > Abstract shows it
  // centred on today's screen, its frame whole on it. (It came back at the
  // kept place, pushed against this screen's right edge.) Shown again in
  // the same run, it is where it was left, still whole on the screen.
  void abstractDialogShowsCentredOnTheScreen() {
    const QRect avail = Available();
    SaveSetting(kWmTitle, "frmAbstract", "Left", std::to_string((avail.right() + 300) * kTwipsPerPixel));
    SaveSetting(kWmTitle, "frmAbstract", "Top", std::to_string((avail.bottom() - 100) * kTwipsPerPixel));
    SyncSettings(kWmTitle);

    const Seen first = RunAbstract();
    QVERIFY(first.shown);
    const QString where = Describe(first.frame) + " on " + Describe(avail);
    QVERIFY2(avail.contains(first.frame), qPrintable(where));
    QVERIFY2(std::abs(first.frame.center().x() - avail.center().x()) <= 1, qPrintable(where));
    QVERIFY2(std::abs(first.frame.center().y() - avail.center().y()) <= 1, qPrintable(where));
    QCOMPARE(s->messages(), std::vector<std::string>{});

    const Seen again = RunAbstract();
    QVERIFY(again.shown);
    QVERIFY2(avail.contains(again.frame), qPrintable(Describe(again.frame)));
    QCOMPARE(again.client, first.client);
  }

  // Every window of Lumbrate that keeps its place, shown ten times and
  // moved by the user between showings (to the corners of the screen and
  // its middle): each showing has its whole frame, title bar included, on
  // the available screen, and comes back exactly where it was left. (Under
  // twm the place saved was the frame's as far as Qt knew it and was
  // restored as the client's: the windows came back a title bar higher or
  // lower, flipping at each showing, and the data set form and the reset
  // form first showed with their title bar above the screen.)
  void placeKeepingWindowsComeBackWhereLeft() {
    if (Offscreen()) QSKIP("a window manager's frames only");
    ForgetPlaces();
    pvtest::PlaceKeeping dataSet("Data Set Information"), defaults("Edit Defaults"),
        reset("Reset Leveling - General Information"), report("report text");
    // Edit > Defaults: the data set form (unloaded by Esc, loaded afresh at
    // each showing), the horizontal form, the leveling defaults.
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      const QString name = modal->objectName();
      if (name == "frmDataSet") dataSet.Shown(modal);
      if (name == "dlglvldefaults") defaults.Shown(modal);
      if (auto* gen = qobject_cast<frmRstGenInfo*>(modal)) {
        // Esc means nothing to the reset form: its Cancel ends the command.
        reset.Shown(modal);
        gen->cmdCancel->click();
        return;
      }
      if (auto* text = qobject_cast<frmRptData*>(modal)) {
        report.Shown(modal);
        text->mnuOkay->trigger();
        return;
      }
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    const std::filesystem::path dir = pvtest::MakeTempDir("wmplace");
    for (int i = 0; i < 10; ++i) {
      Trigger("mnuEditDefaults");
      // File > New > .hgz88, no description file: the reset form, Cancel.
      s->textAnswers = {(dir / "mark.hgz88").string(), "\x18"};
      s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
      Trigger("mnuFileNewRst");
      // A report text window, loaded afresh as at each run, left by Okay.
      frmRptData* text = RptDataForm(w.get());
      text->SetUp("Project Report", "text", "");
      text->exec();
      delete text;
    }
    for (const pvtest::PlaceKeeping* k : {&dataSet, &defaults, &reset, &report}) {
      QCOMPARE(k->showings(), 10);
      QVERIFY2(k->faults.isEmpty(), qPrintable(k->faults.join("\n")));
    }
  }

  // Edit > VertObs > Multiple Lines, a character typed, then each way out
  // of the viewer that asks: Esc, the close box, File > Exit of the main
  // window. The question "Save Changes?" shows its text and buttons, as its
  // own window on the X server holds them (it showed as a black window the
  // user could not answer). Cancel keeps the viewer and its change.
  void viewerQuestionIsDrawn() {
    if (Offscreen()) QSKIP("the X server's pixels only");
    const std::vector<std::pair<QString, std::function<void(frmEdit*)>>> ways = {
        {"Esc", [](frmEdit* v) { QTest::keyClick(v->txtEdit, Qt::Key_Escape); }},
        {"close box", [](frmEdit* v) { QVERIFY(pvtest::CloseByFrame(v)); }},
        {"File > Exit", [this](frmEdit*) { Trigger("mnuExit"); }},
    };
    for (const auto& [way, leave] : ways) {
      Trigger("mnuEditMult");
      QPointer<frmEdit> v = EditWindow();
      QVERIFY(SettledOnScreen(v));
      QTest::keyClick(v->txtEdit, Qt::Key_X);
      InstallQtPrompts();
      QString asked;
      QStringList undrawn{"not asked"};
      bool answered = false;
      pvtest::WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return static_cast<void>(modal->close());
        asked = box->text();
        undrawn = UndrawnOnceSettled(box);
        box->button(QMessageBox::Cancel)->click();
        answered = true;
      });
      leave(v);
      QVERIFY2(QTest::qWaitFor([&] { return answered; }, 10000), qPrintable(way));
      InstallPrompts(s);
      QCOMPARE(asked, QString("Save Changes?"));
      QVERIFY2(undrawn.isEmpty(), qPrintable(way + ": " + undrawn.join(", ") + " not drawn"));
      QVERIFY2(v && v->isVisible(), qPrintable(way));
      // The change given up, for the next way.
      s->messageAnswers = {MsgResult::No};
      QVERIFY(ReleaseEditWindowText());
    }
    // A box of the main window's own (WebTools > Aerial View's message was
    // black while the viewer was open) shows drawn too.
    Trigger("mnuEditMult");
    QVERIFY(SettledOnScreen(EditWindow()));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QStringList undrawn{"not asked"};
    pvtest::WhenModal([&](QWidget* modal) {
      undrawn = UndrawnOnceSettled(modal);
      static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok)->click();
    });
    QtPrompts().message("The file could not be opened.", MsgButtons::Ok, MsgIcon::None, kWmTitle);
    QVERIFY2(undrawn.isEmpty(), qPrintable(undrawn.join(", ") + " not drawn"));
    delete EditWindow();
  }

  // First start: the main window, placed by the program in the screen's top
  // left corner, tells the window manager so. (It told nothing, and a window
  // manager that has the user place such a window by hand held the display
  // until a frame was dragged.)
  void mainWindowTellsItsPlaceAtFirstStart() {
    if (Offscreen()) QSKIP("an X server's size hints only");
    QVERIFY(!HasSetting(kWmTitle, "frmMain", "Top"));
    QVERIFY(pvtest::SettledFramed(w.get()));
    QVERIFY(pvtest::PositionHinted(w.get()));
    const QRect frame = pvtest::ServerFrame(w.get());
    QVERIFY2(frame.topLeft() == Available().topLeft(), qPrintable(Describe(frame)));
  }

  // The run's one text viewer, from a first start: View > Error (.err) File
  // and Check > VertObs (.hgz) File show it, the user moves it and leaves it
  // with Esc (which only hides it), ten times. It first shows in the
  // screen's top left corner, and then each time where it was left. (It was
  // placed afresh by the window manager at each showing, stepped down and
  // right.)
  void viewerComesBackWhereLeft() {
    if (Offscreen()) QSKIP("a window manager's frames only");
    ForgetPlaces();
    const std::filesystem::path dir = pvtest::MakeTempDir("wmviewer");
    const std::string err = (dir / "job.err").string();
    pvtest::WriteBytes(err, "NO ERRORS\r\n");
    pvtest::PlaceKeeping viewer("text viewer");
    for (int i = 0; i < 10; ++i) {
      if (i % 2 == 0) {
        s->textAnswers = {err};
        w->mnuViewErr_Click();
      } else {
        s->messageAnswers = {MsgResult::No, MsgResult::Ok};
        Trigger("mnuChkVObs");
      }
      QVERIFY(IsEditWindowLoaded());
      frmEdit* v = EditWindow();
      if (i == 0) {
        // First shown in the screen's top left corner, its frame whole on it.
        QVERIFY(pvtest::SettledFramed(v));
        const QRect frame = pvtest::ServerFrame(v);
        QVERIFY2(frame.topLeft() == Available().topLeft(),
                 qPrintable(Describe(frame) + " on " + Describe(Available())));
      }
      viewer.Shown(v);
      QTest::keyClick(v->txtEdit, Qt::Key_Escape);
      QVERIFY(!v->isVisible());
    }
    QCOMPARE(viewer.showings(), 10);
    QVERIFY2(viewer.faults.isEmpty(), qPrintable(viewer.faults.join("\n")));
  }

  // Create > Project Report shows its one text window for each section of
  // the report (fifteen): moved by the user between sections, each shows
  // where the last was left, and the settings hold that place once it is
  // left. (The second section came back where the window manager put it,
  // while the settings held where the user had left it.)
  void reportWindowComesBackWhereLeft() {
    if (Offscreen()) QSKIP("a window manager's frames only");
    ForgetPlaces();
    pvtest::PlaceKeeping report("report text window");
    QRect last;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* text = qobject_cast<frmRptData*>(modal)) {
        report.Shown(modal);
        last = modal->geometry();
        text->mnuOkay->trigger();
        return;
      }
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    s->textAnswers = {"PARTY CHIEF"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuCreProjRpt");
    QVERIFY2(report.showings() >= 10, qPrintable(QString::number(report.showings())));
    QVERIFY2(report.faults.isEmpty(), qPrintable(report.faults.join("\n")));
    QCOMPARE(GetSetting(kWmTitle, "frmRptData", "Left", ""), std::to_string(last.x() * kTwipsPerPixel));
    QCOMPARE(GetSetting(kWmTitle, "frmRptData", "Top", ""), std::to_string(last.y() * kTwipsPerPixel));
  }

  // From a first start, Edit > Defaults three times, the user moving none of
  // its windows: each shows where it showed the first time, told to the
  // window manager. ("Edit Defaults" moved down a title bar between its
  // first and second showing.)
  void windowsLeftAloneStayPut() {
    if (Offscreen()) QSKIP("a window manager's frames only");
    ForgetPlaces();
    pvtest::PlaceKeeping dataSet("Data Set Information", false), horizontal("horizontal data", false),
        defaults("Edit Defaults", false);
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      const QString name = modal->objectName();
      if (name == "frmDataSet") dataSet.Shown(modal);
      if (name == "frmHorzDataSet") horizontal.Shown(modal);
      if (name == "dlglvldefaults") defaults.Shown(modal);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    for (int i = 0; i < 3; ++i) Trigger("mnuEditDefaults");
    for (const pvtest::PlaceKeeping* k : {&dataSet, &horizontal, &defaults}) {
      QCOMPARE(k->showings(), 3);
      QVERIFY2(k->faults.isEmpty(), qPrintable(k->faults.join("\n")));
    }
  }

  // The same questions asked when no window of the program has the focus
  // (the pointer on the desktop under twm's focus-follows-pointer, or a
  // file dialog just closed): the viewer's "Save Changes?" from Esc, and a
  // main-window box while the viewer is open. Each box belongs to a shown
  // window of the program (WM_TRANSIENT_FOR), stands in front of the viewer
  // on the X server and shows its text and buttons. (With no active window
  // the box had no parent: Qt made it transient for its hidden leader
  // window, so it belonged to no window the user could see.)
  void questionWithNoActiveWindowIsOverTheViewer() {
    if (Offscreen()) QSKIP("the X server's stacking and pixels only");
    Trigger("mnuEditMult");
    QPointer<frmEdit> v = EditWindow();
    QVERIFY(SettledOnScreen(v));
    QTest::keyClick(v->txtEdit, Qt::Key_X);
    const std::vector<std::pair<QString, std::function<void()>>> asks = {
        {"viewer's Esc", [&v] { QTest::keyClick(v->txtEdit, Qt::Key_Escape); }},
        {"main window's box",
         [] { QtPrompts().message("The file could not be opened.", MsgButtons::Ok, MsgIcon::None, kWmTitle); }},
    };
    for (const auto& [ask, doAsk] : asks) {
      QVERIFY(pvtest::FocusToDesktop());
      QVERIFY2(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, 5000), qPrintable(ask));
      InstallQtPrompts();
      QStringList undrawn{"not asked"};
      QString faults;
      bool answered = false;
      pvtest::WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return static_cast<void>(modal->close());
        undrawn = UndrawnOnceSettled(box);
        const unsigned long owner = pvtest::TransientFor(box);
        if (owner != v->winId() && owner != w->winId())
          faults += QString(" belongs to window 0x%1, not to the viewer or the main window;").arg(owner, 0, 16);
        if (!pvtest::StackedAbove(box, v)) faults += " behind the viewer;";
        box->button(box->standardButtons() & QMessageBox::Cancel ? QMessageBox::Cancel : QMessageBox::Ok)->click();
        answered = true;
      });
      doAsk();
      QVERIFY2(QTest::qWaitFor([&] { return answered; }, 10000), qPrintable(ask));
      InstallPrompts(s);
      QVERIFY2(faults.isEmpty(), qPrintable(ask + ":" + faults));
      QVERIFY2(undrawn.isEmpty(), qPrintable(ask + ": " + undrawn.join(", ") + " not drawn"));
      QVERIFY2(v && v->isVisible(), qPrintable(ask));
    }
    s->messageAnswers = {MsgResult::No};
    QVERIFY(ReleaseEditWindowText());
    delete EditWindow();
  }

  // Utilities > Add Dummy Descriptions to D-File: the input box "Add Dummy
  // Point" shows its whole title and stays on the screen; Cancel, and
  // Cancel in the file dialog after it, end the command.
  void inputBoxShowsItsWholeTitle() {
    auto prompts = std::make_shared<pvtest::QtInputPrompts>();
    InstallPrompts(prompts);
    QString fault = "not shown";
    pvtest::WhenModal([&](QWidget* modal) {
      fault = qobject_cast<QInputDialog*>(modal) ? pvtest::TitleFault(modal) : "shown: " + modal->windowTitle();
      static_cast<QDialog*>(modal)->reject();
    });
    const std::string before = pvtest::ReadBytes(strVertObsFileName);
    Trigger("mnuAddDummyDesc");
    InstallPrompts(s);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(prompts->asked.size(), size_t(2));  // the input box and the file dialog
    QCOMPARE(pvtest::ReadBytes(strVertObsFileName), before);
  }

  // From a first start, Edit > Defaults twice, OK on "Data Set
  // Information" and Cancel on the two windows after it, none of them
  // moved: "Additional Project Data" shows with its frame centred on the
  // main window's from its first showing, and its second showing is where
  // the first was. The two dialogs of Lumbrate's own that are centred on
  // their owner do the same. (The first showing stood a title bar too
  // high, centred by its client area; the second showed centred.)
  void centredDialogsShowWhereTheyStay() {
    if (Offscreen()) QSKIP("a window manager's frames only");
    ForgetPlaces();
    QStringList faults;
    std::vector<QRect> horizontal;
    auto noteCentred = [this, &faults](QWidget* d, const QString& name) {
      if (!pvtest::SettledFramed(d)) faults << name + " never showed";
      const QRect frame = pvtest::ServerFrame(d), owner = pvtest::ServerFrame(w.get());
      const QPoint off = frame.center() - owner.center();
      if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
        faults << QString("%1: frame %2 not centred on the main window's %3")
                      .arg(name, Describe(frame), Describe(owner));
      return pvtest::ServerClient(d);
    };
    {
      pvtest::ModalAnswerer answer([&](QWidget* modal) {
        const QString name = modal->objectName();
        if (auto* dataSet = qobject_cast<frmDataSet*>(modal)) return dataSet->cmdOkay->click();
        if (name == "frmHorzDataSet") horizontal.push_back(noteCentred(modal, name));
        QTest::keyClick(modal, Qt::Key_Escape);
      });
      for (int i = 0; i < 2; ++i) Trigger("mnuEditDefaults");
    }
    QCOMPARE(horizontal.size(), std::size_t(2));
    if (horizontal[0] != horizontal[1])
      faults << "frmHorzDataSet: first at " + Describe(horizontal[0]) + ", then at " + Describe(horizontal[1]);

    const std::vector<std::pair<QString, std::function<QDialog*()>>> own = {
        {"dlgSortOpt", [this] { return new dlgSortOpt(w.get()); }},
        {"dlgThreeWire", [this] { return new dlgThreeWire(w.get()); }},
    };
    for (const auto& [name, make] : own) {
      QPointer<QDialog> d = make();
      QRect shown[2];
      for (QRect& client : shown) {
        d->show();
        client = noteCentred(d, name);
        d->hide();
        QTest::qWait(100);
      }
      if (shown[0] != shown[1])
        faults << name + ": first at " + Describe(shown[0]) + ", then at " + Describe(shown[1]);
      delete d.data();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // WebTools > Line Tool and QUORLIN (shown maximised) and Project Proposal
  // Form, with the host set: the browser window opens with its whole frame,
  // title bar included, on the available screen. (Its title bar was above
  // the screen, out of the user's reach.)
  void browserWindowOpensWholeOnTheScreen() {
    if (Offscreen()) QSKIP("a window manager's frames only");
    SaveSetting(kWmTitle, "Settings", "AgencyHost", "http://127.0.0.1:9");
    SyncSettings(kWmTitle);
    for (const char* command : {"mnuLineTool", "mnuQuorlin", "mnuProjProposal"}) {
      Trigger(command);
      QPointer<frmBrowser> browser = ExistingBrowserWindow();
      QVERIFY2(browser && browser->isVisible(), command);
      QVERIFY(pvtest::SettledFramed(browser));
      const QRect frame = pvtest::ServerFrame(browser);
      QVERIFY2(Available().contains(frame),
               qPrintable(QString("%1: frame %2 on %3").arg(command, Describe(frame), Describe(Available()))));
      QCOMPARE(s->messages(), std::vector<std::string>{});
      browser->close();
      QTRY_VERIFY(!browser);
    }
    DeleteSetting(kWmTitle, "Settings", "AgencyHost");
    SyncSettings(kWmTitle);
  }

  // From fresh settings, every window of Lumbrate whose first place is the
  // screen's centre (WebTools > FTP, the plot window, the list view, the
  // file picker) stands with its frame, title bar included, in the middle
  // of the available screen. (They stood centred by their client area,
  // their title bar half its height above the middle.)
  void screenCentredWindowsAreCentredByTheirFrame() {
    if (Offscreen()) QSKIP("a window manager's frames only");
    for (const char* section : {"frmFTP", "frmPlot", "frmListView", "frmGetFile"}) DeleteSetting(kWmTitle, section);
    SyncSettings(kWmTitle);
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
        {"frmFTP",
         [this] {
           Trigger("mnuFtp");
           return FtpWindow();
         }},
        {"frmPlot", [&] { return pvtest::Shown(leveling::PlotForm(w.get())); }},
        {"frmListView", [&] { return pvtest::Shown(ListViewWindow()); }},
        {"frmGetFile", [&] { return pvtest::Shown(LumbrateGetFileForm()); }},
    };
    QStringList faults;
    for (const auto& [name, open] : windows) {
      QPointer<QWidget> window = open();
      if (QString fault = pvtest::ScreenCentringFault(name, window); !fault.isEmpty()) faults << fault;
      delete window.data();
    }
    QCOMPARE(s->messages(), std::vector<std::string>{});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }
};

QTEST_MAIN(LumbrateWindowManagerTest)
#include "windowmanager_wmtest.moc"
