// The list window offscreen through the scripted prompts: the discrepancy
// list's toggles and Okay, Cancel and Esc, its print with the other program
// printing meanwhile. (The lists handed in by their
// callers, with the height rule, print and CSV, are tested on their sides:
// tests/projectedit/renumberlist_qtest.cpp, tests/leveling/build/elevcomparelist_qtest.cpp.)
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "support/asotherprogram.h"
#include "support/qtestmain.h"
#include "../projectedit/listwindowfixture.h"
#include "../support/testenv.h"
#include "filetools/ui/frmListView.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/meanwhileprompts.h"
#include "support/pdftext.h"

namespace fs = std::filesystem;

namespace {

// Runs this program again as another program (`title`) that prints its own
// discrepancy list, the database alias `alias`, to `pdf`, in the same data
// folder; its exit status.
int RunTheOtherProgramsListPrint(const std::string& title, const std::string& alias, const fs::path& pdf) {
  return pvtest::RunThisProgramAsTheOther(
      "filetools_qtests", "listview", "printAsTheOtherProgram",
      {{"PV_OTHER_TITLE", title}, {"PV_OTHER_ALIAS", alias}, {"PV_OTHER_PDF", pdf.string()}});
}

}  // namespace

class ListViewWindowTest : public QObject, ListWindowFixture {
  Q_OBJECT

  // The working record mark 0001 and a database record differing in three items.
  void ThreeDiscrepancies() {
    CurDesc = walkfixture::Mark("0001");
    CompareRecord = CurDesc;
    CompareRecord.Alias = "OTHER";
    CompareRecord.State = "MD";
    CompareRecord.HOrder = "B";
  }

  // The discrepancy list of mark 0001 against a database record whose alias
  // is `alias`, under the project title `title`.
  frmListView* AliasList(const std::string& title, const std::string& alias) {
    strProjTitle = title;
    CurDesc = walkfixture::Mark("0001");
    CompareRecord = CurDesc;
    CompareRecord.Alias = alias;
    frmListView* w = ListViewWindow();
    w->strFunction = "Discrepancy";
    w->SetUpForm();
    return w;
  }

 private slots:
  void init() { SetUpWindowTest(); }
  void cleanup() { TearDownWindowTest(); }

  void controlsAndCaptions() {
    frmListView* w = ListViewWindow();
    for (const char* name : {"ListView1", "cmdPrint", "cmdOkay", "cmdCSVFile", "cmdCancel"})
      QVERIFY2(w->findChild<QWidget*>(name), name);
    QCOMPARE(w->windowTitle(), QString("Renumber"));
    ThreeDiscrepancies();
    w->strFunction = "Discrepancy";
    w->SetUpForm();
    QCOMPARE(w->windowTitle(), QString("Discrepancies"));
    QCOMPARE(w->cmdOkay->text(), QString("Okay"));
    QCOMPARE(w->NumRows, 3);
    QCOMPARE(Column(w, 0), (QStringList{"ALIAS", "STATE", "HORIZ POS ORDER"}));
    QCOMPARE(Column(w, 2), (QStringList{"OTHER", "MD", "B"}));
    // A mode that names no list builds nothing: the list stays as it was.
    w->strFunction = "Other";
    w->SetUpForm();
    QCOMPARE(w->NumRows, 3);
    QCOMPARE(w->windowTitle(), QString("Discrepancies"));
  }

  void discrepancyToggles() {
    frmListView* w = ListViewWindow();
    ThreeDiscrepancies();
    w->strFunction = "Discrepancy";
    w->SetUpForm();
    QTreeWidgetItem* first = w->ListView1->topLevelItem(0);
    w->ListView1_ItemClick(first);
    QCOMPARE(first->text(3), QString("YES"));
    w->ListView1_ItemClick(first);
    QCOMPARE(first->text(3), QString("NO"));
    w->ListView1_ColumnClick(2);
    QCOMPARE(Column(w, 3), (QStringList{"YES", "YES", "YES"}));
    w->ListView1_ItemClick(first);
    w->ListView1_ColumnClick(0);
    QCOMPARE(Column(w, 3), (QStringList{"NO", "NO", "NO"}));
    // The header toggle lasts the run: set now, the next list's first click clears.
    w->ListView1_ColumnClick(0);
    w->SetUpForm();
    QCOMPARE(Column(w, 3), (QStringList{"NO", "NO", "NO"}));
    w->ListView1_ColumnClick(1);
    QCOMPARE(Column(w, 3), (QStringList{"NO", "NO", "NO"}));
    w->ListView1_ColumnClick(1);
    QCOMPARE(Column(w, 3), (QStringList{"YES", "YES", "YES"}));
  }

  void discrepancyOkayWritesTheRecord() {
    OpenProject({walkfixture::Mark("0001")});
    frmListView* w = ListViewWindow();
    // Full agreement: an empty list; Okay writes the record, Tag empty.
    CurDesc = walkfixture::Mark("0001");
    CurDesc.Alias = "MINE";
    CompareRecord = CurDesc;
    w->strFunction = "Discrepancy";
    w->SetUpForm();
    QCOMPARE(w->NumRows, 0);
    w->Tag = "Okay";
    w->show();
    w->cmdOkay->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->Tag, std::string());
    QCOMPARE(prompts->messages(), std::vector<std::string>{});
    const DescRecord stored = walkfixture::RecordOf(pvtest::ReadBytes(Des()), 2);
    QCOMPARE(stored.Alias.str().substr(0, 4), std::string("MINE"));

    // With rows: Tag "Okay".
    ThreeDiscrepancies();
    w->SetUpForm();
    w->show();
    w->cmdOkay->click();
    QCOMPARE(w->Tag, std::string("Okay"));

    // No SSN of a mark: refused, nothing written, the window stays open.
    const std::string before = pvtest::ReadBytes(Des());
    CurDesc.SSN = "0000";
    w->show();
    w->cmdOkay->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{kMsgNoValidSsn});
    QVERIFY(w->isVisible());
    QCOMPARE(w->Tag, std::string());
    QCOMPARE(pvtest::ReadBytes(Des()), before);
  }

  // Parvane and Lumbrate side by side (two processes, as the user runs
  // them; the other is this program started again as the other program):
  // with Parvane's printer dialog up for its list, the other program prints
  // its own list. Both wrote one scratch file, and Parvane's printout held
  // the other's lines. Each prints its own; a second run of the same program
  // too.
  void printSideBySideEachReadsItsOwn_data() {
    QTest::addColumn<QString>("other");
    QTest::newRow("Lumbrate meanwhile") << "Lumbrate";
    QTest::newRow("another Parvane meanwhile") << "Parvane";
  }
  void printSideBySideEachReadsItsOwn() {
    QFETCH(QString, other);
    auto sideBySide = std::make_shared<pvtest::MeanwhilePrompts>();
    InstallPrompts(sideBySide);
    frmListView* w = AliasList("PARVANE PROJECT", "PVSIDE ALIAS");
    const fs::path mine = dir / "mine.pdf", theirs = dir / "theirs.pdf";
    sideBySide->textAnswers.push_back(mine.string());
    int otherStatus = -1;
    const std::string theirAlias = other.toUpper().toStdString() + " RUN ALIAS";
    sideBySide->meanwhile = [&] { otherStatus = RunTheOtherProgramsListPrint(other.toStdString(), theirAlias, theirs); };
    w->cmdPrint->click();
    QCOMPARE(otherStatus, 0);
    QVERIFY(fs::exists(mine));
    QVERIFY(fs::exists(theirs));
    const auto t = pvtest::PdfText(mine);
    if (!t) QSKIP("no pdftotext here to read the printout");
    QVERIFY2(t->find("PARVANE PROJECT") != std::string::npos, t->c_str());
    QVERIFY2(t->find("PVSIDE ALIAS") != std::string::npos, t->c_str());
    QVERIFY2(t->find("RUN ALIAS") == std::string::npos, t->c_str());
    QVERIFY2(t->find("OTHER PROJECT") == std::string::npos, t->c_str());
    const auto o = pvtest::PdfText(theirs);
    QVERIFY(o && o->find(theirAlias) != std::string::npos);
    QVERIFY2(o->find("OTHER PROJECT") != std::string::npos, o->c_str());
    QVERIFY2(o->find("PVSIDE") == std::string::npos, o->c_str());
    QCOMPARE(sideBySide->messages(), std::vector<std::string>{"1 Page(s) sent to printer."});
    // Each run's scratch file went with its command.
    for (const auto& folder : fs::directory_iterator(ScratchFolder().parent_path()))
      QVERIFY2(fs::is_empty(folder.path()), folder.path().c_str());
  }

  // The other program of printSideBySideEachReadsItsOwn, in a process of
  // its own: not run by itself.
  void printAsTheOtherProgram() {
    if (pvtest::TakeTheOtherProgramsPlace().isEmpty()) QSKIP("the other program of printSideBySideEachReadsItsOwn");
    frmListView* w = AliasList("OTHER PROJECT", qEnvironmentVariable("PV_OTHER_ALIAS").toStdString());
    prompts->textAnswers.push_back(qEnvironmentVariable("PV_OTHER_PDF").toStdString());
    w->cmdPrint->click();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"1 Page(s) sent to printer."});
  }

  void cancelAndEsc() {
    frmListView* w = ListViewWindow();
    w->Tag = "Okay";
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->Tag, std::string("Okay"));
    w->show();
    w->cmdCancel->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->Tag, std::string());
    // The same window serves the next caller.
    QCOMPARE(ListViewWindow(), w);
  }

};

PV_QTEST_MAIN(ListViewWindowTest)
#include "listview_qtest.moc"
