// The description window's boxes on the offscreen screen: typing filters
// and their messages through the prompts seam, the child boxes' guards and
// lists as the focus moves, picked items, double-clicks and pasted text.
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "description/descboxes.h"
#include "description/ui/frmDescription.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmPosition.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "descwindowfixture.h"

class DescriptionBoxes : public QObject, pvtest::DescFormAlone {
  Q_OBJECT
  std::function<std::string()> today;

  // Shows the window and puts the focus into `box`.
  void FocusInto(QWidget* box) {
    if (!f->isVisible()) {
      // A mark is shown (SSN 12), so the SSN box lets the focus go.
      f->Model().SetText("cboSSN", "0012");
      f->Model().intLoadedSSN = 12;
      f->ShowModel();
      f->show();
      QVERIFY(QTest::qWaitForWindowActive(f));
    }
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
  }
  // Tab out of the box that has the focus.
  void TabOut() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
  }
  // The messages asked so far, forgotten.
  std::vector<std::string> TakeMessages() {
    std::vector<std::string> texts;
    for (const auto& a : prompts->asked) texts.push_back(a.text + " | " + a.title);
    prompts->asked.clear();
    return texts;
  }

 private slots:
  void init() {
    StartOnSupportFolder();
    pvtest::WriteBytes(folders.support / "Contrib.dat", "FQZV   QZV\r\nFGPS   GPS\r\nCQZSTA QZ ROADS\r\n");
    pvtest::WriteBytes(folders.support / "Country.dat",
                       "RA*;US UNITED STATES\r\nRB*;GU GUAM\r\nRB*;MD MARYLAND\r\n"
                       "RC*;001;ALLEGANY\r\nRC*;033;PRINCE GEORGES\r\nRA*;AD ANDORRA\r\n");
    strDefCountry = "US";
    strDefCOP = "ABC";
    ClearDescRecord();
    today = DescToday;
    DescToday = [] { return std::string("20260704"); };
    OpenForm();
  }
  void cleanup() {
    DescToday = today;
    CloseForm();
  }

  void designationFilterSaysWhyAKeyIsRefused() {
    FocusInto(f->txtDesignation);
    QTest::keyClicks(f->txtDesignation, ".ab  c.d-");
    QCOMPARE(f->txtDesignation->text(), QString("AB CD"));
    const std::vector<std::string> expected = {
        "A digit must precede a decimal! | Parvane", "Double blanks not allowed! | Parvane",
        "A digit must precede a decimal! | Parvane", "Not allowed except as first character! | Parvane"};
    QCOMPARE(TakeMessages(), expected);
    // 50 characters: a typed character is refused with the length message;
    // Backspace still shortens the text.
    f->txtDesignation->setText(QString(50, 'A'));
    QTest::keyClick(f->txtDesignation, Qt::Key_B);
    QCOMPARE(f->txtDesignation->text().size(), 50);
    QCOMPARE(TakeMessages(), std::vector<std::string>{"Maximum 50 characters allowed! | Parvane"});
    QTest::keyClick(f->txtDesignation, Qt::Key_Backspace);
    QCOMPARE(f->txtDesignation->text().size(), 49);
    QVERIFY(TakeMessages().empty());
  }

  void boxFiltersBeepAndDropOtherKeys() {
    FocusInto(f->cboMonAgcyGrp);
    QTest::keyClicks(f->cboMonAgcyGrp->lineEdit(), "n1f");
    QCOMPARE(f->cboMonAgcyGrp->currentText(), QString("F"));
    FocusInto(f->txtDateSet);
    QTest::keyClicks(f->txtDateSet, "2001 a/0605");
    QCOMPARE(f->txtDateSet->text(), QString("20010605"));
    FocusInto(f->txtRecCOP);
    QTest::keyClicks(f->txtRecCOP, "a 1b");
    QCOMPARE(f->txtRecCOP->text(), QString("A B"));
    FocusInto(f->txtSetCOP);
    QTest::keyClicks(f->txtSetCOP, "a 1b");
    QCOMPARE(f->txtSetCOP->text(), QString("AB"));
  }

  void childBoxesWaitForTheirParentsLists() {
    CurDesc.Country = "US";
    CurDesc.State = "MD";
    CurDesc.County = "ALLEGANY";
    CurDesc.SetAgency = "QZV";
    f->LoadForm();
    QCOMPARE(f->cboMonAgcyGrp->currentText(), QString("F"));
    // The state list follows the country the box holds: the state box is
    // entered with its list. Other lists are built by leaving the parent: the
    // focus goes back.
    FocusInto(f->txtDesignation);
    f->cboState->setFocus();
    QTest::qWait(20);
    QVERIFY(f->cboState->hasFocus());
    QCOMPARE(f->cboState->count(), 2);
    QCOMPARE(f->cboState->currentText(), QString("MD"));
    f->cboMonAgcy->setFocus();
    QTRY_VERIFY(f->cboMonAgcyGrp->hasFocus());
    // Leaving the group builds the agency list; the agency box keeps its code.
    TabOut();
    QTRY_VERIFY(f->cboMonAgcy->hasFocus());
    QCOMPARE(f->cboMonAgcy->count(), 9);
    QCOMPARE(f->cboMonAgcy->itemText(1), QString("GPS   GPS"));
    QCOMPARE(f->cboMonAgcy->currentText(), QString("QZV"));
    // Country, then state: both lists, the county list sorted.
    f->cboCountry->setFocus();
    QTRY_VERIFY(f->cboCountry->hasFocus());
    TabOut();
    QTRY_VERIFY(f->cboState->hasFocus());
    QCOMPARE(f->cboState->count(), 2);
    QCOMPARE(f->cboState->currentText(), QString("MD"));
    TabOut();
    QTRY_VERIFY(f->cboCounty->hasFocus());
    QCOMPARE(f->cboCounty->count(), 2);
    QCOMPARE(f->cboCounty->currentText(), QString("ALLEGANY"));
    // A state without counties hides the county box and its label.
    f->cboState->setFocus();
    QTRY_VERIFY(f->cboState->hasFocus());
    f->cboState->setEditText("GU");
    TabOut();
    QTRY_VERIFY(!f->cboCounty->isVisible());
    QVERIFY(!f->findChild<QLabel*>("lblCounty")->isVisible());
    QCOMPARE(f->Model().Text("cboCounty"), std::string());
    // Clearing shows them again.
    f->Clearform();
    QVERIFY(f->cboCounty->isVisible());
  }

  void pickedItemsLeaveTheirCodes() {
    FocusInto(f->cboCountry);
    TabOut();
    QTRY_VERIFY(f->cboState->hasFocus());
    const int md = f->cboState->findText("MD MARYLAND");
    QVERIFY(md >= 0);
    f->cboState->setCurrentIndex(md);
    emit f->cboState->activated(md);
    QCOMPARE(f->cboState->currentText(), QString("MD"));
    QCOMPARE(f->Model().Text("cboState"), std::string("MD"));
    // Typing never completes a code into a list line.
    f->cboState->setEditText("");
    QTest::keyClicks(f->cboState->lineEdit(), "M");
    QCOMPARE(f->cboState->currentText(), QString("M"));
  }

  void settingCodeAndConditionAsTheUserLeavesThem() {
    CurDesc.DRCode = "R";
    CurDesc.RecCode = "T";
    CurDesc.Designation = "SMITH";
    f->LoadForm();
    f->SetDescMode();
    FocusInto(f->cboSurfSet);
    QTest::keyClicks(f->cboSurfSet->lineEdit(), "7");
    TabOut();
    QCOMPARE(f->cboSurfSet->currentText(), QString("07"));
    QCOMPARE(f->cboStabOver->currentText(), QString("C"));
    QVERIFY(!f->fraRodPipe->isVisible());
    QCOMPARE(f->Model().intRodPipe, std::int16_t(0));
    // The FPR height's hint follows the type.
    f->Model().SetText("cboSurfType", "F");
    f->ShowModel();
    FocusInto(f->txtFPRHt);
    QCOMPARE(f->txtFPRHt->toolTip(), QString(" Enter FPR Ht to top of rod! "));
    // Condition N put in while the box has the focus turns the total
    // re-description into a non-recovery (a stored N passed through does
    // not: the pass-through walk's edge records).
    FocusInto(f->cboCondition);
    f->Model().SetText("cboCondition", "N");
    f->ShowModel();
    TabOut();
    QCOMPARE(f->cboRecCode->currentText(), QString("N"));
    QVERIFY(f->windowTitle().startsWith("Non-recovery Desc of A Mark in ROVOZI"));
  }

  void aMissingTableIsReportedWhenTheBoxIsLeft() {
    std::filesystem::remove(folders.support / "Monument.dat");
    FocusInto(f->cboSurfCat);
    QTest::keyClicks(f->cboSurfCat->lineEdit(), "D");
    TabOut();
    QCOMPARE(TakeMessages(),
             std::vector<std::string>{"File not found\r\nMonument.dat file not found! | Error 53"});
  }

  void doubleClicksFillInDatesChiefsOfPartyAndTheQuad() {
    FocusInto(f->txtDateRec);
    QTest::mouseDClick(f->txtDateRec, Qt::LeftButton);
    QCOMPARE(f->txtDateRec->text(), QString("20260704"));
    f->txtSetCOP->setText("XYZ");
    QTest::mouseDClick(f->txtSetCOP, Qt::LeftButton);
    QCOMPARE(f->txtSetCOP->text(), QString());
    QTest::mouseDClick(f->txtRecCOP, Qt::LeftButton);
    QCOMPARE(f->txtRecCOP->text(), QString("ABC"));
    SaveSetting("Parvane", "Settings", "Quad", "CAMP SPRINGS");
    QTest::mouseDClick(f->txtQuad, Qt::LeftButton);
    QCOMPARE(f->txtQuad->text(), QString("CAMP SPRINGS"));
    QCOMPARE(f->Model().Text("txtQuad"), std::string("CAMP SPRINGS"));
  }

  void pidDoubleClickAsksForThePositionThenTheNeighbours() {
    f->show();
    QTest::mouseDClick(f->txtPid, Qt::LeftButton);
    QCOMPARE(TakeMessages(), std::vector<std::string>{"Lat/Lon required! | Parvane"});
    f->Position()->txtLatitude->setText("384512.12345");
    f->Position()->txtLongitude->setText("0771234.12345");
    int asked = 0;
    f->GetNeighbors = [&asked] { ++asked; };
    QTest::mouseDClick(f->txtPid, Qt::LeftButton);
    QCOMPARE(asked, 1);
    f->txtPid->setText("AB1234");
    QTest::mouseDClick(f->txtPid, Qt::LeftButton);
    QCOMPARE(asked, 1);
  }

  // A paste (Ctrl+V at the end of the box) loses what the box's key
  // filters refuse; the text the box was loaded with keeps every character,
  // and leaving the box changes neither.
  void aPasteLosesWhatTheFiltersRefuseTheLoadedTextNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("designation") << "txtDesignation" << "O'HARE" << " rm, 1#" << "O'HARE RM 1";
    QTest::newRow("alias") << "txtAlias" << "SMITH, JOHN" << ", jr;" << "SMITH, JOHN JR";
    QTest::newRow("stamping") << "txtStamp" << "NO #2" << " #3\r\n" << "NO #2 3";
    QTest::newRow("pid") << "txtPid" << "AB 1" << "2 3.4" << "AB 123";  // six characters at most
    QTest::newRow("old pid") << "txtOldPID" << "CD+" << "e f+5" << "CD+EF5";
    QTest::newRow("date set") << "txtDateSet" << "19-" << "99-06" << "19-9906";
    QTest::newRow("date recovered") << "txtDateRec" << "20 " << "01 07" << "20 0107";
    QTest::newRow("recovery chief") << "txtRecCOP" << "A." << ",b" << "A.B";
    QTest::newRow("setting chief") << "txtSetCOP" << "A " << "1b" << "A B";
    QTest::newRow("quad") << "txtQuad" << "Q." << "a.b-1" << "Q.AB1";
    QTest::newRow("depth") << "txtDepth" << "X" << "1.5 m" << "X1.5";
    QTest::newRow("sleeve") << "txtSleve" << "Y" << "2.0 ft" << "Y2.0";
  }
  void aPasteLosesWhatTheFiltersRefuseTheLoadedTextNothing() {
    QFETCH(QString, box);
    QFETCH(QString, loaded);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    auto* edit = f->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    f->Model().SetText(box.toStdString(), loaded.toStdString());
    f->ShowModel();
    FocusInto(edit);
    QVERIFY(edit->isVisible());
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_End);
    int beeps = 0;
    f->beep = [&beeps] { ++beeps; };
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), kept);
    QCOMPARE(beeps, 1);  // said as the text window says it
    TabOut();
    QCOMPARE(edit->text(), kept);
    QCOMPARE(QString::fromStdString(f->Model().Text(box.toStdString())), kept);
  }
};

PV_QTEST_MAIN(DescriptionBoxes)
#include "descboxes_qtest.moc"
