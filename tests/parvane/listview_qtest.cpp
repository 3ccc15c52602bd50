// Edit > Renumber > Individually from the main window: the list of the
// project's marks, new SSNs entered through the input box, sorting, Okay to
// the records on disk, the index and the count message.
#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>

#include "support/qtestmain.h"
#include "../projectedit/walkfixture.h"
#include "filetools/ui/frmListView.h"
#include "mainwindowharness.h"
#include "store/descrecord.h"
#include "support/whenmodal.h"

namespace {

// The designation is set apart from the SSN so that a sort by name gives an order the SSNs do not.
DescRecord NamedMark(const std::string& ssn, const std::string& designation) {
  DescRecord r = walkfixture::Mark(ssn);
  r.Designation = designation;
  return r;
}

}  // namespace

// Tests drive the list window in the function handed to Renumber, which runs while the menu
// command is still waiting on that window. What must be checked afterwards is copied to locals
// outside that function.
class RenumberListTest : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;
  // Read from disk on each call, so a comparison sees what the command wrote and not what the
  // program holds.
  std::string Bytes() const { return pvtest::ReadBytes(h.dir / "job.des"); }
  // Record 1 is the project's header, so the first mark is record 2.
  std::string SsnOf(long recNo) const { return walkfixture::RecordOf(Bytes(), recNo).SSN.str(); }
  // Runs Edit > Renumber > Individually with `act` done on the list window.
  void Renumber(const std::function<void(frmListView*)>& act) {
    // Messages of an earlier round would otherwise count in this one; refusedRowsWriteNothing runs
    // three rounds on one project.
    h.prompts->asked.clear();
    // Set up before the trigger below, which does not return until the modal window is closed.
    pvtest::WhenModal([act](QWidget* m) {
      auto* lv = qobject_cast<frmListView*>(m);
      QVERIFY(lv);
      act(lv);
      // A refused Okay leaves the window up; without this Cancel the trigger would never return.
      if (lv->isVisible()) lv->cmdCancel->click();
    });
    h.w->action("mnuRenInd")->trigger();
  }
  static QStringList Column(frmListView* lv, int c) {
    QStringList out;
    for (int r = 0; r < lv->ListView1->topLevelItemCount(); ++r) out << lv->ListView1->topLevelItem(r)->text(c);
    return out;
  }

 private slots:
  void init() { h.Start("renlist"); }
  void cleanup() { h.Stop(); }

  void renumberSortedRows() {
    h.OpenProject(walkfixture::Project({NamedMark("0005", "ZULU"), NamedMark("0006", "ALPHA"),
                                        NamedMark("0008", "MIKE"), NamedMark("0009", "BRAVO")}));
    QVERIFY(h.w->action("mnuRenInd")->isEnabled());
    const std::string before = Bytes();
    QStringList sortedDown, sortedUp;
    Renumber([&](frmListView* lv) {
      QCOMPARE(lv->windowTitle(), QString("Renumber SSN"));
      QCOMPARE(lv->NumRows, 4);
      // The first click on the heading sorts descending, the second ascending.
      lv->ListView1_ColumnClick(1);
      sortedDown = Column(lv, 1);
      lv->ListView1_ColumnClick(1);
      sortedUp = Column(lv, 1);
      // Rows: ALPHA (record 3), BRAVO (5), MIKE (4), ZULU (2).
      h.prompts->textAnswers = {"7", "-3", "12.5", "abc", "\x18"};
      QTreeWidget* list = lv->ListView1;
      const QRect alpha = list->visualItemRect(list->topLevelItem(0));
      // The first row gets a real mouse click, which proves the list's click is connected to the
      // input box. visualItemRect gives viewport coordinates, so the click goes to the viewport.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, alpha.center());
      // Answers are used in click order: ALPHA 7 becomes 0007, BRAVO -3 stays blank, MIKE 12.5
      // becomes 0012, ZULU abc stays blank. The second click on ZULU takes the last answer and
      // leaves it blank too.
      for (int r : {1, 2, 3}) lv->ListView1_ItemClick(list->topLevelItem(r));
      lv->ListView1_ItemClick(list->topLevelItem(3));
      QCOMPARE(Column(lv, 3), (QStringList{"0007", "", "0012", ""}));
      QCOMPARE(h.prompts->asked.front().text, std::string("Enter new SSN for ALPHA :"));
      QCOMPARE(Bytes(), before);  // nothing written before Okay
      lv->cmdOkay->click();
    });
    QCOMPARE(sortedDown, (QStringList{"ZULU", "MIKE", "BRAVO", "ALPHA"}));
    QCOMPARE(sortedUp, (QStringList{"ALPHA", "BRAVO", "MIKE", "ZULU"}));
    QCOMPARE(h.prompts->messages().back(), std::string("2 marks renumbered."));
    QCOMPARE(SsnOf(2), std::string("0005"));
    QCOMPARE(SsnOf(3), std::string("0007"));
    QCOMPARE(SsnOf(4), std::string("0012"));
    QCOMPARE(SsnOf(5), std::string("0009"));
    // The index is looked up by SSN and gives the record number: ALPHA, record 3, moved from 6 to
    // 7, so entry 6 must fall back to 0.
    QCOMPARE(intSSNIndex[7], int16_t(3));
    QCOMPARE(intSSNIndex[12], int16_t(4));
    QCOMPARE(intSSNIndex[6], int16_t(0));
    QCOMPARE(ListViewWindow()->Tag, std::string("Okay"));
  }

  // Every column, NEW SSN the last, lies inside the list and the window on
  // the screen: no column is off the right edge (it once was).
  void theColumnsFitTheWindowAndTheScreen() {
    h.OpenProject(walkfixture::Project({NamedMark("0005", "MOUNT WASHINGTON OBSERVATORY RESET 1932"), NamedMark("0006", "ALPHA")}));
    QRect header, viewport, frame, screen;
    int columns = 0;
    Renumber([&](frmListView* lv) {
      QTreeWidget* list = lv->ListView1;
      columns = list->columnCount();
      const int last = columns - 1;
      // Only the horizontal extent matters, so the height is a nominal 1.
      header = QRect(list->header()->sectionViewportPosition(last), 0, list->header()->sectionSize(last), 1);
      viewport = list->viewport()->rect();
      frame = lv->frameGeometry();
      screen = lv->screen()->availableGeometry();
      // The whole designation shows.
      QVERIFY(list->columnWidth(1) >= list->fontMetrics().horizontalAdvance("MOUNT WASHINGTON OBSERVATORY RESET 1932"));
    });
    QCOMPARE(columns, 4);
    QVERIFY2(header.right() <= viewport.right(),
             qPrintable(QString("NEW SSN ends at %1, the list at %2").arg(header.right()).arg(viewport.right())));
    QVERIFY(frame.width() <= screen.width());
  }

  void refusedRowsWriteNothing() {
    h.OpenProject(walkfixture::Project({NamedMark("0005", "ZULU"), NamedMark("0006", "ALPHA")}));
    const std::string before = Bytes();
    // Two answers for each case, one per row. In the second, ZULU asks for 6, which ALPHA holds;
    // in the third, 10000 is one past the top of the range.
    const std::pair<QStringList, std::string> cases[] = {
        {{"9", "9"}, "SSN 0009 is given to more than one mark!"},
        {{"6", "0"}, "SSN 0006 is already used by another mark!"},
        {{"10000", "0"}, "The new SSN must be between 1 and 9999!"},
    };
    for (const auto& [answers, why] : cases) {
      std::vector<std::string> shown;
      bool stayed = false;
      Renumber([&](frmListView* lv) {
        for (const QString& a : answers) h.prompts->textAnswers.push_back(a.toStdString());
        for (int r = 0; r < 2; ++r) lv->ListView1_ItemClick(lv->ListView1->topLevelItem(r));
        lv->cmdOkay->click();
        // Read here, before Renumber cancels the window and hides it.
        stayed = lv->isVisible();
        shown = h.prompts->messages();
      });
      QVERIFY(stayed);
      QCOMPARE(shown, std::vector<std::string>{why});
      QCOMPARE(Bytes(), before);
      QCOMPARE(ListViewWindow()->Tag, std::string());
    }
  }

  void headerOnlyProject() {
    // With no marks Okay still goes through and reports a count of zero.
    h.OpenProject(walkfixture::Project({}));
    Renumber([](frmListView* lv) {
      QCOMPARE(lv->NumRows, 0);
      lv->cmdOkay->click();
    });
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{"0 marks renumbered."});
  }

  void noProjectOpen() {
    h.Load();
    // Without a project the list still comes up, empty, after exactly one message; only its
    // presence is checked, not its wording.
    Renumber([](frmListView* lv) { QCOMPARE(lv->NumRows, 0); });
    QCOMPARE(h.prompts->messages().size(), std::size_t(1));
    QVERIFY(!h.prompts->messages().front().empty());
  }
};

PV_QTEST_MAIN(RenumberListTest)
#include "listview_qtest.moc"
