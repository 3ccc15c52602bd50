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

#include "viewerfixture.h"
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

class HandlerStopsTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

 private slots:
  void init() {
    LoadStartedMainWindow(kStopsTitle);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
  }

  void cleanup() { CloseMainWindow(); }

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
      s->asked.clear();
      QTest::keyClick(w.get(), Qt::Key_F11, Qt::ControlModifier);
      QCOMPARE(runs, round);
      QCOMPARE(s->messages().size(), std::size_t(1));
      QVERIFY2(s->messages()[0].starts_with("The command stopped: basic_string::substr"), s->messages()[0].c_str());
      QCOMPARE(s->asked[0].title, std::string(kStopsTitle));
    }
    // Clicked in its open menu, twice: the menu still acts after a stop.
    for (int round = 3; round <= 4; ++round) {
      s->asked.clear();
      tools->popup(w->mapToGlobal(QPoint(10, 10)));
      QVERIFY(QTest::qWaitForWindowExposed(tools));
      QTest::mouseClick(tools, Qt::LeftButton, {}, tools->actionGeometry(odd).center());
      QTRY_COMPARE(runs, round);
      QCOMPARE(s->messages().size(), std::size_t(1));
    }
    QCOMPARE(pvtest::ReadBytes(kept), std::string("work so far\r\n"));
    // The program's own commands go on: File > Open asks for its file.
    s->asked.clear();
    s->fileRequests.clear();
    s->textAnswers = {"\x18"};
    w->action("mnuFileOpenhgz")->trigger();
    QCOMPARE(s->fileRequests.size(), std::size_t(1));
    QVERIFY(!Stopped(s->messages(), ""));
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
    QCOMPARE(s->messages(),
             (std::vector<std::string>{HandlerStoppedMessage("an odd value"), HandlerStoppedMessage("an odd value")}));
    s->asked.clear();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(clicks, 3);
    QCOMPARE(s->messages(), std::vector<std::string>{HandlerStoppedMessage("an odd value")});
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
