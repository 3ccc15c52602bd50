// The state box after the country, from the main window as a user fills a
// new mark: the state list is there for the country the box holds (a
// default, a loaded mark's, or one just picked), so a click on State stays in
// State and what is typed there lands there.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "description/ui/frmDescription.h"
#include "platform/prompts.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "descwindowfixture.h"

namespace {

std::string HeaderBytes() {
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  return std::string(RecordBytes(header));
}

std::string StoredMark(const char* ssn, const char* country, const char* state) {
  DescRecord r = pvtest::StoredRecovery(ssn, "SMITH");
  r.Country = country;
  r.State = state;
  return std::string(RecordBytes(r));
}

QStringList Codes(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i).left(2);
  return out;
}

}  // namespace

class CountryThenState : public QObject, pvtest::DescMainWindow<ScriptedPrompts> {
  Q_OBJECT

  // A mouse click into a combo box's edit line, as the user clicks a box.
  static void ClickInto(QComboBox* box) {
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, box->lineEdit()->rect().center());
    QApplication::processEvents();
  }

 private slots:
  void init() { LoadMainWindow("countrystate"); }
  void cleanup() { CloseMainWindow(); }

  void newMarkStateAfterTheDefaultCountry() {
    OpenProject(HeaderBytes());
    OpenWindow();
    Type(f->cboSSN, "5");
    QCOMPARE(f->cboCountry->currentText(), QString("US"));
    QCOMPARE(f->cboState->currentText(), QString());
    f->txtDesignation->setFocus();
    QTRY_VERIFY(f->txtDesignation->hasFocus());
    ClickInto(f->cboState);
    QTest::qWait(50);
    QVERIFY(f->cboState->hasFocus());
    QVERIFY(Codes(f->cboState).contains("MD"));
    QVERIFY(!Codes(f->cboState).contains("ON"));
    QTest::keyClicks(f->cboState->lineEdit(), "md");
    QCOMPARE(f->cboState->currentText(), QString("MD"));
    QCOMPARE(f->cboCountry->currentText(), QString("US"));
    QVERIFY(prompts->asked.empty());
  }

  // The list follows the country picked: picked, then State clicked at once.
  void stateListFollowsThePickedCountry() {
    OpenProject(HeaderBytes());
    OpenWindow();
    Type(f->cboSSN, "5");
    ClickInto(f->cboCountry);
    QTRY_VERIFY(f->cboCountry->hasFocus());
    const int canada = f->cboCountry->findText("CA", Qt::MatchStartsWith);
    QVERIFY(canada >= 0);
    f->cboCountry->setCurrentIndex(canada);
    emit f->cboCountry->activated(canada);
    QCOMPARE(f->cboCountry->currentText(), QString("CA"));
    ClickInto(f->cboState);
    QTest::qWait(50);
    QVERIFY(f->cboState->hasFocus());
    QVERIFY(Codes(f->cboState).contains("ON"));
    QVERIFY(!Codes(f->cboState).contains("MD"));
    QVERIFY(prompts->asked.empty());
  }

  // A stored mark: its country's states without a visit to the country box;
  // the stored state is kept.
  void storedMarkStateWithoutVisitingTheCountry() {
    OpenProject(HeaderBytes() + StoredMark("0012", "US", "MD"));
    OpenWindow();
    Type(f->cboSSN, "12");
    QCOMPARE(f->txtDesignation->text(), QString("SMITH"));
    f->txtDesignation->setFocus();
    QTRY_VERIFY(f->txtDesignation->hasFocus());
    ClickInto(f->cboState);
    QTest::qWait(50);
    QVERIFY(f->cboState->hasFocus());
    QCOMPARE(f->cboState->currentText(), QString("MD"));
    QVERIFY(Codes(f->cboState).contains("VA"));
    QVERIFY(prompts->asked.empty());
  }
};

PV_QTEST_MAIN(CountryThenState)
#include "countrystate_qtest.moc"
