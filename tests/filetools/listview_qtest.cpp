// The list window offscreen through the scripted prompts: the discrepancy
// list's toggles and Okay, Cancel and Esc. (The lists handed in by their
// callers, with the height rule, print and CSV, are tested on their sides:
// tests/projectedit/renumberlist_qtest.cpp, tests/leveling/build/elevcomparelist_qtest.cpp.)
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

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
#include "support/pdftext.h"

namespace fs = std::filesystem;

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
