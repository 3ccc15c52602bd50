// The town form: typing rules, the state and county lists from Country.dat,
// its ways out, and where it keeps its place.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "support/typing.h"
#include "../support/testenv.h"
#include "parvanealone.h"
#include "desctext/ui/frmTwnsEdit.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"

namespace fs = std::filesystem;

// Drives the one town form handed out by TownsEditForm() through its boxes, buttons and lost-focus
// handler, then reads back box contents, Tag, stored settings and scripted prompts. Qt Test finds
// the private slots itself and runs init() and cleanup() around each of them, and around each row
// of the data-driven one. Every test therefore starts with empty prompts and a new COUNTRY.DAT,
// and a test that needs other contents rewrites or removes that file before the form loads its
// lists.
class FrmTwnsEditTest : public QObject {
  Q_OBJECT
  fs::path support;
  std::shared_ptr<ScriptedPrompts> prompts;

  // Keeps the order shown in the box, so comparing the result checks sorting as well as content.
  static QStringList Items(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }

 private slots:
  void initTestCase() { QCoreApplication::setApplicationName("Parvane"); }

  void init() {
    prompts = pvtest::StartParvaneAlone();
    support = pvtest::UseEmptySupportFolder();
    // An RB* state belongs to the RA* country above it, and an RC* county to the RB* state above
    // it. MD stands before DE and MONTGOMERY before ANNE ARUNDEL on purpose: the lists are
    // expected in alphabetical order, so file order would fail.
    pvtest::WriteBytes(support / "COUNTRY.DAT",
                       "RA*;CA CANADA\r\nRB*;AB ALBERTA\r\nRA*;US UNITED STATES\r\n"
                       "RB*;MD MARYLAND\r\nRC*;031;MONTGOMERY\r\nRC*;003;ANNE ARUNDEL\r\n"
                       "RB*;DE DELAWARE\r\nRC*;001;KENT\r\n");
  }
  // Runs even when a failed check returned early from the test, so filled boxes or a leftover Tag
  // don't reach the next one.
  void cleanup() { delete ExistingTownsEditForm(); }

  void typingRules() {
    frmTwnsEdit* f = TownsEditForm();
    f->show();
    // A widget reports hasFocus() only in the active window, so the focus checks below depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->txtItem[0]->setFocus();
    // The period, apostrophe and hyphen are dropped, letters are raised, and the digit and blanks
    // stay.
    QTest::keyClicks(f->txtItem[0], "st. mary's-1 x");
    QCOMPARE(f->txtItem[0]->text(), QString("ST MARYS1 X"));
    QTest::keyClicks(f->cboCounty, "anne-a");
    QCOMPARE(f->cboCounty->currentText(), QString("ANNEA"));
    // Enter moves on, and entering a text box selects its whole text.
    f->txtItem[1]->setText("385");
    f->txtItem[0]->setFocus();
    QTest::keyClick(f->txtItem[0], Qt::Key_Return);
    // The QTRY forms keep the event loop running until the condition holds or time runs out, so
    // focus or a selection set by a later event still counts.
    QTRY_VERIFY(f->txtItem[1]->hasFocus());
    QTRY_COMPARE(f->txtItem[1]->selectedText(), QString("385"));
    QCOMPARE(f->txtItem[0]->text(), QString("ST MARYS1 X"));
    QCOMPARE(f->windowTitle(), QString("Towns.txt File Editor"));
    QCOMPARE(f->txtItem[2]->toolTip(), QString("(DDDMMSS)"));
  }

  void statesAndCounties() {
    frmTwnsEdit* f = TownsEditForm();
    f->LoadStates("US");
    QCOMPARE(Items(f->cboState), (QStringList{"DE DELAWARE", "MD MARYLAND"}));
    // A country is found by its name as well as by its code, and its states replace those listed
    // before.
    f->LoadStates("CANADA");
    QCOMPARE(Items(f->cboState), (QStringList{"AB ALBERTA"}));
    f->LoadStates("US");
    // A picked state leaves its code; the county text stays with a list.
    f->cboState->setCurrentIndex(1);
    f->cboCounty->setEditText("NOT LISTED");
    // The handler is called directly because the form is never shown here. It cuts "MD MARYLAND"
    // to "MD" and lists that state's counties by name; KENT, under DE, stays out.
    f->cboState_LostFocus();
    QCOMPARE(f->cboState->currentText(), QString("MD"));
    QCOMPARE(Items(f->cboCounty), (QStringList{"ANNE ARUNDEL", "MONTGOMERY"}));
    QCOMPARE(f->cboCounty->currentText(), QString("NOT LISTED"));
    // An empty state keeps the county list.
    f->cboState->setEditText("");
    f->cboState_LostFocus();
    QCOMPARE(Items(f->cboCounty).size(), 2);
    // A state without counties empties the county box.
    f->cboState->setEditText("ZZ");
    f->cboState_LostFocus();
    QVERIFY(Items(f->cboCounty).isEmpty());
    QCOMPARE(f->cboCounty->currentText(), QString());
    // Leaving the box with the unknown state ZZ is silent; the refusal comes only on Save.
    QVERIFY(prompts->asked.empty());
  }

  void aMissingCountryTableIsReported() {
    fs::remove(support / "COUNTRY.DAT");
    frmTwnsEdit* f = TownsEditForm();
    f->LoadStates("US");
    QCOMPARE(f->cboState->count(), 0);
    f->cboState->setEditText("MD");
    f->cboState_LostFocus();
    QCOMPARE(f->cboCounty->count(), 0);
    // Two failed lookups give two messages in all, told apart by position because their texts and
    // titles differ.
    QCOMPARE(prompts->asked.size(), std::size_t(2));
    QCOMPARE(prompts->asked[0].text, std::string("File not found"));
    QCOMPARE(prompts->asked[0].title, std::string("Parvane"));
    QCOMPARE(prompts->asked[1].text, std::string("File not found\r\nCountry.dat file not found!"));
    QCOMPARE(prompts->asked[1].title, std::string("Error 53"));
  }

  // Save takes a state of the list and a county of that state, typed by
  // keyboard, and names anything else (the window stays, Tag unset); the
  // line edited keeps its own state and county as they stand, its county
  // only beside its own state.
  void saveTakesTheStatesCountiesOnly_data() {
    QTest::addColumn<QString>("storedState");  // "": a new line (Insert)
    QTest::addColumn<QString>("storedCounty");
    QTest::addColumn<QString>("state");        // typed; "-": left as filled
    QTest::addColumn<QString>("county");
    QTest::addColumn<QString>("refused");      // the message, "" when saved
    // The county is typed in lower case, but the message quotes it as the box holds it, in
    // capitals.
    const QString county = "\"HARFORD\" is not one of the entries of the list \"County\".";
    QTest::newRow("the state's county") << "" << "" << "md" << "harford" << "";
    QTest::newRow("a county of another state") << "" << "" << "va" << "harford" << county;
    QTest::newRow("a county of no state")
        << "" << "" << "md" << "nowhere" << "\"NOWHERE\" is not one of the entries of the list \"County\".";
    QTest::newRow("a state off the list")
        << "" << "" << "zz" << "" << "\"ZZ\" is not one of the entries of the list \"State\".";
    // Step 4 keeps the county remembered when the state changes.
    QTest::newRow("stored MD HARFORD, state typed VA") << "MD" << "HARFORD" << "va" << "-" << county;
    // HARFORD is listed under MD only, so this row saves just because the stored pair is
    // untouched. With MD typed instead, as in the last row, it passes as a listed county.
    QTest::newRow("stored VA HARFORD, kept") << "VA" << "HARFORD" << "-" << "-" << "";
    QTest::newRow("stored VA HARFORD, county typed") << "VA" << "HARFORD" << "-" << "fairfax" << "";
    QTest::newRow("stored VA HARFORD, state typed MD") << "VA" << "HARFORD" << "md" << "-" << "";
  }
  void saveTakesTheStatesCountiesOnly() {
    QFETCH(QString, storedState);
    QFETCH(QString, storedCounty);
    QFETCH(QString, state);
    QFETCH(QString, county);
    QFETCH(QString, refused);
    pvtest::WriteBytes(support / "COUNTRY.DAT",
                       "RA*;US UNITED STATES\r\nRB*;MD MARYLAND\r\nRC*;025;HARFORD\r\n"
                       "RC*;031;MONTGOMERY\r\nRB*;VA VIRGINIA\r\nRC*;059;FAIRFAX\r\n");
    frmTwnsEdit* f = TownsEditForm();
    f->LoadStates("US");
    TownFields in;
    in.name = "BEL AIR";
    in.state = storedState.toStdString();
    in.county = storedCounty.toStdString();
    f->SetFields(in);
    // Cleared after filling, so a "Save" found later can only come from the click below.
    f->Tag.clear();
    f->show();
    QVERIFY(QTest::qWaitForWindowActive(f));
    // The state goes first because leaving its box reloads the county list.
    if (state != "-") pvtest::TypeAndTab(f->cboState, state);
    if (county != "-") pvtest::TypeAndTab(f->cboCounty, county);
    // Drops anything asked while typing, leaving only what Save itself says.
    prompts->asked.clear();
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    if (refused.isEmpty()) {
      QVERIFY(prompts->asked.empty());
      QCOMPARE(f->Tag, std::string("Save"));
      QVERIFY(!f->isVisible());
      return;
    }
    QCOMPARE(prompts->messages(), std::vector<std::string>{refused.toStdString()});
    QCOMPARE(f->Tag, std::string());
    QVERIFY(f->isVisible());
    f->hide();
  }

  void saveExitAndEsc() {
    frmTwnsEdit* f = TownsEditForm();
    TownFields in;
    in.name = "DOVER";
    in.latitude = "390929";
    in.state = "DE";
    in.countySeat = true;
    f->SetFields(in);
    // Queued before exec(), which blocks; the click then fires inside the modal loop and ends it.
    QTimer::singleShot(0, [f] { f->cmdSave->click(); });
    f->exec();
    QCOMPARE(f->Tag, std::string("Save"));
    // Save closes the form without asking for an unload, so Fields() can still be read.
    QVERIFY(!f->UnloadRequested());
    QCOMPARE(f->Fields().name, std::string("DOVER"));
    QVERIFY(f->Fields().countySeat);

    QTimer::singleShot(0, [f] { f->cmdExit->click(); });
    f->exec();
    QCOMPARE(f->Tag, std::string());
    QCOMPARE(f->Fields().state, std::string("DE"));  // Exit keeps the boxes

    // Neither Save nor Exit has stored a place; only the Esc below, which requests the unload,
    // does.
    QVERIFY(GetSetting("Parvane", "frmTwnsEdit", "Top", "").empty());
    QTimer::singleShot(0, [f] { QTest::keyClick(f->txtItem[0], Qt::Key_Escape); });
    // Exit already left Tag empty, so it is set again to show that Esc clears it.
    f->Tag = "Save";
    f->exec();
    QCOMPARE(f->Tag, std::string());
    QVERIFY(f->UnloadRequested());
    QVERIFY(!GetSetting("Parvane", "frmTwnsEdit", "Top", "").empty());
    QVERIFY(!GetSetting("Parvane", "frmTwnsEdit", "Left", "").empty());
  }
};

// The .moc include has to follow because the Q_OBJECT class is defined in this .cpp, not in a
// header.
PV_QTEST_MAIN(FrmTwnsEditTest)
#include "frmtwnsedit_qtest.moc"
