// The level-line form and the abstract dialog driven offscreen through their
// named controls: settings and .bok into the boxes, OK storing, key filters,
// the abstract's messages in order, the published elevation, Esc and Cancel.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "leveling/build/obsreader.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/common/marksource.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "store/programwide.h"
#include "support/testenv.h"

class LevelWindowsTest : public QObject {
  Q_OBJECT
 private:
  std::shared_ptr<ScriptedPrompts> script_;

 private Q_SLOTS:
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    strProgramTitle = "Lumbrate";
    script_ = std::make_shared<ScriptedPrompts>();
    InstallPrompts(script_);
  }
  void cleanup() {
    SetMarkSourceFollower({});
    ResetProgramState();
  }

  void lineInfoNamesAndCaptions() {
    frmLineInfo f;
    QCOMPARE(f.objectName(), QString("frmLineInfo"));
    QCOMPARE(f.windowTitle(), QString("Level Line Information"));
    QCOMPARE(f.cmdOkay->text(), QString("O&kay"));
    QCOMPARE(f.cmdCancel->text(), QString("&Cancel"));
    QCOMPARE(f.chkReleveling->text(), QString("Releveling"));
    QVERIFY(f.findChild<QLineEdit*>("txtLineTitle(4)"));
    QVERIFY(f.findChild<QLineEdit*>("txtComment(1)"));
    QStringList captions;
    for (QLabel* l : f.findChildren<QLabel*>()) captions << l->text();
    for (const char* c : {"Accession No.:  L", "Part No.:", "Order/Class:", "Line Start:", "Line End:",
                          "Running:", "State:", "Chief of Party:", "*11* - Line Title:",
                          "*14* - Part Sub Title:", "*15* - Comment:"})
      QVERIFY2(captions.contains(c), c);
    for (QWidget* w : f.findChildren<QWidget*>())
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)) QVERIFY(!w->objectName().isEmpty());
  }

  void lineInfoShowingReadsSettingsAndBok() {
    SaveSetting("Lumbrate", "Settings", "Order", "2");
    SaveSetting("Lumbrate", "Settings", "State", "VA");
    SaveSetting("Lumbrate", "Settings", "ProjTitle2", "SUB TITLE");
    const auto dir = pvtest::MakeTempDir("bok");
    strBokFileName = (dir / "LINE1.bok").string();
    pvtest::WriteBytes(strBokFileName, "B ABC DEF 0001 MARK" + std::string(37, ' ') + "150612\r\n" +
                                           "B ABC DEF 0002 MARK" + std::string(37, ' ') + "150703\r\n" +
                                           "B ABC DEF 0003 MARK" + std::string(37, ' ') + "15XX03\r\n");
    frmLineInfo f;
    QCOMPARE(f.txtOrder->text(), QString("2"));  // at load
    QCOMPARE(f.txtRunning->text(), QString());   // not until shown
    TvlObsReadResult read;
    read.txtPart = "3";
    read.txtAccession = "777";
    f.ApplyObsRead(read);
    QCOMPARE(f.txtPart->text(), QString("3"));
    f.Activate();
    QCOMPARE(f.txtPart->text(), QString("3"));
    QCOMPARE(f.txtAccession->text(), QString("00000"));  // each showing reads the setting
    QCOMPARE(f.txtRunning->text(), QString("2"));
    QCOMPARE(f.txtState->text(), QString("VA"));
    QCOMPARE(f.txtLineTitle[1]->text(), QString("SUB TITLE"));
    QCOMPARE(f.txtStartYear->text() + f.txtStartMonth->text() + f.txtStartDay->text(), QString("20150612"));
    QCOMPARE(f.txtEndYear->text() + f.txtEndMonth->text() + f.txtEndDay->text(), QString("20150703"));
    QCOMPARE(script_->messages().size(), size_t(1));
    QVERIFY(QString::fromStdString(script_->messages()[0]).endsWith("\r\nInvalid date in .lvl file!"));

    f.show();
    f.chkReleveling->setChecked(true);
    f.txtChief->setText("XYZ");
    QTest::mouseClick(f.cmdOkay, Qt::LeftButton);
    QCOMPARE(f.Tag, QString("Okay"));
    QVERIFY(!f.isVisible());
    QCOMPARE(GetSetting("Lumbrate", "Settings", "COP"), std::string("XYZ"));
    QCOMPARE(GetSetting("Lumbrate", "Settings", "Running"), std::string("2"));
    const LineInfoBoxes b = f.Boxes();
    QVERIFY(b.chkReleveling);
    QCOMPARE(QString::fromStdString(b.txtPart), QString("3"));
  }

  void lineInfoKeys() {
    frmLineInfo f;
    f.show();
    f.txtState->setFocus();
    QTest::keyClicks(f.txtState, "v1a");
    QCOMPARE(f.txtState->text(), QString("VA"));
    QCOMPARE(f.refusedKeys, 1);
    QTest::keyClicks(f.txtOrder, "4a3");
    QCOMPARE(f.txtOrder->text(), QString("3"));
    QTest::keyClicks(f.txtClass, "32");
    QCOMPARE(f.txtClass->text(), QString("2"));
    QTest::keyClicks(f.txtAccession, "12 .x");
    QCOMPARE(f.txtAccession->text(), QString("12 ."));
    QTest::keyClicks(f.txtLineTitle[0], "main (n) 1/2;*");
    QCOMPARE(f.txtLineTitle[0]->text(), QString("MAIN (N) 1/2;"));
    QTest::keyClicks(f.txtComment[0], "ok, no");
    QCOMPARE(f.txtComment[0]->text(), QString("OK NO"));
    // A full box refuses everything, Backspace included.
    f.txtComment[1]->setText(QString(70, 'A'));
    f.txtComment[1]->setFocus();
    f.txtComment[1]->end(false);
    const int before = f.refusedKeys;
    QTest::keyClick(f.txtComment[1], Qt::Key_Backspace);
    QCOMPARE(f.txtComment[1]->text().size(), 70);
    QCOMPARE(f.refusedKeys, before + 1);
    // Enter moves on.
    f.txtPart->setFocus();
    QTest::keyClick(f.txtPart, Qt::Key_Return);
    QVERIFY(!f.txtPart->hasFocus());
    QTest::keyClick(f.txtPart, Qt::Key_Escape);
    QCOMPARE(f.Tag, QString());
    QVERIFY(!f.isVisible());
  }

  // Backspace, a blank and the null key pass in every box of the form,
  // besides the box's own characters. (A blank was refused in twelve
  // boxes.)
  void lineInfoEveryBoxTakesABlank() {
    frmLineInfo f;
    f.show();
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {f.txtAccession, "1 2"}, {f.txtPart, "1 2"},      {f.txtOrder, "1 2"},      {f.txtClass, "0 1"},
        {f.txtStartYear, "1 2"}, {f.txtStartMonth, "1 2"}, {f.txtStartDay, "1 2"},  {f.txtEndYear, "1 2"},
        {f.txtEndMonth, "1 2"},  {f.txtEndDay, "1 2"},    {f.txtRunning, "1 2"},    {f.txtState, "a b"},
        {f.txtChief, "a b"},     {f.txtLineTitle[0], "a b"}, {f.txtComment[0], "a b"}};
    for (const auto& [box, typed] : boxes) {
      box->clear();
      box->setFocus();
      const int refused = f.refusedKeys;
      QTest::keyClicks(box, typed);
      QCOMPARE(box->text(), QString(typed).toUpper());
      QTest::keyClick(box, Qt::Key_Backspace);
      QCOMPARE(box->text(), QString(typed).toUpper().left(2));
      QVERIFY2(f.refusedKeys == refused, qPrintable(box->objectName()));
    }
  }

  // Each date box holds its field's width of digits at OK, or OK names the
  // box, gives it the focus and the form stays open with what was typed
  // (the *10* record takes the six boxes one after the other). (A start
  // month typed "6" wrote "202661220260612 " into columns 24-39.)
  void lineInfoOkNamesADateBoxShortOfItsField_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");  // "" : OK closes the form
    QTest::newRow("start month of one digit") << "txtStartMonth" << "6"
                                              << "Invalid Line Start month: \"6\"\r\nExpected 2 digits.";
    QTest::newRow("start month of two") << "txtStartMonth" << "06" << "";
    QTest::newRow("start year of three digits") << "txtStartYear" << "202"
                                                << "Invalid Line Start year: \"202\"\r\nExpected 4 digits.";
    QTest::newRow("start year of four") << "txtStartYear" << "2025" << "";
    QTest::newRow("end day with a blank") << "txtEndDay" << " 1" << "Invalid Line End day: \" 1\"\r\nExpected 2 digits.";
    QTest::newRow("end day emptied") << "txtEndDay" << "" << "Invalid Line End day: \"\"\r\nExpected 2 digits.";
    QTest::newRow("end day of two") << "txtEndDay" << "30" << "";
    QTest::newRow("end month of three digits") << "txtEndMonth" << "012"
                                               << "Invalid Line End month: \"012\"\r\nExpected 2 digits.";
  }
  void lineInfoOkNamesADateBoxShortOfItsField() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    frmLineInfo f;
    f.Activate();  // no .bok: 1899/12/30 in every date box
    f.show();
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* e = f.findChild<QLineEdit*>(box);
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), typed);
    script_->asked.clear();
    QTest::mouseClick(f.cmdOkay, Qt::LeftButton);
    if (said.isEmpty()) {
      QCOMPARE(script_->messages(), std::vector<std::string>{});
      QCOMPARE(f.Tag, QString("Okay"));
      QVERIFY(!f.isVisible());
      return;
    }
    QCOMPARE(script_->messages(), std::vector<std::string>{said.toStdString()});
    QCOMPARE(f.Tag, QString());
    QVERIFY(f.isVisible());
    QCOMPARE(e->text(), typed);
    QTRY_VERIFY(e->hasFocus());
  }

  void abstractNamesAndParts() {
    frmAbstract a;
    QCOMPARE(a.objectName(), QString("frmAbstract"));
    QCOMPARE(a.windowTitle(), QString("Abstract"));
    QCOMPARE(a.cboLevLineNumber->currentText(), QString("1"));
    QCOMPARE(a.lblLineNumber->text(), QString("Part Number:"));
    QCOMPARE(a.lblStartMk->text(), QString("Starting Bench Mark:"));
    QCOMPARE(a.lblStartEl->text(), QString("Starting Elevation:"));
    QCOMPARE(a.lblEndMk->text(), QString("Ending Bench Mark:"));
    TvlObsReadResult read;
    read.partNumbers = {1, 2};
    a.ApplyObsRead(read);
    QCOMPARE(a.cboLevLineNumber->count(), 2);
    QCOMPARE(a.cboLevLineNumber->currentText(), QString("2"));
  }

  void abstractMessagesInOrder() {
    frmAbstract a;
    a.show();
    a.cboLevLineNumber->setEditText("");
    const char* expected[] = {kStartElevationRequired, kStartMarkRequired, kLineNumberRequired,
                              kEndMarkRequired};
    QWidget* fill[] = {a.txtStartEl, a.cboStartMk, a.cboLevLineNumber, a.cboEndMk};
    for (int i = 0; i < 4; ++i) {
      QTest::mouseClick(a.cmdOkay, Qt::LeftButton);
      QCOMPARE(script_->messages().size(), size_t(i + 1));
      QCOMPARE(script_->messages().back(), std::string(expected[i]));
      QCOMPARE(script_->asked.back().title, std::string("Lumbrate"));
      QVERIFY(a.isVisible());
      QCOMPARE(a.Tag, QString());
      if (auto* e = qobject_cast<QLineEdit*>(fill[i])) e->setText("1.5");
      if (auto* c = qobject_cast<QComboBox*>(fill[i])) c->setEditText("0012 MARK");
    }
    QTest::mouseClick(a.cmdOkay, Qt::LeftButton);
    QCOMPARE(script_->messages().size(), size_t(4));
    QCOMPARE(a.Tag, QString("Okay"));
    QVERIFY(!a.isVisible());
  }

  void abstractKeysElevationAndCancel() {
    strMarkElev[12] = "123.456";
    frmAbstract a;
    a.show();
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.cboStartMk->setFocus();
    QTest::keyClicks(a.cboStartMk->lineEdit(), "0x012");
    QCOMPARE(a.cboStartMk->currentText(), QString("0012"));
    QCOMPARE(a.refusedKeys, 1);  // the letter beeped
    a.txtStartEl->setText("9");
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Return);  // leaving the list
    QVERIFY(!a.cboStartMk->hasFocus());
    QCOMPARE(a.txtStartEl->text(), QString("123.456"));
    a.cboStartMk->setEditText("0013");
    a.cboStartMk_LostFocus();
    QCOMPARE(a.txtStartEl->text(), QString());  // no published elevation
    // An empty box names no mark: mark 0's elevation is not offered (it
    // was, the empty box read as mark 0). Beside it, mark 0 named.
    strMarkElev[0] = "50.000";
    a.cboStartMk->setEditText("0000");
    a.cboStartMk_LostFocus();
    QCOMPARE(a.txtStartEl->text(), QString("50.000"));
    a.cboStartMk->setEditText("");
    a.cboStartMk_LostFocus();
    QCOMPARE(a.txtStartEl->text(), QString());
    strMarkElev[0].clear();
    // Digits and the point only: a minus is refused, also as the first
    // character (one leading minus was once taken).
    a.txtStartEl->setFocus();
    QTest::keyClicks(a.txtStartEl, "-1.5-a");
    QCOMPARE(a.txtStartEl->text(), QString("1.5"));
    QTest::keyClicks(a.cboLevLineNumber->lineEdit(), "b");
    QCOMPARE(a.refusedKeys, 5);
    QTest::mouseClick(a.cmdCancel, Qt::LeftButton);
    QCOMPARE(a.Tag, QString());
    QVERIFY(!a.isVisible());
    a.show();
    a.Tag = "Okay";
    QTest::keyClick(a.txtStartEl, Qt::Key_Escape);
    QCOMPARE(a.Tag, QString());
    QVERIFY(!a.isVisible());
  }

  // An elevation typed over the starting mark's is kept when the user passes
  // through the mark box again without changing the mark (it was replaced
  // by the mark's, and the abstract started from the wrong elevation); a
  // changed mark brings its own.
  void abstractTypedElevationSurvivesAPassThroughTheMark() {
    strMarkElev[11] = "100.000";
    strMarkElev[12] = "123.456";
    frmAbstract a;
    a.show();
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.cboStartMk->setFocus();
    QTest::keyClicks(a.cboStartMk->lineEdit(), "0011");
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QVERIFY(a.txtStartEl->hasFocus());
    QCOMPARE(a.txtStartEl->text(), QString("100.000"));
    QTRY_COMPARE(a.txtStartEl->selectedText(), QString("100.000"));
    QTest::keyClicks(a.txtStartEl, "99.500");
    QTest::keyClick(a.txtStartEl, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(a.cboStartMk->hasFocus());
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QVERIFY(a.txtStartEl->hasFocus());
    QCOMPARE(a.txtStartEl->text(), QString("99.500"));

    // A mark retyped the same is no change either; another mark is.
    QTest::keyClick(a.txtStartEl, Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE(a.cboStartMk->lineEdit()->selectedText(), QString("0011"));
    QTest::keyClicks(a.cboStartMk->lineEdit(), "0011");
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QCOMPARE(a.txtStartEl->text(), QString("99.500"));
    QTest::keyClick(a.txtStartEl, Qt::Key_Tab, Qt::ShiftModifier);
    QTRY_COMPARE(a.cboStartMk->lineEdit()->selectedText(), QString("0011"));
    QTest::keyClicks(a.cboStartMk->lineEdit(), "0012");
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QCOMPARE(a.txtStartEl->text(), QString("123.456"));
  }

  // The starting mark's elevation as the mark offered it: a pass through
  // the mark box brings the elevation the project holds now (changed since
  // the mark was chosen) and fills an elevation box left empty, as choosing
  // the mark again does. (Both stayed as they were.)
  void abstractAPassThroughTheMarkFollowsTheProject() {
    strMarkElev[11] = "100.000";
    frmAbstract a;
    a.show();
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.cboStartMk->setFocus();
    QTest::keyClicks(a.cboStartMk->lineEdit(), "0011");
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QCOMPARE(a.txtStartEl->text(), QString("100.000"));
    strMarkElev[11] = "100.250";
    QTest::keyClick(a.txtStartEl, Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(a.cboStartMk->hasFocus());
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QCOMPARE(a.txtStartEl->text(), QString("100.250"));
    a.txtStartEl->clear();
    QTest::keyClick(a.txtStartEl, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QCOMPARE(a.txtStartEl->text(), QString("100.250"));
  }

  // Okay takes the starting elevation the mark offered from the mark as it
  // stands: here its datum was changed from the job's 88 to 29 (and its
  // height with it) after the mark box was left. Okay took the elevation
  // shown when the box was left; now the box follows the mark (none on
  // another datum), the user is told, and the dialog stays. A changed
  // height on the job's datum is shown and taken at the next Okay; an
  // elevation the user typed stays whatever the mark holds.
  void abstractOkayTakesTheStartingMarkAsItStands_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("datum changed") << "datum";
    QTest::newRow("height changed") << "height";
    QTest::newRow("elevation typed") << "typed";
    QTest::newRow("nothing changed") << "none";
  }
  void abstractOkayTakesTheStartingMarkAsItStands() {
    QFETCH(QString, change);
    strJobVDatum = "88";
    strMarkVDatum[12] = "88";
    strMarkElev[12] = "101.000";
    frmAbstract a;
    a.show();
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.cboLevLineNumber->setEditText("1");
    a.cboEndMk->setEditText("0013");
    a.cboStartMk->setFocus();
    QTest::keyClicks(a.cboStartMk->lineEdit(), "0012");
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QCOMPARE(a.txtStartEl->text(), QString("101.000"));
    if (change == "typed") a.txtStartEl->setText("101.500");
    if (change == "datum") strMarkVDatum[12] = "29";
    if (change != "none") strMarkElev[12] = "123.456";
    a.cmdOkay_Click();
    if (change == "typed" || change == "none") {
      QCOMPARE(script_->messages(), std::vector<std::string>{});
      QCOMPARE(a.Tag, QString("Okay"));
      QCOMPARE(a.txtStartEl->text(), QString(change == "typed" ? "101.500" : "101.000"));
      return;
    }
    QCOMPARE(a.Tag, QString());
    QVERIFY(a.isVisible());
    if (change == "datum") {
      QCOMPARE(a.txtStartEl->text(), QString());
      QCOMPARE(script_->messages(),
               std::vector<std::string>{"SSN 0012 published elevation is on datum 29, not the job's 88; not used."});
      return;
    }
    QCOMPARE(a.txtStartEl->text(), QString("123.456"));
    QCOMPARE(script_->messages().size(), size_t(1));
    a.cmdOkay_Click();
    QCOMPARE(a.Tag, QString("Okay"));
  }

  // The job's description file gone (moved away): a starting mark typed
  // says so once; passes through the unchanged mark box say nothing more
  // (OK checks the project). (Every pass said "File ... not found." again.)
  void abstractAPassSaysNoLostProjectAgain() {
    strMarkElev[11] = "100.000";
    const std::string gone = "File /job/proj.des not found.";
    SetMarkSourceFollower([gone] { return gone; });
    frmAbstract a;
    a.show();
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.cboStartMk->setFocus();
    QTest::keyClicks(a.cboStartMk->lineEdit(), "0011");
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QCOMPARE(script_->messages(), std::vector<std::string>{gone});
    for (int pass = 0; pass < 3; ++pass) {
      QTest::keyClick(a.txtStartEl, Qt::Key_Tab, Qt::ShiftModifier);
      QVERIFY(a.cboStartMk->hasFocus());
      QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
      QVERIFY(a.txtStartEl->hasFocus());
    }
    QCOMPARE(script_->messages(), std::vector<std::string>{gone});
    // Found again, a pass brings the mark's elevation.
    SetMarkSourceFollower([] { return std::string(); });
    QTest::keyClick(a.txtStartEl, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Tab);
    QCOMPARE(a.txtStartEl->text(), QString("100.000"));
  }

  // The boxes keep the last run's texts. Entering a box selects its text, so
  // what is typed replaces it, and Ctrl+A selects it again; a mark number
  // longer than a point number is refused with a message, not read as its
  // first four digits ("00012" was mark 1).
  void abstractBoxesSelectOnEntryAndRefuseLongMarkNumbers() {
    strMarkElev[1] = "11.000";
    strMarkElev[12] = "123.456";
    frmAbstract a;
    a.show();
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    a.cboLevLineNumber->setEditText("1");
    a.cboStartMk->setEditText("0001 ALPHA");
    a.txtStartEl->setText("11.000");
    a.cboEndMk->setEditText("0002 BRAVO");

    // A click into the box, as the user entered it.
    a.cboLevLineNumber->setFocus();
    QTest::mouseClick(a.cboStartMk->lineEdit(), Qt::LeftButton);
    QVERIFY(a.cboStartMk->hasFocus());
    QTRY_COMPARE(a.cboStartMk->lineEdit()->selectedText(), QString("0001 ALPHA"));
    QTest::keyClicks(a.cboStartMk->lineEdit(), "0012");
    QCOMPARE(a.cboStartMk->currentText(), QString("0012"));
    QTest::keyClick(a.cboStartMk->lineEdit(), Qt::Key_Return);  // on to the elevation
    QTRY_COMPARE(a.txtStartEl->selectedText(), QString("123.456"));

    a.cboEndMk->setFocus();
    QTRY_COMPARE(a.cboEndMk->lineEdit()->selectedText(), QString("0002 BRAVO"));
    a.cboEndMk->lineEdit()->end(false);
    const int refused = a.refusedKeys;
    QTest::keyClick(a.cboEndMk->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(a.refusedKeys, refused);  // no beep
    QCOMPARE(a.cboEndMk->lineEdit()->selectedText(), QString("0002 BRAVO"));
    QTest::keyClicks(a.cboEndMk->lineEdit(), "00012");
    QCOMPARE(a.cboEndMk->currentText(), QString("00012"));

    // Five digits name no point: refused, the dialog stays open.
    script_->asked.clear();
    QTest::mouseClick(a.cmdOkay, Qt::LeftButton);
    QCOMPARE(script_->messages(),
             std::vector<std::string>{
                 "Ending bench mark number \"00012\" has more than four digits: a point number is 0 to 9999."});
    QVERIFY(a.isVisible());
    QCOMPARE(a.Tag, QString());
    a.cboStartMk->setEditText("00012");
    a.cboStartMk_LostFocus();
    QCOMPARE(a.txtStartEl->text(), QString());  // not mark 1's elevation
    a.txtStartEl->setText("1.0");
    a.cboEndMk->setEditText("0012");
    script_->asked.clear();
    QTest::mouseClick(a.cmdOkay, Qt::LeftButton);
    QCOMPARE(script_->messages(),
             std::vector<std::string>{
                 "Starting bench mark number \"00012\" has more than four digits: a point number is 0 to 9999."});
    QCOMPARE(a.Tag, QString());
    a.cboStartMk->setEditText("0012 DELTA");
    QTest::mouseClick(a.cmdOkay, Qt::LeftButton);
    QCOMPARE(a.Tag, QString("Okay"));
  }

  // A mark picked from either list shows from its start: an entry holds the
  // designation as stored, blanks to its full width, and "0901 BM G
  // BUDAPEST" once showed as "1 BM G BUDAPEST", scrolled to the end.
  void abstractPickedMarkShowsFromItsStart() {
    frmAbstract a;
    const QString budapest = "0901 BM G BUDAPEST" + QString(32, ' ');
    for (QComboBox* list : {a.cboStartMk, a.cboEndMk}) list->addItems({"0900 BM F VIENNA" + QString(34, ' '), budapest});
    a.show();
    a.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&a));
    for (QComboBox* list : {a.cboStartMk, a.cboEndMk}) {
      // The list opened by a click, the entry picked with the keys.
      QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() - 8, list->height() / 2));
      QTRY_VERIFY(list->view()->isVisible());
      QTest::keyClick(list->view(), Qt::Key_End);
      QTest::keyClick(list->view(), Qt::Key_Return);
      QTRY_VERIFY(!list->view()->isVisible());
      QCOMPARE(list->currentText(), budapest);
      QTRY_COMPARE(list->lineEdit()->cursorPosition(), 0);
      QTest::qWait(20);  // nothing scrolls it back to the end afterwards
      QCOMPARE(list->lineEdit()->cursorPosition(), 0);
      // The start of the text is in sight: the caret stands at the box's left.
      const int caretLeft = list->lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
      QVERIFY2(caretLeft < 10, qPrintable(QString::number(caretLeft)));
    }
  }

  // With PV_SCREENSHOT_DIR set (on a real display) both windows are shown
  // filled and the screen saved as frmLineInfo.png and frmAbstract.png.
  void screenshots() {
    const QByteArray dir = qgetenv("PV_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("PV_SCREENSHOT_DIR not set");
    auto grab = [&](QWidget* w, const char* name) {
      w->show();
      QVERIFY(QTest::qWaitForWindowExposed(w));
      QTest::qWait(800);
      QVERIFY(w->screen()->grabWindow(0).save(QString(dir) + "/" + name + ".png"));
      w->hide();
    };
    frmLineInfo f;
    LineInfoBoxes b;
    LoadLineInfoSettings(b, false);
    b.txtAccession = "12345";
    b.txtPart = "1";
    b.txtOrder = "1";
    b.txtClass = "2";
    b.txtStartYear = "2015";
    b.txtStartMonth = "06";
    b.txtStartDay = "12";
    b.txtEndYear = "2015";
    b.txtEndMonth = "07";
    b.txtEndDay = "03";
    b.txtState = "VA";
    b.txtChief = "ABC";
    b.txtLineTitle[0] = "MAIN LINE FROM EXAMPLE TO SAMPLE";
    b.txtComment[0] = "COLLIMATION CORRECTION NOT APPLIED IN INSTRUMENT";
    f.SetBoxes(b);
    grab(&f, "frmLineInfo");
    frmAbstract a;
    TvlObsReadResult read;
    read.partNumbers = {1, 2};
    a.ApplyObsRead(read);
    a.cboStartMk->addItems({"0012 K 123", "0013 L 124"});
    a.cboEndMk->addItems({"0012 K 123", "0013 L 124"});
    a.cboStartMk->setEditText("0012 K 123");
    a.txtStartEl->setText("-1.234");
    a.cboEndMk->setEditText("0013 L 124");
    grab(&a, "frmAbstract");
  }
};

PV_QTEST_MAIN(LevelWindowsTest)
#include "levelwindows_qtest.moc"
