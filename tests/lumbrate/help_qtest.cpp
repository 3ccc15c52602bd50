// Lumbrate's user guide: Help and F1 open the shipped guide through the
// desktop's file-open seam, at the page of the window in use; every menu
// command of the main window is described on the front page.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <regex>
#include <set>

#include "support/qtestmain.h"
#include "leveling/refraction/ui/frmSunPos.h"
#include "platform/ui/desktopopen.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

std::string Guide(const std::string& page) { return (pvtest::SupportDir() / "help" / page).string(); }

void CollectItems(QMenu* menu, QStringList& names) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || a->objectName().isEmpty() || a->objectName().startsWith("mnuFileMRU")) continue;
    names << a->objectName();
    if (a->menu()) CollectItems(a->menu(), names);
  }
}

}  // namespace

class LumbrateHelpTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT
  std::vector<std::string> opened;

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    opened.clear();
    InstallFileOpener([this](const std::string& path) { opened.push_back(path); });
  }
  void cleanup() {
    InstallFileOpener({});
    CloseMainWindow();
  }

  void everyMenuCommandIsDescribedOnTheFrontPage() {
    QStringList names;
    for (QAction* top : w->menuBar()->actions()) {
      names << top->objectName();
      if (top->menu()) CollectItems(top->menu(), names);
    }
    QVERIFY(names.contains("mnuWebHosts") && names.contains("mnuHgzToTarvel6"));
    const std::string front = pvtest::ReadBytes(Guide("Lumbrate.html"));
    std::set<std::string> ids;
    static const std::regex id("id=\"([^\"]+)\"");
    for (auto it = std::sregex_iterator(front.begin(), front.end(), id); it != std::sregex_iterator(); ++it)
      ids.insert((*it)[1]);
    QStringList missing;
    for (const QString& n : names)
      if (!ids.count(n.toStdString())) missing << n;
    QVERIFY2(missing.isEmpty(), qPrintable("no section in the guide: " + missing.join(", ")));
  }

  void helpAndF1OpenThePageOfTheWindowInUse() {
    strHelpFile = Guide("Lumbrate.html");
    Trigger("mnuHelpContents");
    QCOMPARE(opened, std::vector<std::string>{Guide("Lumbrate.html")});

    frmSunPos* sun = SunPosForm(w.get());
    sun->show();
    QVERIFY(QTest::qWaitForWindowExposed(sun));
    QTest::keyClick(sun, Qt::Key_F1);
    QCOMPARE(opened.back(), Guide("Lumbrate-frmSunPos.html"));
    sun->hide();
    QVERIFY(s->asked.empty());
  }

  // No program on the desktop opens the guide (the offscreen platform has
  // none): Help and F1 say so and where the page is, instead of nothing.
  void withoutADesktopOpenerHelpSaysWhereTheGuideIs() {
    InstallFileOpener({});
    strHelpFile = Guide("Lumbrate.html");
    const std::string lead = "The help file could not be opened.\r\nOpen it in a web browser:\r\n";
    Trigger("mnuHelpContents");
    frmSunPos* sun = SunPosForm(w.get());
    sun->show();
    QVERIFY(QTest::qWaitForWindowExposed(sun));
    QTest::keyClick(sun, Qt::Key_F1);
    sun->hide();
    QCOMPARE(s->messages(),
             (std::vector<std::string>{lead + Guide("Lumbrate.html"), lead + Guide("Lumbrate-frmSunPos.html")}));
  }
};

PV_QTEST_MAIN(LumbrateHelpTest)
#include "help_qtest.moc"
