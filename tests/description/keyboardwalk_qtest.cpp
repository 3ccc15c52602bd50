// The description window by keyboard alone, as a field party types a new
// mark at full speed: Enter moves on from every control of the window (the
// Load check box too), a state typed that brings the county list back
// sends the focus to County, not past it, and no key typed after Enter is
// lost or typed over, however fast the keys come.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <string>

#include "support/qtestmain.h"
#include "support/keywalk.h"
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

}  // namespace

class DescKeyboardWalk : public QObject, pvtest::DescMainWindow<ScriptedPrompts> {
  Q_OBJECT

  int Told(const char* part) const {
    int n = 0;
    for (const std::string& m : prompts->messages()) n += m.find(part) != std::string::npos;
    return n;
  }

 private slots:
  void init() { LoadMainWindow("keyboardwalk"); }
  void cleanup() { CloseMainWindow(); }

  // A new mark typed from the state box on, Enter after each entry.
  void stateCountyLoadQuad_data() {
    QTest::addColumn<bool>("countyShown");  // the state typed before has counties
    QTest::addColumn<bool>("fast");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("county");
    QTest::addColumn<QString>("quad");
    const QString county = "MD\nMONTGOMERY\n";
    const QString load = "MD\nHOWARD\n\nQUAD NAME\n";
    QTest::newRow("county list brought back, slowly") << false << false << county << "MONTGOMERY" << "";
    QTest::newRow("county list brought back, fast") << false << true << county << "MONTGOMERY" << "";
    QTest::newRow("county list there, fast") << true << true << county << "MONTGOMERY" << "";
    QTest::newRow("Enter on Load, slowly") << true << false << load << "HOWARD" << "QUAD NAME";
    QTest::newRow("Enter on Load, fast") << true << true << load << "HOWARD" << "QUAD NAME";
    QTest::newRow("all of it, fast") << false << true << load << "HOWARD" << "QUAD NAME";
  }
  void stateCountyLoadQuad() {
    QFETCH(bool, countyShown);
    QFETCH(bool, fast);
    QFETCH(QString, typed);
    QFETCH(QString, county);
    QFETCH(QString, quad);
    OpenProject(HeaderBytes());
    OpenWindow();
    Type(f->cboSSN, "5");
    QCOMPARE(f->cboCountry->currentText(), QString("US"));
    // A state with counties shows the county list; one without hides it.
    Type(f->cboState, countyShown ? "VA" : "ZZ");
    QTRY_COMPARE(f->cboCounty->isVisible(), countyShown);
    const bool load = f->chkLoad->isChecked();
    f->cboState->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    prompts->asked.clear();
    if (fast) pvtest::TypeAhead(typed);
    else pvtest::TypeSlowly(typed);
    QCOMPARE(f->cboState->currentText(), QString("MD"));
    QCOMPARE(f->cboCounty->currentText(), county);
    QCOMPARE(f->chkLoad->isChecked(), load);
    QCOMPARE(f->txtQuad->text(), quad);
    QCOMPARE(Told("Invalid county"), 0);
  }
};

PV_QTEST_MAIN(DescKeyboardWalk)
#include "keyboardwalk_qtest.moc"
