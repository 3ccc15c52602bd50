// The main window's menu items reach the windows they open.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "parvane/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"

namespace fs = std::filesystem;

class MenusTest : public QObject {
  Q_OBJECT
 private slots:
  void projectDataOpensBothProjectWindowsInTurn() {
    InstallPrompts(std::make_shared<ScriptedPrompts>());
    ResetProgramState();
    const auto f = pvtest::MakeStartupFolders();
    frmMain w(f.program);
    w.endProgram = [] {};
    QVERIFY(w.Form_Load());

    // A project of one header record, as the project windows read it.
    const fs::path des = pvtest::MakeTempDir("proj") / "job.des";
    std::string bytes(kDescRecordLength, ' ');
    bytes[kDescRecordLength - 1] = '@';
    pvtest::WriteBytes(des, bytes);
    strDesFileName = des.string();
    w.SetProjectMenusEnabled(true);

    QAction* item = w.action("mnuEditProj");
    QVERIFY(item);
    QCOMPARE(item->text(), QString("&Project Data"));

    // Each modal window is closed with Cancel or Esc as it comes up; record
    // the order in which they appeared.
    QStringList shown;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || (!shown.isEmpty() && shown.last() == modal->metaObject()->className())) return;
      shown << modal->metaObject()->className();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    poll.start();
    item->trigger();
    poll.stop();
    QCOMPARE(shown, QStringList({"frmDataSet", "frmHorzDataSet"}));
    // Leaving both with Esc writes nothing.
    QCOMPARE(pvtest::ReadBytes(des), bytes);
    strDesFileName.clear();
  }
};

PV_QTEST_MAIN(MenusTest)
#include "menus_qtest.moc"
