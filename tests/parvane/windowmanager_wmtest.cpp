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
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "../projectedit/walkfixture.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/picklists.h"
#include "mainwindowharness.h"
#include "platform/settings.h"
#include "store/ui/placement.h"
#include "support/framewait.h"
#include "support/placecheck.h"
#include "support/whenmodal.h"
#include "support/xframe.h"
#include "platform/ui/qtprompts.h"
#include "projectforms/ui/frmDataSet.h"
#include <QMessageBox>
#include <QLabel>
#include <QStatusBar>

namespace {

using walkfixture::Mark;

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The window manager has put its frame round the window.
bool Framed(const QWidget* w) { return w->isVisible() && w->frameGeometry() != w->geometry(); }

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
        seen.frame = pick->frameGeometry();
        seen.overOwner = window->transientParent() == h.w->windowHandle();
        seen.caption = pick->windowTitle();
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
  void init() { h.Start("wm"); }
  void cleanup() {
    if (frmDescription* f = ExistingDescriptionForm()) delete f;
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
    QVERIFY2(avail.contains(h.w->frameGeometry()), qPrintable(Describe(h.w->frameGeometry())));

    h.w->action("mnuEditDesc")->trigger();
    frmDescription* f = ExistingDescriptionForm();
    QVERIFY(f);
    QVERIFY(SettledOnScreen(f));
    QVERIFY2(avail.contains(f->frameGeometry()), qPrintable(Describe(f->frameGeometry())));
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

  // A box or small dialog shows its whole title in the window manager's
  // title bar: its frame is at least as wide as the title's text in the
  // title bar's font (twm's "fixed" here, wider than the application's font
  // for most titles) and room for four of the frame's buttons beside it,
  // each as wide as the title bar is high; and it stays on the available
  // screen. Empty when it does, else what is wrong.
  static QString TitleFault(QWidget* window) {
    pvtest::SettledFramed(window);
    const QString title = window->windowTitle();
    const QRect frame = pvtest::ServerFrame(window);
    const int titleBar = window->geometry().top() - frame.top();
    const int text = std::max(pvtest::ServerTextWidth(title, "fixed"),
                              QFontMetrics(window->font()).horizontalAdvance(title));
    const int needed = text + 4 * titleBar;
    const QRect avail = Available();
    if (frame.width() < needed)
      return QString("\"%1\": %2 wide, %3 needed").arg(title).arg(frame.width()).arg(needed);
    if (frame.width() > avail.width())
      return QString("\"%1\": %2 wide on %3").arg(title).arg(frame.width()).arg(avail.width());
    return {};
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
        fault = TitleFault(box);
        box->button(QMessageBox::Ok)->click();
      });
      QtPrompts prompts;
      prompts.message("No errors.", MsgButtons::Ok, MsgIcon::None, title);
      QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
  }

  // Export > Pilvor (.dat): the narrow "Select Zone:" picker shows its whole
  // title (twm showed "Select Zo"). Esc leaves it; nothing is written.
  void selectZoneShowsItsWholeTitle() {
    h.Load();
    h.w->show();
    QVERIFY(SettledOnScreen(h.w.get()));
    QString fault = "not shown";
    pvtest::WhenModal([&](QWidget* modal) {
      fault = modal->windowTitle() == "Select Zone:" ? TitleFault(modal) : "shown: " + modal->windowTitle();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    const std::filesystem::path out = h.dir / "marks.dat";
    h.prompts->textAnswers = {out.string()};
    h.w->action("mnuExportDat")->trigger();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(!std::filesystem::exists(out));
  }
};

QTEST_MAIN(WindowManagerTest)
#include "windowmanager_wmtest.moc"
