// One Qt Test program per test folder.
//
// Each *_qtest.cpp ends with PV_QTEST_MAIN(ItsTestClass) in place of QTEST_MAIN.
// The folder's program (<folder>_qtests, main in qtestmain.cpp) runs the class
// registered by the file named as its first argument (the file's stem without
// "_qtest": `lumbrate_qtests mainwindow [test functions and Qt Test options]`),
// each in a process of its own as before, so program-wide state never carries
// over from one window test to the next; with no argument it runs them all,
// one process each. CTest keeps one test name per file (<folder>_<stem>).
// A file that keeps its own main() (or QTEST_MAIN) is built as a program of
// its own, as every window test used to be.
#pragma once

#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

namespace pvqtest {
using RunFn = int (*)(int argc, char** argv);
// Records the test class of the file `sourceFile` (its __FILE__).
bool Register(const char* sourceFile, RunFn run);
}  // namespace pvqtest

#define PV_QTEST_MAIN(TestObject)                                                   \
  namespace {                                                                       \
  int PvQtestRun_##TestObject(int argc, char** argv) {                             \
    QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();             \
    QApplication app(argc, argv);                                                   \
    app.setAttribute(Qt::AA_Use96Dpi, true);                                        \
    TestObject tc;                                                                  \
    QTest::setMainSourcePath(__FILE__);                                             \
    return QTest::qExec(&tc, argc, argv);                                           \
  }                                                                                 \
  const bool pvQtestRegistered_##TestObject =                                       \
      pvqtest::Register(__FILE__, &PvQtestRun_##TestObject);                        \
  }
