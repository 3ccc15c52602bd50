// The "Edit Defaults" dialog driven offscreen through its named controls:
// defaults without settings, key filters, the checks on OK, Cancel keeping
// what was typed for the run, Clear Instruments.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "leveling/editors/ui/dlglvldefaults.h"
#include "leveling/editors/viewerservices.h"
#include "leveling/translate/leveldefaults.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "support/testenv.h"

class DlgLvlDefaultsTest : public QObject {
  Q_OBJECT
 private:
  std::shared_ptr<ScriptedPrompts> script_;
  std::string Stored(const char* key) { return GetSetting("Lumbrate", "Defaults", key, "<none>"); }

 private Q_SLOTS:
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    strProgramTitle = "Lumbrate";
    strProjVOrder = "2";
    strProjVClass = "1";
    script_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(script_);
  }
  void cleanup() { ResetProgramState(); }

  void namesCaptionAndDefaults() {
    dlglvldefaults d;
    d.LoadBoxes();
    QCOMPARE(d.objectName(), QString("dlglvldefaults"));
    QCOMPARE(d.windowTitle(), QString("Edit Defaults"));
    QCOMPARE(d.cmdClrInst->text(), QString("Clear Instruments"));
    QCOMPARE(d.OKButton->text(), QString("OK"));
    QCOMPARE(d.CancelButton->text(), QString("Cancel"));
    QCOMPARE(d.cboColApp->currentText(), QString("Y"));
    QCOMPARE(d.cboRdOnMk->currentText(), QString("1"));
    QCOMPARE(d.txtOrder->text(), QString("2"));
    QCOMPARE(d.txtClass->text(), QString("1"));
    for (QLineEdit* e : {d.txtInstCode, d.txtInstSerial, d.txtRod1Const, d.txtProbeHt})
      QVERIFY(e->text().isEmpty());
    QCOMPARE(d.cboTimeZone->count(), 24);
    QCOMPARE(d.cboTimeZone->itemText(23), QString("X"));
    QCOMPARE(d.txtInstCode->toolTip(), QString("Three digit number for this type of level"));
    // Every control carries its name.
    for (QWidget* w : d.findChildren<QWidget*>())
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w))
        if (!qobject_cast<QComboBox*>(w->parentWidget())) QVERIFY(!w->objectName().isEmpty());
  }

  void keyFilters() {
    dlglvldefaults d;
    d.LoadBoxes();
    d.show();
    d.cboTempScale->setEditText("");  // it shows the default "C"
    QTest::keyClicks(d.cboTempScale->lineEdit(), "c x");
    QCOMPARE(d.cboTempScale->currentText(), QString("C"));  // upper-cased; blank and x refused
    QTest::keyClicks(d.cboUnits->lineEdit(), "c m");
    QCOMPARE(d.cboUnits->currentText(), QString("C M"));  // a blank is accepted here
    QTest::keyClicks(d.txtInstSerial, "ab-1.z!");
    QCOMPARE(d.txtInstSerial->text(), QString("AB-1.Z"));
    QTest::keyClicks(d.txtInstCode, "2a01");
    QCOMPARE(d.txtInstCode->text(), QString("201"));
    QTest::keyClicks(d.txtOrder, "1");
    QTest::keyClicks(d.txtOrder, "4");
    QCOMPARE(d.txtOrder->text(), QString("21"));
    QTest::keyClicks(d.cboRdOnMk->lineEdit(), "3 2");
    QCOMPARE(d.cboRdOnMk->currentText(), QString("12"));
    // Enter moves on to the next box.
    d.txtProbeHt->setFocus();
    QTest::keyClick(d.txtProbeHt, Qt::Key_Return);
    QVERIFY(!d.txtProbeHt->hasFocus());
    d.CancelButton_Click();
  }

  // "@" ends no record in the settings or in the observation files: the
  // collimation box (no filter) takes it, a filtered box refuses it as any
  // wrong key, and nothing speaks of project files.
  void atSignIsAnOrdinaryKey() {
    dlglvldefaults d;
    d.LoadBoxes();
    d.show();
    d.cboColApp->setEditText("");
    QTest::keyClicks(d.cboColApp->lineEdit(), "@");
    QCOMPARE(d.cboColApp->currentText(), QString("@"));
    d.txtInstCode->clear();
    QTest::keyClicks(d.txtInstCode, "2@01");
    QCOMPARE(d.txtInstCode->text(), QString("201"));
    d.txtInstSerial->clear();
    d.txtInstSerial->insert("A@B");  // as a paste puts it in
    QCOMPARE(d.txtInstSerial->text(), QString("A@B"));
    QCoreApplication::processEvents();
    QVERIFY(script_->asked.empty());
    d.CancelButton_Click();
  }

  void okChecksAndStores() {
    dlglvldefaults d;
    d.LoadBoxes();
    d.show();
    d.txtInstCode->setText("201");
    d.txtRod1Code->setText("3");
    d.txtLProbeHt->setText("0.5");
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QCOMPARE(script_->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(script_->asked[0].text),
             QString("\r\nInvalid rod 1 code\r\nLower probe height higher than upper probe height"));
    QCOMPARE(QString::fromStdString(script_->asked[0].title), QString("Lumbrate"));
    QVERIFY(d.isVisible());
    QCOMPARE(d.Tag, QString());
    QCOMPARE(Stored("InstCode"), std::string("<none>"));

    d.txtRod1Code->setText("301");
    d.txtUProbeHt->setText("1.5");
    d.cboTempScale->setEditText("F");
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QCOMPARE(d.Tag, QString("Okay"));
    QVERIFY(!d.isVisible());
    QCOMPARE(Stored("InstCode"), std::string("201"));
    QCOMPARE(Stored("Rod1Code"), std::string("301"));
    QCOMPARE(Stored("TempScale"), std::string("F"));
    QCOMPARE(Stored("ColApp"), std::string("Y"));
    QCOMPARE(Stored("UpperProbeHt"), std::string("1.5"));
    QVERIFY(HasSetting("Lumbrate", "dlglvldefaults", "Top"));
  }

  // A fresh install's temperature scale is the settings' default "C": the
  // box shows it, OK stores it and the I and C records of the Insert
  // command carry it (column 70, column 43). A scale stored before is shown
  // as stored. (The box came up empty and OK stored "", so a newcomer's
  // first .lvl failed its check with "Invalid temperature scale
  // indicator".)
  void theTemperatureScaleOfAFreshInstall_data() {
    QTest::addColumn<QString>("stored");  // "<none>" : no setting
    QTest::addColumn<QString>("shown");
    QTest::newRow("fresh install") << "<none>" << "C";
    QTest::newRow("F stored") << "F" << "F";
    QTest::newRow("C stored") << "C" << "C";
  }
  void theTemperatureScaleOfAFreshInstall() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    if (stored != "<none>") SaveSetting("Lumbrate", "Defaults", "TempScale", stored.toStdString());
    dlglvldefaults d;
    d.LoadBoxes();
    d.show();
    QCOMPARE(d.cboTempScale->currentText(), shown);
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    QCOMPARE(d.Tag, QString("Okay"));
    QCOMPARE(QString::fromStdString(Stored("TempScale")), shown);
    QCOMPARE(QString::fromStdString(LvlITemplate(LvlDefaults()).substr(69, 1)), shown);
    QCOMPARE(QString::fromStdString(LvlCTemplate(LvlDefaults()).substr(42, 1)), shown);
  }

  // Every list box at OK, typing rule or not: its text as stored (as it
  // stands) is one of its list's entries or blank, or OK names it, the box
  // takes the focus and nothing is stored. Typed key by key: each typing
  // rule lets a wrong entry through one key at a time.
  void okTakesListEntriesOnly_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");   // the setting after OK; "" when refused
    QTest::addColumn<QString>("caption");  // of the refusal
    QTest::addColumn<QString>("key");
    QTest::newRow("rod units CM") << "cboUnits" << "cm" << "CM" << "" << "RodUnits";
    QTest::newRow("rod units MC") << "cboUnits" << "MC" << "" << "Rod Units" << "RodUnits";
    QTest::newRow("rod units C M") << "cboUnits" << "C M" << "" << "Rod Units" << "RodUnits";
    QTest::newRow("time zone J") << "cboTimeZone" << "j" << "J" << "" << "TimeZone";
    QTest::newRow("time zone JJ") << "cboTimeZone" << "JJ" << "" << "Time Zone" << "TimeZone";
    QTest::newRow("time zone Z") << "cboTimeZone" << "Z" << "" << "Time Zone" << "TimeZone";
    QTest::newRow("stadia code FH") << "cboStadiaCode" << "FH" << "" << "Inst Stadia Code" << "InstStadiaCode";
    QTest::newRow("temperature scale CF")
        << "cboTempScale" << "CF" << "" << "Temperature Scale" << "TempScale";
    // Collimation Applied upper-cases as every other box does; a blank
    // before the flag would be stored with it.
    QTest::newRow("collimation y") << "cboColApp" << "y" << "Y" << "" << "ColApp";
    QTest::newRow("collimation N") << "cboColApp" << "N" << "N" << "" << "ColApp";
    QTest::newRow("collimation blank Y") << "cboColApp" << " Y" << "" << "Collimation Applied" << "ColApp";
  }
  void okTakesListEntriesOnly() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, caption);
    QFETCH(QString, key);
    dlglvldefaults d;
    d.LoadBoxes();
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto* combo = d.findChild<QComboBox*>(box);
    combo->setFocus();
    combo->setEditText(QString());
    QTest::keyClicks(combo->lineEdit(), typed);
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    const std::string setting = GetSetting("Lumbrate", "Defaults", key.toLatin1().constData(), "<none>");
    if (caption.isEmpty()) {
      QVERIFY(script_->asked.empty());
      QCOMPARE(d.Tag, QString("Okay"));
      QCOMPARE(QString::fromStdString(setting), stored);
      return;
    }
    QCOMPARE(script_->messages(), std::vector<std::string>{"\"" + typed.toStdString() +
                                                           "\" is not one of the entries of the list \"" +
                                                           caption.toStdString() + "\"."});
    QCOMPARE(d.Tag, QString());
    QVERIFY(d.isVisible());
    QVERIFY(combo->hasFocus() || combo->lineEdit()->hasFocus());
    QCOMPARE(setting, std::string("<none>"));
    QCOMPARE(Stored("ColApp"), std::string("<none>"));
  }

  // Cancel leaves what OK would take, or what was there before: "MC" in
  // Rod Units and "JJ" in Time Zone never reach the run's defaults (the
  // Insert template once took Rod Units MC and Time Zone J, which OK then
  // refused). Nothing is stored either way.
  void cancelLeavesWhatOkWouldTakeOrWhatWasThere_data() { okTakesListEntriesOnly_data(); }
  void cancelLeavesWhatOkWouldTakeOrWhatWasThere() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, caption);
    QFETCH(QString, key);
    dlglvldefaults d;
    d.LoadBoxes();
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto* combo = d.findChild<QComboBox*>(box);
    const QString before = combo->currentText();
    const std::string templateBefore = LvlITemplate(LvlDefaults());
    combo->setFocus();
    combo->setEditText(QString());
    QTest::keyClicks(combo->lineEdit(), typed);
    QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(script_->asked.empty());
    QCOMPARE(QString::fromStdString(GetSetting("Lumbrate", "Defaults", key.toLatin1().constData(), "<none>")),
             QString("<none>"));
    d.LoadBoxes();
    QCOMPARE(combo->currentText(), caption.isEmpty() ? stored : before);
    if (!caption.isEmpty())
      QCOMPARE(QString::fromStdString(LvlITemplate(LvlDefaults())), QString::fromStdString(templateBefore));
  }

  // Cancel and Esc keep what was typed in the run's values, not in the store.
  void cancelKeepsTypedValues() {
    SaveSetting("Lumbrate", "Defaults", "InstCode", "201");
    SaveSetting("Lumbrate", "Defaults", "Rod1Serial", "R100");
    dlglvldefaults d;
    d.LoadBoxes();
    d.show();
    QCOMPARE(d.txtInstCode->text(), QString("201"));
    d.txtInstSerial->setText("XYZ");
    QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    QCOMPARE(d.Tag, QString());
    QCOMPARE(LvlDefaults().txtInstSerial, std::string("XYZ"));
    QCOMPARE(Stored("InstSerial"), std::string("<none>"));

    d.LoadBoxes();
    d.show();
    QCOMPARE(d.txtInstSerial->text(), QString("XYZ"));
    QTest::mouseClick(d.cmdClrInst, Qt::LeftButton);
    d.cboStadiaCode->setEditText("H");
    QTest::keyClick(d.txtRod2Code, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Tag, QString());
    QCOMPARE(LvlDefaults().txtInstCode, std::string(""));
    QCOMPARE(LvlDefaults().txtRod1Serial, std::string(""));
    QCOMPARE(LvlDefaults().cboStadiaCode, std::string("H"));  // not an instrument box
    QCOMPARE(Stored("InstCode"), std::string("201"));
    QCOMPARE(Stored("Rod1Serial"), std::string("R100"));
  }
};

PV_QTEST_MAIN(DlgLvlDefaultsTest)
#include "dlglvldefaults_qtest.moc"
