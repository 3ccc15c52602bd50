// A handler of a menu command, a button or a key that throws on a value it
// could not use ends that handler with a message, never the program: what it
// did before is kept, and the next command runs as usual. The program's own
// application object is used here, as Lumbrate's main() uses it.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "../store/startupfixture.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/programapplication.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

namespace {

const char* const kStopsTitle = "Lumbrate";

bool Stopped(const std::vector<std::string>& messages, const std::string& what) {
  for (const std::string& m : messages)
    if (m == HandlerStoppedMessage(what)) return true;
  return false;
}

}  // namespace

class HandlerStopsTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  pvtest::StartupFolders folders;
  std::unique_ptr<frmMain> w;

 private slots:
  void init() {
    ResetProgramState();
    strProgramTitle = kStopsTitle;
    for (const char* section : {"frmMain", "Settings", "MRUList"}) DeleteSetting(kStopsTitle, section);
    SyncSettings(kStopsTitle);
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    folders = pvtest::MakeStartupFolders(false);
    pvtest::WriteBytes(folders.program / "Lumbrate.ini",
                       "SUPPORT FILE PATH=" + folders.support.string() + "/\r\nHELP FILE=\r\n");
    w = std::make_unique<frmMain>(folders.program);
    w->endProgram = [] {};
    QVERIFY(w->Form_Load());
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
  }

  void cleanup() {
    w.reset();
    InstallPrompts(nullptr);
    ResetProgramState();
    fs::remove_all(folders.program);
    fs::remove_all(folders.support);
  }

  // A command of the menu bar, reached by its key, that throws after
  // writing a file; then the same key again, and a command of the program's
  // own menu.
  void aMenuCommandThatThrowsEndsWithAMessage() {
    const fs::path kept = folders.program / "written before.txt";
    int runs = 0;
    QMenu* tools = w->menuBar()->addMenu("Test");
    QAction* odd = tools->addAction("Odd");
    odd->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
    connect(odd, &QAction::triggered, w.get(), [&] {
      ++runs;
      pvtest::WriteBytes(kept, "work so far\r\n");
      (void)std::string().substr(1);
    });
    for (int round = 1; round <= 2; ++round) {
      prompts->asked.clear();
      QTest::keyClick(w.get(), Qt::Key_F11, Qt::ControlModifier);
      QCOMPARE(runs, round);
      QCOMPARE(prompts->messages().size(), std::size_t(1));
      QVERIFY2(prompts->messages()[0].starts_with("The command stopped: basic_string::substr"),
               prompts->messages()[0].c_str());
      QCOMPARE(prompts->asked[0].title, std::string(kStopsTitle));
    }
    // Clicked in its open menu, twice: the menu still acts after a stop.
    for (int round = 3; round <= 4; ++round) {
      prompts->asked.clear();
      tools->popup(w->mapToGlobal(QPoint(10, 10)));
      QVERIFY(QTest::qWaitForWindowExposed(tools));
      QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(odd).center());
      QTRY_COMPARE(runs, round);
      QCOMPARE(prompts->messages().size(), std::size_t(1));
    }
    QCOMPARE(pvtest::ReadBytes(kept), std::string("work so far\r\n"));
    // The program's own commands go on: File > Open asks for its file.
    prompts->asked.clear();
    prompts->fileRequests.clear();
    prompts->textAnswers = {"\x18"};
    w->action("mnuFileOpenhgz")->trigger();
    QCOMPARE(prompts->fileRequests.size(), std::size_t(1));
    QVERIFY(!Stopped(prompts->messages(), ""));
  }

  // A button and a key of a window: the same.
  void aButtonAndAKeyThatThrowEndWithAMessage() {
    QWidget window;
    auto* button = new QPushButton("Odd", &window);
    int clicks = 0;
    connect(button, &QPushButton::clicked, &window, [&] {
      ++clicks;
      throw std::out_of_range("an odd value");
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QCOMPARE(prompts->messages(), (std::vector<std::string>{HandlerStoppedMessage("an odd value"),
                                                            HandlerStoppedMessage("an odd value")}));
    prompts->asked.clear();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicks, 3);
    QCOMPARE(prompts->messages(), std::vector<std::string>{HandlerStoppedMessage("an odd value")});
  }
};

int main(int argc, char** argv) {
  ProgramApplication app(argc, argv);
  app.setApplicationName(kStopsTitle);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  HandlerStopsTest tc;
  QTest::setMainSourcePath(__FILE__);
  return QTest::qExec(&tc, argc, argv);
}

#include "handlerstops_qtest.moc"
