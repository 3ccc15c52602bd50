// Parvane's windows under a real window manager (twm on an X display of its
// own, started by tests/support/underwm.sh at each of the screen sizes the
// CMake file names): a modal window shows, on the screen, over its owner;
// a window comes back on today's screen, its frame (title bar and borders)
// included. The offscreen platform has no window manager to frame, place
// or stack windows, so these faults only show here.
#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "../projectedit/walkfixture.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "projectforms/ui/frmPosition.h"
#include "support/xframe.h"
#include "mainwindowharness.h"
#include "platform/settings.h"
#include "store/ui/placement.h"
#include "support/framewait.h"
#include "support/placecheck.h"
#include "support/realboxes.h"
#include "support/placewalk.h"
#include "support/whenmodal.h"
#include "support/xframe.h"
#include "platform/ui/qtprompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/dlgLatLonShift.h"
#include "projectforms/ui/smalldialogs.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "desctext/ui/choicedialogs.h"
#include "webtools/ui/frmBrowser.h"
#include "desctext/ui/frmDescEdit.h"
#include "desctext/ui/frmDescText.h"
#include "desctext/ui/frmRefObj.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "filetools/ui/frmFTP.h"
#include "filetools/ui/frmGetFile.h"
#include "filetools/ui/frmListView.h"
#include "geodesy/ui/dlgDelimAndType.h"
#include "geodesy/ui/frmGeoInv.h"
#include "gpsmap/ui/frmImage.h"
#include <functional>
#include <QMessageBox>
#include <QLabel>
#include <QStatusBar>

namespace {

using walkfixture::Mark;

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The window manager has put its frame round the window, as the X server
// has it (Qt may not learn the frame of a window framed where it stands).
bool Framed(const QWidget* w) { return w->isVisible() && pvtest::ServerFrame(w) != w->geometry(); }

QString Describe(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What the screen shows where `w` stands is `w` itself, as it draws itself:
// it is mapped and nothing covers it. (Qt may take a window for exposed
// that the X server never mapped.)
bool SeenOnScreen(QWidget* w) {
  const QRect g = w->geometry();
  const QImage shown =
      QGuiApplication::primaryScreen()->grabWindow(0, g.x(), g.y(), g.width(), g.height()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != own.size()) return false;
  long same = 0;
  for (int y = 0; y < own.height(); ++y)
    for (int x = 0; x < own.width(); ++x) same += shown.pixel(x, y) == own.pixel(x, y);
  return same >= static_cast<long>(own.width()) * own.height() * 9 / 10;
}

// Waits until `w` shows framed and has stopped moving (the window manager
// frames it, then the program may fit it once more).
bool SettledOnScreen(QWidget* w) {
  if (!QTest::qWaitFor([w] { return Framed(w) && w->windowHandle()->isExposed(); }, 5000)) return false;
  pvtest::WaitUntilFrameStill(w);
  return true;
}

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;

  // What the mark picker of a command looked like while it was up.
  struct PickerSeen {
    bool shown = false;        // on the screen, uncovered, within 5 s
    QRect frame;               // its frame on the screen
    bool overOwner = false;    // kept above the main window by the window manager
    QString caption;
    bool everyEntryShown = false;  // every row of the list inside its view
  };

  // Runs `command` from the main window's menu; once its picker shows (or
  // after 5 s when it never does) notes what it looked like and leaves it
  // with Esc, as the user would.
  PickerSeen RunPicker(const char* command) {
    PickerSeen seen;
    QElapsedTimer clock;
    clock.start();
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [&seen, &clock, timer, this] {
      frmListings* pick = ListingsForm();
      QWindow* window = pick->windowHandle();
      const bool up = QApplication::activeModalWidget() == pick && window && window->isExposed() &&
                      SeenOnScreen(pick);
      if (!up && clock.elapsed() < 5000) return;
      timer->stop();
      timer->deleteLater();
      if (up) {
        QTest::qWait(300);  // the window manager's placing and framing
        seen.shown = true;
        seen.frame = pvtest::ServerFrame(pick);
        seen.overOwner = window->transientParent() == h.w->windowHandle();
        seen.caption = pick->windowTitle();
        QListWidget* list = pick->lstChoices;
        list->doItemsLayout();
        seen.everyEntryShown =
            list->count() == 0 ||
            (list->visualItemRect(list->item(0)).top() >= 0 &&
             list->visualItemRect(list->item(list->count() - 1)).bottom() < list->viewport()->height());
        QTest::keyClick(pick, Qt::Key_Escape);
      }
      // A picker that never got a window cannot be reached by the user; it is
      // closed here so that the test ends.
      if (pick->isVisible()) static_cast<QDialog*>(pick)->reject();
    });
    timer->start();
    h.prompts->asked.clear();
    h.w->action(command)->trigger();
    return seen;
  }

 private slots:
  void init() {
    h.Start("wm");
    // The places of the windows below, forgotten as at a first start.
    for (const char* section : {"frmMain", "frmEdit", "frmPosition"}) DeleteSetting("Parvane", section);
    SyncSettings("Parvane");
  }
  void cleanup() {
    if (frmDescription* f = ExistingDescriptionForm()) delete f;
    QList<QPointer<QWidget>> viewers;  // deleting one may take others with it
    for (QWidget* t : QApplication::topLevelWidgets())
      if (qobject_cast<frmEdit*>(t)) viewers << t;
    for (const QPointer<QWidget>& v : viewers) delete v.data();
    h.Stop();
  }

  // Edit > Change Load Status and Edit > Delete Descriptions show their
  // picker modally over the main window, and Esc leaves the project as it
  // was. (The picker once never got a window under a window manager, and
  // only a kill ended the program.) Export > Selected Marks, with the same
  // picker, shows it the same way.
  void markPickersShowOverTheMainWindow() {
    const std::string project = walkfixture::Project({Mark("0001"), Mark("0002"), Mark("0003")});
    h.OpenProject(project);
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    const struct {
      const char* command;
      const char* caption;
    } cases[] = {{"mnuChgLoad", "Select marks to be loaded:"},
                 {"mnuDelete", "Select Station(s) to Delete:"},
                 {"mnuChgLoad", "Select marks to be loaded:"}};
    for (const auto& c : cases) {
      const PickerSeen seen = RunPicker(c.command);
      QVERIFY2(seen.shown, c.command);
      QCOMPARE(seen.caption, QString(c.caption));
      QVERIFY2(Available().contains(seen.frame), qPrintable(Describe(seen.frame)));
      QVERIFY2(seen.overOwner, c.command);
      QCOMPARE(pvtest::ReadBytes(h.dir / "job.des"), project);
      QCOMPARE(h.prompts->messages(), std::vector<std::string>{});
    }
  }

  // Import > Datasheet (.dat): the picker of the marks found stands
  // centred across the screen by its frame, 480 pixels high inside it, and
  // whole on the screen (it once stood at the screen's left edge, as low as
  // another command had left it). Edit > Change Load Status, whose picker
  // grows with the marks, shows every one of eleven marks (their rows are
  // taller here than the old program's 20 points: it once showed nine and
  // a scroll bar).
  void pickersLaidOutAsTheirCommandsSay() {
    std::vector<DescRecord> marks;
    for (const char* ssn : {"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008", "0009", "0010", "0011"})
      marks.push_back(Mark(ssn));
    h.OpenProject(walkfixture::Project(marks));
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));

    const PickerSeen load = RunPicker("mnuChgLoad");
    QVERIFY(load.shown);
    QVERIFY(load.everyEntryShown);
    QVERIFY2(Available().contains(load.frame), qPrintable(Describe(load.frame)));

    pvtest::WriteBytes(h.dir / "sheets.dat", "1\r\n AB1234  DESIGNATION -  ZEBRA\r\n AB1234\r\n");
    h.prompts->textAnswers.push_back((h.dir / "sheets.dat").string());
    pvtest::ModalAnswerer options([](QWidget* modal) {
      if (auto* d = qobject_cast<dlgIntOpt*>(modal)) d->cmdOkay->click();
    });
    const PickerSeen import = RunPicker("mnuImportDat");
    QVERIFY(import.shown);
    QCOMPARE(import.caption, QString("Select Station(s) to import:"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY2(std::abs(import.frame.left() + import.frame.right() - screen.left() - screen.right()) <= 2,
             qPrintable(Describe(import.frame)));
    QVERIFY2(import.frame.height() >= 480 && import.frame.height() < 480 + 40, qPrintable(Describe(import.frame)));
    QVERIFY2(Available().contains(import.frame), qPrintable(Describe(import.frame)));
  }

  // Places saved on a larger screen: the main window and the description
  // window come back wholly on today's screen, frame included.
  void savedPlacesComeBackOnTheScreen() {
    const QRect avail = Available();
    const auto twips = [](int px) { return std::to_string(px * kTwipsPerPixel); };
    // The main window as wide as the screen, against its right edge.
    SaveSetting("Parvane", "frmMain", "Left", twips(avail.right() - 200));
    SaveSetting("Parvane", "frmMain", "Top", twips(40));
    SaveSetting("Parvane", "frmMain", "Width", twips(avail.width()));
    SaveSetting("Parvane", "frmMain", "Height", twips(300));
    // The description window low on the screen: its status bar below it.
    SaveSetting("Parvane", "frmDescription", "Left", twips(avail.width() / 4));
    SaveSetting("Parvane", "frmDescription", "Top", twips(avail.height() - 150));
    SyncSettings("Parvane");

    h.OpenProject(walkfixture::Project({Mark("0001"), Mark("0002")}));
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    QVERIFY2(avail.contains(pvtest::ServerFrame(h.w.get())), qPrintable(Describe(pvtest::ServerFrame(h.w.get()))));

    h.w->action("mnuEditDesc")->trigger();
    frmDescription* f = ExistingDescriptionForm();
    QVERIFY(f);
    QVERIFY(SettledOnScreen(f));
    QVERIFY2(avail.contains(pvtest::ServerFrame(f)), qPrintable(Describe(pvtest::ServerFrame(f))));
  }

  // File > New's "Data Set Information" and the description window, shown
  // ten times and moved by the user between showings (to the corners of the
  // screen and its middle): each showing has its whole frame, title bar
  // included, on the available screen (the data set form first showed with
  // its title bar above the screen), and comes back exactly where it was
  // left (it came back a title bar higher or lower, flipping at each
  // showing). Each is loaded afresh at each showing, its place read from
  // the settings.
  void placeKeepingWindowsComeBackWhereLeft() {
    h.OpenProject(walkfixture::Project({Mark("0001"), Mark("0002")}));
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    pvtest::PlaceKeeping dataSet("Data Set Information"), description("description window");
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (modal->objectName() == "frmDataSet") dataSet.Shown(modal);
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    for (int i = 0; i < 10; ++i) {
      h.w->action("mnuEditDesc")->trigger();
      frmDescription* f = ExistingDescriptionForm();
      QVERIFY(f);
      description.Shown(f);
      f->close();  // unloaded, as when the program ends
      delete f;
    }
    for (int i = 0; i < 10; ++i) {
      h.prompts->textAnswers = {(h.dir / "new.des").string()};
      h.w->action("mnuFileNew")->trigger();
    }
    for (const pvtest::PlaceKeeping* k : {&dataSet, &description}) {
      QCOMPARE(k->showings(), 10);
      QVERIFY2(k->faults.isEmpty(), qPrintable(k->faults.join("\n")));
    }
  }

  // The description window's status bar lies wholly inside the window, at
  // the height it asks for (it was cut off at the bottom).
  void descriptionStatusBarIsWhole() {
    h.OpenProject(walkfixture::Project({Mark("0001")}));
    h.w->action("mnuEditDesc")->trigger();
    frmDescription* f = ExistingDescriptionForm();
    QVERIFY(f);
    QVERIFY(pvtest::SettledFramed(f));
    // Mark 1 loaded: its boxes filled, the panels' texts set.
    f->cboSSN->setFocus();
    QTest::keyClicks(f->cboSSN, "1");
    QTest::keyClick(f->cboSSN, Qt::Key_Return);
    QVERIFY(pvtest::SettledFramed(f));
    if (const QByteArray dir = qgetenv("PV_WM_SCREENSHOTS"); !dir.isEmpty()) {
      const QRect s = QGuiApplication::primaryScreen()->geometry();
      QGuiApplication::primaryScreen()->grabWindow(0).save(
          QString("%1/description-%2x%3.png").arg(QString::fromLocal8Bit(dir)).arg(s.width()).arg(s.height()));
    }
    QStatusBar* bar = f->findChild<QStatusBar*>("StatusBar1");
    QVERIFY(bar && bar->isVisible());
    const QRect inWindow(bar->mapTo(f, QPoint(0, 0)), bar->size());
    QVERIFY2(f->rect().contains(inWindow), qPrintable(pvtest::DescribeRect(inWindow) + " in " +
                                                      pvtest::DescribeRect(f->rect())));
    QVERIFY2(bar->height() >= bar->sizeHint().height(),
             qPrintable(QString("%1 < %2").arg(bar->height()).arg(bar->sizeHint().height())));
    QVERIFY(f->height() >= f->layout()->minimumSize().height());
    // Its panels whole inside it: each as high as it asks for, within the
    // bar and the window.
    for (QLabel* panel : bar->findChildren<QLabel*>()) {
      const QRect shown(panel->mapTo(f, QPoint(0, 0)), panel->size());
      QVERIFY2(f->rect().contains(shown) && inWindow.contains(shown),
               qPrintable(pvtest::DescribeRect(shown) + " in " + pvtest::DescribeRect(inWindow)));
      QVERIFY2(panel->height() >= panel->sizeHint().height(),
               qPrintable(QString("%1 < %2").arg(panel->height()).arg(panel->sizeHint().height())));
    }
    const QRect avail = Available();
    QVERIFY2(avail.contains(pvtest::ServerFrame(f)), qPrintable(pvtest::DescribeRect(pvtest::ServerFrame(f))));
  }

  // A message box with a short text, titled by a short or a long name,
  // shows its whole title (twm cut it: "Check lvl Fil", and Check > D-File
  // on a file deep in the folders after "notd").
  void messageBoxShowsItsWholeTitle() {
    h.Load();
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    for (const char* title : {"Check lvl File", "Check /mnt/lift/til/flit/iii/lilt/still/jilt/fill/tilt/ill/data/notd.dsc"}) {
      QString fault = "not shown";
      pvtest::WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return static_cast<void>(modal->close());
        fault = pvtest::TitleFault(box);
        box->button(QMessageBox::Ok)->click();
      });
      QtPrompts prompts;
      prompts.message("No errors.", MsgButtons::Ok, MsgIcon::None, title);
      QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
  }

  // Import > From Internet > By Project: the input box "Import From Internet
  // by Project ID" shows its whole title (twm showed "Import From Intern":
  // the box stayed 200 pixels wide); Cancel ends the command. A box whose
  // title is longer than the screen is as wide as the screen allows and
  // stands whole on it.
  void inputBoxShowsItsWholeTitle() {
    h.Load();
    auto prompts = std::make_shared<pvtest::QtInputPrompts>();
    h.prompts = prompts;
    InstallPrompts(prompts);
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    QString fault = "not shown";
    pvtest::WhenModal([&](QWidget* modal) {
      fault = qobject_cast<QInputDialog*>(modal) ? pvtest::TitleFault(modal) : "shown: " + modal->windowTitle();
      static_cast<QDialog*>(modal)->reject();
    });
    h.w->action("mnuImportByProj")->trigger();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(prompts->asked.size(), size_t(1));

    const QString endless = QString("Import From Internet by Project ID ").repeated(10);
    QRect frame;
    pvtest::WhenModal([&](QWidget* modal) {
      pvtest::SettledFramed(modal);
      frame = pvtest::ServerFrame(modal);
      static_cast<QDialog*>(modal)->reject();
    });
    std::string answer;
    QVERIFY(!prompts->input("Enter Project ID:", endless.toStdString(), "", answer));
    const QRect avail = Available();
    QVERIFY2(avail.contains(frame), qPrintable(Describe(frame) + " on " + Describe(avail)));
    QVERIFY2(frame.width() > avail.width() * 9 / 10, qPrintable(Describe(frame) + " on " + Describe(avail)));
  }

  // Export > Pilvor (.dat): the narrow "Select Zone:" picker shows its whole
  // title (twm showed "Select Zo"). Esc leaves it; nothing is written.
  void selectZoneShowsItsWholeTitle() {
    h.Load();
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    QString fault = "not shown";
    pvtest::WhenModal([&](QWidget* modal) {
      fault = modal->windowTitle() == "Select Zone:" ? pvtest::TitleFault(modal) : "shown: " + modal->windowTitle();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    const std::filesystem::path out = h.dir / "marks.dat";
    h.prompts->textAnswers = {out.string()};
    h.w->action("mnuExportDat")->trigger();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(!std::filesystem::exists(out));
  }
  // First start: the main window, placed by the program (centred on the
  // screen), tells the window manager so; else a window manager that has
  // the user place such windows by hand holds the display until a frame is
  // dragged.
  void mainWindowTellsItsPlaceAtFirstStart() {
    h.Load();
    QVERIFY(!HasSetting("Parvane", "frmMain", "Top"));
    h.w->show();
    QVERIFY(pvtest::SettledFramed(h.w.get()));
    QVERIFY(pvtest::PositionHinted(h.w.get()));
    QVERIFY2(Available().contains(pvtest::ServerFrame(h.w.get())),
             qPrintable(Describe(pvtest::ServerFrame(h.w.get()))));
  }

  // The shared viewer (the listings' show routine), from a first start:
  // shown ten times, moved by the user and left with Esc (which only hides
  // it), it first shows in the screen's top left corner and then each time
  // where it was left. (The window manager placed it afresh at each
  // showing, stepped down and right.)
  void sharedViewerComesBackWhereLeft() {
    h.Load();
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    pvtest::PlaceKeeping viewer("text viewer");
    QRect firstFrame;
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (auto* v = qobject_cast<frmEdit*>(modal)) {
        if (firstFrame.isNull() && pvtest::SettledFramed(v)) firstFrame = pvtest::ServerFrame(v);
        viewer.Shown(v);
        QTest::keyClick(v->txtEdit, Qt::Key_Escape);
      }
      // A viewer that stays up ends the test instead of hanging it.
      if (modal->isVisible()) modal->hide();
    });
    for (int i = 0; i < 10; ++i) ShowTextInViewer("", "LISTING " + std::to_string(i) + "\r\n");
    QCOMPARE(viewer.showings(), 10);
    QVERIFY2(viewer.faults.isEmpty(), qPrintable(viewer.faults.join("\n")));
    QVERIFY2(firstFrame.topLeft() == Available().topLeft(),
             qPrintable(Describe(firstFrame) + " on " + Describe(Available())));
  }

  // View > Text (.txt) File opens a new viewer each time, placed where the
  // settings say as it loads: the close box, unloading a viewer, keeps its
  // place for the next; Esc only hides it and keeps nothing, so the next
  // opens where the last was loaded. Either way it opens there, told to the
  // window manager, not where the window manager would put it (stepped down
  // and right at each opening).
  void textFileViewersOpenWhereTheSettingsSay() {
    h.Load();
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    const std::string txt = (h.dir / "notes.txt").string();
    pvtest::WriteBytes(txt, "SOME NOTES\r\n");
    const auto open = [&]() -> frmEdit* {
      const QList<QWidget*> before = QApplication::topLevelWidgets();
      h.prompts->textAnswers = {txt};
      h.w->mnuViewTxtFile_Click();
      for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmEdit*>(t); v && !before.contains(t) && v->isVisible()) return v;
      return nullptr;
    };
    // Closed by the close box: each opens where the last was left.
    pvtest::PlaceKeeping closed("text file viewer");
    for (int i = 0; i < 10; ++i) {
      frmEdit* v = open();
      QVERIFY(v);
      closed.Shown(v);
      v->close();
    }
    QCOMPARE(closed.showings(), 10);
    QVERIFY2(closed.faults.isEmpty(), qPrintable(closed.faults.join("\n")));
    // Left with Esc: each opens where the settings say, the same place.
    QRect loaded;
    for (int i = 0; i < 4; ++i) {
      frmEdit* v = open();
      QVERIFY(v);
      QVERIFY(pvtest::SettledFramed(v));
      QVERIFY(pvtest::PositionHinted(v));
      const QRect client = pvtest::ServerClient(v);
      if (i == 0) loaded = client;
      QVERIFY2(client.topLeft() == loaded.topLeft(),
               qPrintable(Describe(client) + ", loaded at " + Describe(loaded)));
      pvtest::DragFrameTo(v, Available().topLeft() + QPoint(40 * (i + 1), 30 * (i + 1)));
      QVERIFY(pvtest::SettledFramed(v));
      QTest::keyClick(v->txtEdit, Qt::Key_Escape);
      QVERIFY(!v->isVisible());
    }
  }

  // The position form, shown from the description window's Position button
  // ten times and moved by the user between showings: each showing is
  // where it was left (the one form is only hidden between showings).
  void positionFormComesBackWhereLeft() {
    h.OpenProject(walkfixture::Project({Mark("0001"), Mark("0002")}));
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    h.w->action("mnuEditDesc")->trigger();
    frmDescription* f = ExistingDescriptionForm();
    QVERIFY(f);
    QVERIFY(pvtest::SettledFramed(f));
    pvtest::PlaceKeeping position("position form");
    pvtest::ModalAnswerer answer([&](QWidget* modal) {
      if (modal->objectName() == "frmPosition") position.Shown(modal);
      QTest::keyClick(modal, Qt::Key_Escape);
      // A form that refuses to close ends the test instead of hanging it.
      if (modal->isVisible()) modal->hide();
    });
    for (int i = 0; i < 10; ++i) f->cmdPos->click();
    QCOMPARE(position.showings(), 10);
    QVERIFY2(position.faults.isEmpty(), qPrintable(position.faults.join("\n")));
  }

  // WebTools > Project Proposal Form and GNIS, with the hosts set: the
  // browser window opens with its whole frame, title bar included, on the
  // available screen, and stays there. (It opened with its contents at
  // 0,0 and its title bar above the screen, out of the user's reach.)
  void browserWindowOpensWholeOnTheScreen() {
    SaveSetting("Parvane", "Settings", "AgencyHost", "http://127.0.0.1:9");
    SaveSetting("Parvane", "Settings", "NamesHost", "http://127.0.0.1:9");
    SyncSettings("Parvane");
    h.Load();
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    for (const char* command : {"mnuProjProp", "mnuWebToolsGNIS"}) {
      h.w->action(command)->trigger();
      QPointer<frmBrowser> browser = ExistingBrowserWindow();
      QVERIFY2(browser && browser->isVisible(), command);
      QVERIFY(pvtest::SettledFramed(browser));
      const QRect frame = pvtest::ServerFrame(browser);
      QVERIFY2(Available().contains(frame), qPrintable(QString("%1: frame %2 on %3")
                                                           .arg(command, Describe(frame), Describe(Available()))));
      QCOMPARE(h.prompts->messages(), std::vector<std::string>{});
      browser->close();
      QTRY_VERIFY(!browser);
    }
  }

  // Every dialog centred on its owner, from fresh settings, shown twice and
  // left alone: its frame is centred on the owner's frame from the first
  // showing, and the second showing is where the first was. (The first
  // showing stood one title bar too high, centred by its client area, and
  // the second a title bar lower.)
  void centredDialogsShowWhereTheyStay() {
    h.Load();
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs = {
        {"frmHorzDataSet", [this] { return HorzDataSetForm(h.w.get()); }},
        {"dlgLatLonShift", [this] { return new dlgLatLonShift(h.w.get()); }},
        {"dlgLatLonRad", [this] { return new dlgLatLonRad(h.w.get()); }},
        {"dlgIntOpt", [this] { return new dlgIntOpt(h.w.get()); }},
        {"dlgTypeControl", [this] { return new dlgTypeControl(h.w.get()); }},
        {"dlgDscOpt", [this] { return new dlgDscOpt(h.w.get()); }},
        // A box of the prompts, which sizes itself as it shows.
        {"message box",
         [this] {
           return new QMessageBox(QMessageBox::NoIcon, "Parvane", "Changes have been made to the file.",
                                  QMessageBox::Ok, h.w.get());
         }},
    };
    QStringList faults;
    for (const auto& [name, make] : dialogs) {
      QPointer<QDialog> d = make();
      QRect shown[2];
      for (QRect& client : shown) {
        d->show();
        if (!pvtest::SettledFramed(d)) faults << QString("%1 never showed").arg(name);
        client = pvtest::ServerClient(d);
        const QRect frame = pvtest::ServerFrame(d), owner = pvtest::ServerFrame(h.w.get());
        const QPoint off = frame.center() - owner.center();
        if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
          faults << QString("%1: frame %2 not centred on the owner's %3").arg(name, Describe(frame), Describe(owner));
        d->hide();
        QTest::qWait(100);
      }
      if (shown[0] != shown[1])
        faults << QString("%1: first at %2, then at %3").arg(name, Describe(shown[0]), Describe(shown[1]));
      delete d.data();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }

  // From fresh settings, every window whose first place is the screen's
  // centre stands with its frame, title bar included, in the middle of the
  // available screen: the main window at the first start (before any
  // window of the program was framed), then each window opened from it.
  // (The main window, the description window, the position form and Edit
  // Town stood centred by their client area, their title bar half its
  // height above the middle.)
  void screenCentredWindowsAreCentredByTheirFrame() {
    h.OpenProject(walkfixture::Project({Mark("0001"), Mark("0002")}));
    QVERIFY(!HasSetting("Parvane", "frmMain", "Top"));
    h.w->show();
    QStringList faults;
    if (QString fault = pvtest::ScreenCentringFault("frmMain", h.w.get()); !fault.isEmpty()) faults << fault;
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> windows = {
        {"frmDescription",
         [this] {
           h.w->action("mnuEditDesc")->trigger();
           return ExistingDescriptionForm();
         }},
        {"frmGeoInv",
         [this] {
           h.w->action("mnuGeoInv")->trigger();
           return ExistingGeoInvForm();
         }},
        {"frmFTP",
         [this] {
           h.w->action("mnuFTP")->trigger();
           return FtpWindow();
         }},
        {"frmTwnsEdit", [&] { return pvtest::Shown(TownsEditForm(h.w.get())); }},
        {"frmSelectPoints", [&] { return pvtest::Shown(SelectPointsForm()); }},
        {"frmImage", [&] { return pvtest::Shown(ImageWindow()); }},
        {"frmListView", [&] { return pvtest::Shown(ListViewWindow()); }},
        {"frmGetFile", [&] { return pvtest::Shown(GetFileForm()); }},
        {"frmDescText", [&] { return pvtest::Shown(DescTextWindow()); }},
        {"frmRefObj", [&] { return pvtest::Shown(RefObjForm(h.w.get())); }},
        {"frmDescEdit", [&] { return pvtest::Shown(new frmDescEdit(h.w.get())); }},
        {"dlgDelimAndType", [&] { return pvtest::Shown(new dlgDelimAndType(h.w.get())); }},
    };
    for (const auto& [name, open] : windows) {
      QPointer<QWidget> w = open();
      if (QString fault = pvtest::ScreenCentringFault(name, w); !fault.isEmpty()) faults << fault;
      // The position form, modal over the description window.
      if (auto* description = qobject_cast<frmDescription*>(w.data())) {
        pvtest::ModalAnswerer answer([&](QWidget* modal) {
          if (modal->objectName() == "frmPosition")
            if (QString fault = pvtest::ScreenCentringFault("frmPosition", modal); !fault.isEmpty()) faults << fault;
          QTest::keyClick(modal, Qt::Key_Escape);
          if (modal->isVisible()) modal->hide();
        });
        description->cmdPos->click();
      }
      // The program's own windows are left to the clean-up (the program
      // keeps them); the two dialogs made here go.
      if (qobject_cast<frmDescEdit*>(w.data()) || qobject_cast<dlgDelimAndType*>(w.data())) delete w.data();
      else if (w) w->hide();
      // The main window back, as when the description window closes.
      h.w->show();
      pvtest::SettledFramed(h.w.get());
    }
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  }
};

QTEST_MAIN(WindowManagerTest)
#include "windowmanager_wmtest.moc"
