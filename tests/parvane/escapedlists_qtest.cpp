// The list picker left with Esc or the close box gives nothing, whatever
// was selected: the description form's F8 list of marks near the position
// leaves the PID box as it was, and File > Import > .dat imports no mark
// and asks for no starting SSN. OK takes the selection.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "support/qtestmain.h"
#include "../webtools/descwindowtest.h"
#include "datasheet/ui/dlgIntOpt.h"
#include "desctext/ui/choicedialogs.h"
#include "desctext/ui/picklists.h"
#include "description/ui/frmDescription.h"
#include "support/whenmodal.h"

namespace {

// Answers the list picker (the download options before it with OK): the entry of `pid` selected, then left as `way`
// says ("OK", "Esc", "close box").
std::unique_ptr<pvtest::ModalAnswerer> LeaveTheList(const QString& pid, const QString& way) {
  return std::make_unique<pvtest::ModalAnswerer>([pid, way](QWidget* modal) {
    // The windows before the list taken as they come.
    if (auto* d = qobject_cast<dlgIntOpt*>(modal)) return d->cmdOkay->click();
    if (auto* d = qobject_cast<dlgTypeControl*>(modal)) return d->cmdOkay->click();
    auto* l = qobject_cast<frmListings*>(modal);
    if (!l) return;
    for (int i = 0; i < l->lstChoices->count(); ++i)
      l->lstChoices->item(i)->setSelected(l->lstChoices->item(i)->text().startsWith(pid));
    if (way == "OK")
      l->cmdOkay->click();
    else if (way == "Esc")
      QTest::keyClick(l, Qt::Key_Escape);
    else
      l->close();
  });
}

}  // namespace

class EscapedListsTest : public DescWindowTest {
  Q_OBJECT

  static void Ways() {
    QTest::addColumn<QString>("way");
    for (const char* way : {"Esc", "close box", "OK"}) QTest::newRow(way) << QString(way);
  }

 private slots:
  void init() { SetUpWindows("esclist"); }
  void cleanup() { TearDownWindows(); }

  void neighboursListGivesThePidOnlyAfterOk_data() { Ways(); }
  void neighboursListGivesThePidOnlyAfterOk() {
    QFETCH(QString, way);
    OpenProject({PositionedMark("0001", "", "ONE")});
    StartStub("/CORS-Proxy/neighbors41/get_neighbors41",
              {{.body = NeighborRow("AB0001", "ONE") + NeighborRow("AB0002", "TWO")}});
    const std::string des = pvtest::ReadBytes(Des());
    frmDescription* f = OpenMark("1");
    auto answer = LeaveTheList("AB0002", way);
    QTest::keyClick(f->cboSSN, Qt::Key_F8);
    QApplication::processEvents();
    QVERIFY(answer->shown.contains("frmListings"));
    QCOMPARE(QString::fromStdString(f->Model().Text("txtPid")), way == "OK" ? QString("AB0002") : QString());
    QCOMPARE(pvtest::ReadBytes(Des()), des);
  }

  void datImportTakesTheMarksOnlyAfterOk_data() { Ways(); }
  void datImportTakesTheMarksOnlyAfterOk() {
    QFETCH(QString, way);
    OpenProject({PositionedMark("0001", "AB0001", "ONE")});
    pvtest::WriteBytes(dir / "sheets.dat", "1\r\n AB1234  DESIGNATION -  ZEBRA\r\n AB1234\r\n"
                                           "1\r\n AB1235  DESIGNATION -  APPLE\r\n AB1235\r\n");
    const std::string des = pvtest::ReadBytes(Des());
    prompts->textAnswers = {(dir / "sheets.dat").string(), "2"};
    auto answer = LeaveTheList("AB1235", way);
    w->action("mnuImportDat")->trigger();
    QApplication::processEvents();
    QVERIFY(answer->shown.contains("frmListings"));
    bool askedForSsn = false;
    for (const auto& a : prompts->asked)
      if (a.text.find("Enter Starting SSN") != std::string::npos) askedForSsn = true;
    if (way == "OK") {
      QVERIFY(askedForSsn);
      QVERIFY(pvtest::ReadBytes(Des()) != des);
      return;
    }
    QVERIFY(!askedForSsn);
    QCOMPARE(pvtest::ReadBytes(Des()), des);
  }
};

PV_QTEST_MAIN(EscapedListsTest)
#include "escapedlists_qtest.moc"
