// Every command of Lumbrate's menu bar has a handler: an item without one
// stays disabled for good, which a user sees as a dead menu entry.
//
// Commands still being built are tolerated only while they are listed in
// kMenuItemsWithoutHandler, and a listed item that has a handler fails the
// test, so the list only shrinks: whoever wires an item takes it off.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <set>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "../webtools/recordingview.h"
#include "webtools/ui/frmBrowser.h"

namespace {

const char* const kHandlersTitle = "Lumbrate";

// The items whose commands are still being built. Take a name off when its
// item gets its command.
const std::set<QString> kMenuItemsWithoutHandler = {
    // Every item has its command now.
};

// The command items under `menu`, submenus walked; separators and the
// recent-file items (wired as the list fills) left out.
void CollectCommandItems(const QMenu* menu, QList<QAction*>& items) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    if (a->menu()) {
      CollectCommandItems(a->menu(), items);
      continue;
    }
    if (a->objectName().startsWith("mnuFileMRUItem(")) continue;
    items << a;
  }
}

}  // namespace

class MenuHandlersTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

 private slots:
  void init() { LoadStartedMainWindow(kHandlersTitle); }

  void cleanup() {
    if (frmBrowser* b = ExistingBrowserWindow()) delete b;
    SetBrowserViewFactory({});
    CloseMainWindow();
  }

  void everyItemHasItsCommand() {
    QList<QAction*> items;
    for (QAction* top : w->menuBar()->actions()) {
      QVERIFY2(top->menu(), qPrintable(top->text()));
      CollectCommandItems(top->menu(), items);
    }
    QStringList missing, stale;
    std::set<QString> seen;
    for (QAction* a : items) {
      const QString name = a->objectName();
      // Tools > Renumber's two table items carry their product names.
      QVERIFY2(name.startsWith("mnu") || name == "RenumInstDat" || name == "RenumRodsDat",
               qPrintable(a->text()));
      seen.insert(name);
      const bool pending = kMenuItemsWithoutHandler.count(name) > 0;
      if (!w->IsWired(name) && !pending) missing << name;
      if (w->IsWired(name) && pending) stale << name;
    }
    // The walk reached the whole tree: the first and last menus, a hidden
    // item and the items of submenus two deep.
    for (const char* name : {"mnuFileNewHgz", "mnuExit", "mnuConverDRecs", "mnuConvTimeHGZ",
                             "mnuByDesig", "mnuGAdjust", "mnuHelpAbout"})
      QVERIFY2(seen.count(name) > 0, name);
    QVERIFY2(missing.isEmpty(), qPrintable("no command: " + missing.join(", ")));
    QVERIFY2(stale.isEmpty(),
             qPrintable("wired now, take off the pending list: " + stale.join(", ")));
    // Every pending name is a real item (a renamed one would hide here).
    for (const QString& name : kMenuItemsWithoutHandler)
      QVERIFY2(seen.count(name) > 0, qPrintable("not in the menus: " + name));
  }

  // WebTools > Project Proposal Form: the browser window on the agency's
  // page; without an agency host a message and no window.
  void projectProposalOpensTheAgencyPage() {
    SetBrowserViewFactory([](QWidget* parent) { return new pvtest::RecordingBrowserView(parent); });
    QAction* item = w->action("mnuProjProposal");
    QVERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(ExistingBrowserWindow() == nullptr);
    QVERIFY(s->messages().size() == 1 && s->messages()[0].find("The agency web host is not set") != std::string::npos);

    SaveSetting(kHandlersTitle, "Settings", "AgencyHost", "http://127.0.0.1:9/");
    item->trigger();
    frmBrowser* b = ExistingBrowserWindow();
    QVERIFY(b && b->isVisible());
    const QString page = "http://127.0.0.1:9/PROJECTS/proposals/project1.shtml";
    QCOMPARE(b->StartingAddress, page);
    QCOMPARE(static_cast<pvtest::RecordingBrowserView*>(b->View())->navigated, QStringList{page});
  }
};

PV_QTEST_MAIN(MenuHandlersTest)
#include "menuhandlers_qtest.moc"
