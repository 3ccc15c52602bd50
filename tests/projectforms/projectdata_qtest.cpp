// The project data windows offscreen, driven through their controls and the
// scripted prompts: header written as record 1 and read back, date test,
// limits, plotting shift, agency cascade, key filters, and the unload by Esc.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "support/otherprogram.h"
#include "support/otherwriter.h"
#include "support/passthrough.h"
#include "support/typing.h"
#include "../support/testenv.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/dlgLatLonShift.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "store/ui/fieldbinding.h"

namespace fs = std::filesystem;

namespace {

std::string Record(const std::string& path, int recNo) {
  std::string bytes = pvtest::ReadBytes(path);
  if (bytes.size() < static_cast<std::size_t>(recNo) * kDescRecordLength) return {};
  return bytes.substr((recNo - 1) * kDescRecordLength, kDescRecordLength);
}

DescRecord HeaderOf(const std::string& path) {
  DescRecord h;
  SetRecordBytes(h, Record(path, 1));
  return h;
}

void DropForms() {
  if (IsDataSetFormLoaded()) delete DataSetForm();
  if (IsHorzDataSetFormLoaded()) delete HorzDataSetForm();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string TrimBlanksOf(const std::string& s) {
  std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void LeaveBox(QWidget* w) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(w, &out);
}

}  // namespace

class ProjectDataWindows : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> prompts;
  fs::path dir;

  void FillDataSet(frmDataSet* f) {
    f->cboAccType->setEditText("GPS");
    f->txtAccession->setText("1234");
    f->txtLine->setText("0007");
    f->txtJobCode->setText("JC");
    f->cboAgcyGrp->setEditText("F");
    f->cboAgency->setEditText("QZV");
    f->txtAgcyName->setText("QZV NAME");
    f->txtProjTitle->setPlainText("FIRST LINE\nSECOND LINE");
    f->txtComment->setPlainText("CALL ME");
    f->cboState->setEditText("VA");
    f->txtCOPInit->setText("ABC");
    f->txtCOPName->setText("DOE, J, Q");
    f->cboMaxHemi1->setEditText("N");
    f->txtMaxLat->setText("385313");
    f->cboMaxHemi2->setEditText("W");
    f->txtMaxLon->setText("0770216");
    f->cboMinHemi1->setEditText("N");
    f->txtMinLat->setText("385200");
    f->cboMinHemi2->setEditText("W");
    f->txtMinLon->setText("0770100");
    f->txtMaxEl->setText("123.456");
    f->txtShiftLat->setText("");
    f->txtShiftLon->setText("1.5");
    f->cboVDatum->setEditText("88");
    f->cboHOrder->setEditText("B");
    f->cboHClass->setEditText("A");
    f->cboVOrder->setEditText("2");
    f->cboVClass->setEditText("1");
    f->txtPhotoDir->setText("/photos/job7/");
  }
  void FillHorz(frmHorzDataSet* h) {
    h->cboHDatum->setEditText("83");
    h->cboEllipsoid->setEditText("CLARK 1866");
    h->txtDtStart->setText("20240115");
    h->txtDtComp->setText("20240620");
  }

  // Both windows filled and their Okay pressed, no title remembered since:
  // the project header as it then stands on disk. The caller checks the
  // Okay took (the returned window's Tag).
  std::pair<frmDataSet*, frmHorzDataSet*> HeaderWrittenFromFilledWindows() {
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    h->cmdOkay_Click();
    strProjTitle.clear();
    return {f, h};
  }

 private slots:
  void init() {
    pvtest::IsolateHome();
    ResetProgramState();
    strProgramTitle = "Parvane";
    strSupportPath = pvtest::SupportDir().string() + "/";
    strProjTitle.clear();
    strDefState = "VA";
    strDefGroup = "F";
    strDefAgency = "QZV";
    strDefHemi1 = "N";
    strDefHemi2 = "W";
    strDefCOP = "ABC";
    prompts = std::make_shared<ScriptedPrompts>();
    InstallPrompts(prompts);
    dir = pvtest::MakeTempDir("proj");
    strDesFileName = (dir / "proj.des").string();
    DropForms();
  }
  void cleanup() { DropForms(); }

  // The other program in a process of its own holds the project's lock while
  // the windows' Okay reads the header, then changes the agency and lets go:
  // the box left as it was filled takes the other's agency, the title typed
  // is written beside it (or the write is refused naming the project).
  void headerOkayKeepsTheOtherProgramsChange() {
    QVERIFY(WriteProjectHeader({}, {}).empty());
    pvtest::AgeFile(strDesFileName);
    SetWriteLockWaits(std::chrono::milliseconds(5000), std::chrono::milliseconds(2000));
    frmDataSet* f = DataSetForm();
    f->SetUpForm(QStringLiteral("des"));
    QVERIFY(f->BoxesAsRead());
    f->txtProjTitle->setPlainText("TYPED IN THE WINDOW");
    f->cmdOkay_Click();
    const std::string des = strDesFileName;
    pvtest::OtherWriter other(des, [des] {
      return pvtest::AsTheOtherProgram(des, [] { return pvtest::ChangeAgency("OTHERA"); });
    });
    QVERIFY(other.started());
    HorzDataSetForm()->cmdOkay_Click();
    QCOMPARE(other.Finish(), std::string());
    SetWriteLockWaits({}, {});
    const DescRecord header = HeaderOf(des);
    QCOMPARE(HeaderText(header, kHdrAgency), std::string("OTHERA"));
    if (prompts->messages().empty())
      QCOMPARE(TrimBlanksOf(HeaderText(header, kHdrTitle)), std::string("TYPED IN THE WINDOW"));
    else
      QVERIFY(prompts->messages().back().find(des) != std::string::npos);
  }

  void controlsCarryTheirNames() {
    frmDataSet* f = DataSetForm();
    QCOMPARE(f->windowTitle(), QString("Data Set Information"));
    for (const char* name :
         {"txtJobCode", "cboState", "cboAgcyGrp", "cboAgency", "txtAgcyName", "cboAccType",
          "txtAccession", "txtLine", "cboVDatum", "txtCOPName", "txtCOPInit", "txtProjTitle",
          "txtComment", "txtPhotoDir", "cmdPhotoDir", "cboHOrder", "cboHClass", "cboVOrder",
          "cboVClass", "cboMinHemi1", "txtMinLat", "cboMaxHemi1", "txtMaxLat", "cboMinHemi2",
          "txtMinLon", "cboMaxHemi2", "txtMaxLon", "txtMaxEl", "cmdCompute", "txtShiftLat",
          "txtShiftLon", "cmdCompShift", "cmdOkay"})
      QVERIFY2(f->findChild<QWidget*>(name), name);
    f->show();
    QCOMPARE(f->windowTitle(), QString("Data Set Information - ") + QString::fromStdString(strDesFileName));

    frmHorzDataSet* h = HorzDataSetForm();
    QCOMPARE(h->windowTitle(), QString("Additional Project Data"));
    for (const char* name : {"cboHDatum", "cboEllipsoid", "lblSM", "lblFlat", "lblSMn",
                             "txtDtStart", "txtDtComp", "cmdOkay", "cmdCancel"})
      QVERIFY2(h->findChild<QWidget*>(name), name);
    QCOMPARE(h->cmdOkay->text(), QString("O&kay"));

    dlgLatLonShift d;
    QCOMPARE(d.windowTitle(), QString("PLOTTING SHIFT"));
    for (const char* name : {"txtLat", "txtLon", "txtPhotoLat", "txtPhotoLon", "txtShiftLat",
                             "txtShiftLon", "OKButton", "CancelButton"})
      QVERIFY2(d.findChild<QWidget*>(name), name);
  }

  void loadFillsListsAndDefaults() {
    frmDataSet* f = DataSetForm();
    QVERIFY(f->cboState->count() > 50);
    QVERIFY(f->cboState->findText("AK") >= 0);
    QCOMPARE(f->cboState->currentText(), QString("VA"));
    QCOMPARE(f->cboAccType->count(), 10);
    QCOMPARE(f->cboAccType->currentText(), QString());
    QCOMPARE(f->cboVDatum->currentText(), QString("88"));
    QVERIFY(f->cboVDatum->findText("29") >= 0);
    QCOMPARE(f->cboAgcyGrp->currentText(), QString("F"));
    QCOMPARE(f->cboAgency->currentText(), QString("QZV"));
    QCOMPARE(f->cboAgency->count(), 0);
    QCOMPARE(f->cboMaxHemi2->currentText(), QString("W"));
    QCOMPARE(f->txtCOPInit->text(), QString("ABC"));
    QCOMPARE(f->cboVClass->count(), 4);
    QVERIFY(prompts->asked.empty());

    frmHorzDataSet* h = HorzDataSetForm();
    QCOMPARE(h->cboHDatum->itemText(0), QString("83 NORTH AMERICAN DATUM OF 1983"));
    QCOMPARE(h->cboEllipsoid->itemText(1), QString("CLARK 1866      "));
    QCOMPARE(h->cboEllipsoid->currentText(), QString());
    QCOMPARE(h->lblSM->text(), QString("6378137000"));
    QCOMPARE(h->lblFlat->text(), QString("2982572221"));
    QCOMPARE(h->lblSMn->text(), QString());
  }

  void okWritesTheHeaderAndItReadsBack() {
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    f->cmdOkay_Click();
    QCOMPARE(f->Tag, QString("Okay"));
    QCOMPARE(strProjTitle, std::string("FIRST LINE\r\nSECOND LINE"));
    QCOMPARE(strProjVOrder, std::string("2"));
    QCOMPARE(strDefVDatum, std::string("88"));
    QVERIFY(!fs::exists(strDesFileName));  // nothing is written by this OK

    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    h->show();
    QTest::mouseClick(h->cmdOkay, Qt::LeftButton);
    QCOMPARE(h->Tag, QString("Okay"));
    QVERIFY(!h->isVisible());
    QVERIFY(prompts->asked.empty());

    DescRecord rec = HeaderOf(strDesFileName);
    QCOMPARE(rec.SSN.str(), std::string("0000"));
    // The title typed on two lines is stored as one line.
    QCOMPARE(HeaderText(rec, kHdrTitle).substr(0, 23), std::string("FIRST LINE SECOND LINE "));
    QCOMPARE(HeaderText(rec, {1236, 10}), std::string("      1.50"));
    QCOMPARE(HeaderText(rec, kHdrDText).substr(34, 24),
             std::string("GPS1234    0007JCFQZV   "));
    QCOMPARE(rec.HDatum.str(), std::string("83"));
    QCOMPARE(rec.EDatum.str(), std::string("66"));
    QCOMPARE(rec.DateSet.str(), std::string("20240115"));
    QCOMPARE(GetSetting("Parvane", "Settings", "HDatum"), std::string("83"));
    QCOMPARE(GetSetting("Parvane", "Settings", "Ellipsoid"), std::string("CLARK 1866"));
    QCOMPARE(GetSetting("Parvane", "Settings", "RcvrAgcySymbol"), std::string("QZV"));

    // Read back through the project store into fresh windows.
    DropForms();
    strProjTitle.clear();
    f = DataSetForm();
    f->SetUpForm("des");
    h = HorzDataSetForm();
    QCOMPARE(f->cboAccType->currentText(), QString("GPS"));
    QCOMPARE(f->txtAccession->text(), QString("1234"));
    QCOMPARE(f->txtLine->text(), QString("0007"));
    QCOMPARE(f->txtJobCode->text(), QString("JC"));
    QCOMPARE(f->cboAgcyGrp->currentText(), QString("F"));
    QCOMPARE(f->cboAgency->currentText(), QString("QZV"));
    QCOMPARE(f->txtAgcyName->text(), QString("QZV NAME"));
    QCOMPARE(f->txtProjTitle->toPlainText(), QString("FIRST LINE SECOND LINE"));
    QCOMPARE(f->txtComment->toPlainText(), QString("CALL ME"));
    QCOMPARE(f->cboState->currentText(), QString("VA"));
    QCOMPARE(f->txtCOPInit->text(), QString("ABC"));
    QCOMPARE(f->txtCOPName->text(), QString("DOE, J, Q"));
    QCOMPARE(f->cboMaxHemi1->currentText() + f->txtMaxLat->text(), QString("N385313"));
    QCOMPARE(f->cboMaxHemi2->currentText() + f->txtMaxLon->text(), QString("W0770216"));
    QCOMPARE(f->cboMinHemi1->currentText() + f->txtMinLat->text(), QString("N385200"));
    QCOMPARE(f->cboMinHemi2->currentText() + f->txtMinLon->text(), QString("W0770100"));
    QCOMPARE(f->txtMaxEl->text(), QString("123.456"));
    QCOMPARE(f->txtShiftLat->text(), QString("     "));
    QCOMPARE(f->txtShiftLon->text(), QString(" 1.50"));
    QCOMPARE(f->cboVDatum->currentText(), QString("88"));
    QCOMPARE(f->cboHOrder->currentText() + f->cboHClass->currentText() +
                 f->cboVOrder->currentText() + f->cboVClass->currentText(),
             QString("BA21"));
    QCOMPARE(f->txtPhotoDir->text(), QString("/photos/job7/"));
    QCOMPARE(h->cboHDatum->currentText(), QString("83"));
    QCOMPARE(h->cboEllipsoid->currentText(), QString("CLARK 1866"));
    QCOMPARE(h->txtDtStart->text(), QString("20240115"));
    QCOMPARE(h->txtDtComp->text(), QString("20240620"));
    QCOMPARE(strShiftLon, std::string(" 1.50"));
    QCOMPARE(strPhotoDir, std::string("/photos/job7/"));

    // OK again with the read-back boxes writes the same record.
    const std::string before = Record(strDesFileName, 1);
    h->cmdOkay_Click();
    QCOMPARE(Record(strDesFileName, 1).substr(0, 12769), before.substr(0, 12769));
  }

  void dateTest_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("comp");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("startBad");
    QTest::addColumn<bool>("compBad");
    QTest::newRow("both empty") << "" << "" << "" << false << false;
    QTest::newRow("year 1850") << "1850" << "18500102" << "" << false << false;
    QTest::newRow("1 Jan 1850") << "18500101" << "" << "Invalid starting date!" << true << false;
    QTest::newRow("month of 1849") << "20200101" << "184912"
                                   << "\r\nInvalid completion date!" << false << true;
    QTest::newRow("both wrong") << "1849" << "20201301"
                                << "Invalid starting date!\r\nInvalid completion date!" << true
                                << true;
    QTest::newRow("seven digits") << "2020031" << "" << "" << false << false;
  }
  void dateTest() {
    QFETCH(QString, start);
    QFETCH(QString, comp);
    QFETCH(QString, message);
    QFETCH(bool, startBad);
    QFETCH(bool, compBad);
    DataSetForm();
    frmHorzDataSet* h = HorzDataSetForm();
    h->txtDtStart->setText(start);
    h->txtDtComp->setText(comp);
    h->cmdOkay_Click();
    if (message.isEmpty()) {
      QVERIFY(prompts->messages().empty());
      QCOMPARE(h->Tag, QString("Okay"));
      QVERIFY(fs::exists(strDesFileName));
      return;
    }
    QCOMPARE(prompts->messages(), std::vector<std::string>{message.toStdString()});
    QCOMPARE(h->txtDtStart->palette().color(QPalette::Base) == frmHorzDataSet::kBadDateColour,
             startBad);
    QCOMPARE(h->txtDtComp->palette().color(QPalette::Base) == frmHorzDataSet::kBadDateColour,
             compBad);
    QVERIFY(!fs::exists(strDesFileName));  // nothing is written
    QCOMPARE(h->Tag, QString());
    // Cancel takes the colours away and writes nothing.
    h->cmdCancel_Click();
    QVERIFY(h->txtDtStart->palette().color(QPalette::Base) != frmHorzDataSet::kBadDateColour);
    QVERIFY(!fs::exists(strDesFileName));
  }

  void setUpFormOnBlankAndBrokenHeaders() {
    // A project file without any record reads as a blank header.
    pvtest::WriteBytes(strDesFileName, "");
    frmDataSet* f = DataSetForm();
    f->txtMaxEl->setText("999");
    f->SetUpForm("des");
    frmHorzDataSet* h = HorzDataSetForm();
    QCOMPARE(f->txtProjTitle->toPlainText(), QString());
    QCOMPARE(f->cboAgcyGrp->currentText(), QString());
    QCOMPARE(f->txtMaxEl->text(), QString());
    QCOMPARE(f->cboState->currentText(), QString("VA"));  // the default state
    QCOMPARE(h->txtDtStart->text(), QString("19000101"));
    QCOMPARE(h->txtDtComp->text(), QString("20200101"));
    QCOMPARE(h->cboEllipsoid->currentText(), QString("GRS-80"));

    // A header of NULs, or of blanks, loads without a crash and shows blanks.
    for (char fill : {'\0', ' '}) {
      pvtest::WriteBytes(strDesFileName, std::string(kDescRecordLength, fill));
      f->txtProjTitle->setPlainText("OLD");
      f->SetUpForm("des");
      QCOMPARE(f->txtProjTitle->toPlainText(), QString());
      QCOMPARE(f->txtShiftLat->text(), QString("     "));
      QCOMPARE(h->txtDtStart->text(), QString("19000101"));
    }

    // No project file: the identification boxes are emptied, the rest stays.
    strDesFileName = (dir / "none.des").string();
    f->txtAccession->setText("55");
    f->txtMaxEl->setText("12.5");
    f->SetUpForm("des");
    QCOMPARE(f->txtAccession->text(), QString());
    QCOMPARE(f->cboState->currentText(), QString());
    QCOMPARE(f->txtMaxEl->text(), QString("12.5"));
    QVERIFY(prompts->asked.empty());
  }

  void computeLimits() {
    QVERIFY(WriteProjectHeader({}, {}).empty());
    frmDataSet* f = DataSetForm();
    f->cmdCompute_Click();
    QCOMPARE(f->txtMinLat->text(), QString("900000"));
    QCOMPARE(f->txtMaxLat->text(), QString("00001"));
    QCOMPARE(f->txtMinLon->text(), QString("0000000"));
    QCOMPARE(f->txtMaxLon->text(), QString("0000001"));
    QCOMPARE(f->cboMinHemi1->currentText() + f->cboMaxHemi1->currentText() +
                 f->cboMinHemi2->currentText() + f->cboMaxHemi2->currentText(),
             QString("NNWW"));
    QCOMPARE(f->txtMaxEl->text(), QString("0.000"));

    // One mark at 38°53'12.4" N, 77°02'15.3" W, added as every writer adds
    // one (under the project's lock, read first).
    QCOMPARE(pvtest::AsTheOtherProgram(strDesFileName, [] {
               return pvtest::AppendMark(1, "", [](DescRecord& r) {
                 r.LatHemi = "N";
                 r.Latitude = "385312.40000";
                 r.LonHemi = "W";
                 r.Longitude = "0770215.30000";
                 r.OrthoHeight = "12.5";
               });
             }),
             std::string());
    f->cmdCompute_Click();
    QCOMPARE(f->txtMaxLat->text(), QString("385313"));
    QCOMPARE(f->txtMinLat->text(), QString("385312"));
    QCOMPARE(f->txtMaxLon->text(), QString("0770216"));
    QCOMPARE(f->txtMinLon->text(), QString("0770215"));
    QCOMPARE(f->txtMaxEl->text(), QString("12.500"));

    strDesFileName = (dir / "none.des").string();
    f->cmdCompute_Click();
    QCOMPARE(prompts->asked.size(), std::size_t(1));
    QCOMPARE(prompts->asked[0].title, std::string("Compute Project Limits"));
  }

  void limitAndLineBoxesWhenLeft() {
    frmDataSet* f = DataSetForm();
    f->txtMaxLon->setText("773015");
    LeaveBox(f->txtMaxLon);
    QCOMPARE(f->txtMaxLon->text(), QString("0773015"));
    f->txtMinLon->setText("773015.5");
    f->LimitLostFocus(f->txtMinLon);
    QCOMPARE(f->txtMinLon->text(), QString("0773015.5"));
    QVERIFY(prompts->asked.empty());
    f->txtMaxLat->setText("386012");  // 60 minutes
    f->LimitLostFocus(f->txtMaxLat);
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid maximum latitude!"});
    QCOMPARE(f->txtMaxLat->text(), QString("386012"));  // the text stays
    f->txtLine->setText("7");
    LeaveBox(f->txtLine);
    QCOMPARE(f->txtLine->text(), QString("0007"));
  }

  void plottingShiftDialog() {
    dlgLatLonShift d;
    d.txtLat->setText("385312.00");
    d.txtPhotoLat->setText("385315.00");
    d.txtPhotoLat_LostFocus();
    QCOMPARE(d.txtShiftLat->text(), QString("3.00"));
    d.txtPhotoLat->setText("385315.01");
    d.txtPhotoLat_LostFocus();
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid shift!\r\nCheck entry."});
    QCOMPARE(d.txtShiftLat->text(), QString("3.00"));  // keeps its text
    // Only one box of the row filled: nothing is computed.
    d.txtPhotoLon->setText("0770216.50");
    LeaveBox(d.txtPhotoLon);
    QCOMPARE(d.txtShiftLon->text(), QString());
    d.txtLon->setText("0770215.00");
    LeaveBox(d.txtPhotoLon);
    QCOMPARE(d.txtShiftLon->text(), QString("1.50"));

    // Through the data form's Compute button: the dialog is modal.
    frmDataSet* f = DataSetForm();
    f->show();
    QTimer::singleShot(0, [] {
      auto* dlg = qobject_cast<dlgLatLonShift*>(QApplication::activeModalWidget());
      QVERIFY(dlg);
      QCOMPARE(dlg->txtLat->text(), QString());  // a fresh dialog every time
      dlg->txtLat->setText("385312.4");
      dlg->txtPhotoLat->setText("385313.9");
      dlg->txtPhotoLat_LostFocus();
      dlg->txtLon->setText("0770215.3");
      dlg->txtPhotoLon->setText("0770214.8");
      dlg->txtPhotoLon_LostFocus();
      QTest::mouseClick(dlg->OKButton, Qt::LeftButton);
    });
    f->cmdCompShift_Click();
    QCOMPARE(f->txtShiftLat->text(), QString("1.50"));
    QCOMPARE(f->txtShiftLon->text(), QString("-0.50"));

    // Cancel leaves the shifts alone.
    QTimer::singleShot(0, [] {
      auto* dlg = qobject_cast<dlgLatLonShift*>(QApplication::activeModalWidget());
      QVERIFY(dlg);
      dlg->txtShiftLat->setText("9.99");
      QTest::mouseClick(dlg->CancelButton, Qt::LeftButton);
    });
    f->cmdCompShift_Click();
    QCOMPARE(f->txtShiftLat->text(), QString("1.50"));

    // Only the latitude pair given, OK: the longitude shift the form held
    // was blanked, and the next Okay stored it blank.
    QTimer::singleShot(0, [] {
      auto* dlg = qobject_cast<dlgLatLonShift*>(QApplication::activeModalWidget());
      QVERIFY(dlg);
      dlg->txtLat->setText("385312.00");
      dlg->txtPhotoLat->setText("385312.50");
      dlg->txtPhotoLat_LostFocus();
      QTest::mouseClick(dlg->OKButton, Qt::LeftButton);
    });
    f->cmdCompShift_Click();
    QCOMPARE(f->txtShiftLat->text(), QString("0.50"));
    QCOMPARE(f->txtShiftLon->text(), QString("-0.50"));
  }

  void shiftsThatDoNotFitAreRefused() {
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    for (const char* bad : {"100", "-10", "99.999", "ABCDEF"}) {
      prompts->asked.clear();
      f->txtShiftLat->setText(bad);
      h->cmdOkay_Click();
      QCOMPARE(prompts->messages(), std::vector<std::string>{kMsgInvalidShiftLat});
      QVERIFY2(!fs::exists(strDesFileName), bad);
      QCOMPARE(h->Tag, QString());
    }
    f->txtShiftLat->setText("-3");
    h->cmdOkay_Click();
    QCOMPARE(HeaderText(HeaderOf(strDesFileName), kHdrShiftLat), std::string("-3.00"));
  }

  void okAfterEscReloadsTheHeader() {
    auto [f, h] = HeaderWrittenFromFilledWindows();
    QCOMPARE(h->Tag, QString("Okay"));

    // Esc unloads the data form: its values are gone.
    f->SetUpForm("des");
    f->show();
    QTest::keyClick(f->txtJobCode, Qt::Key_Escape);
    QVERIFY(!IsDataSetFormLoaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The additional form's OK reads the header back first.
    h->txtDtComp->setText("20241231");
    h->cmdOkay_Click();
    QCOMPARE(h->Tag, QString("Okay"));
    DescRecord rec = HeaderOf(strDesFileName);
    QCOMPARE(TrimBlanksOf(HeaderText(rec, kHdrTitle)), std::string("FIRST LINE SECOND LINE"));
    QCOMPARE(HeaderText(rec, kHdrAccession), std::string("1234    "));
    QCOMPARE(HeaderText(rec, kHdrMaxLat), std::string("385313      "));
    QCOMPARE(rec.Latitude.str(), std::string("385200      "));
    QCOMPARE(rec.DateRecovered.str(), std::string("20241231"));  // the box typed here stays
    QCOMPARE(rec.DateSet.str(), std::string("20240115"));
    QVERIFY(IsDataSetFormLoaded());
  }

  // A title confirmed by OK, then given up with Cancel in Additional
  // Project Data, shows again at the next filling and its Okay writes it,
  // as the window shows it; a box left as it was filled writes the header
  // as it stands when Okay is pressed (another writer's change stays).
  void aConfirmedTitleIsWrittenLaterAndUntouchedBoxesKeepTheStoredHeader() {
    auto [f, h] = HeaderWrittenFromFilledWindows();
    QCOMPARE(h->Tag, QString("Okay"));

    f->SetUpForm("des");
    f->txtProjTitle->setPlainText("TYPED TITLE");
    f->cmdOkay_Click();
    h->cmdCancel_Click();
    const std::string cancelled = Record(strDesFileName, 1);
    QCOMPARE(TrimBlanksOf(HeaderText(HeaderOf(strDesFileName), kHdrTitle)),
             std::string("FIRST LINE SECOND LINE"));

    f->SetUpForm("des");
    QCOMPARE(f->txtProjTitle->toPlainText(), QString("TYPED TITLE"));
    // Another writer renames the agency and moves the start date.
    DescRecord other = HeaderOf(strDesFileName);
    std::string text = other.NewText.str();
    text.replace(kHdrAgcyName.start - 1, kHdrAgcyName.width,
                 std::string("OTHER NAME") + std::string(kHdrAgcyName.width - 10, ' '));
    other.NewText = text;
    other.DateSet = "20230301";
    std::string bytes = pvtest::ReadBytes(strDesFileName);
    bytes.replace(0, kDescRecordLength, std::string(RecordBytes(other)));
    pvtest::WriteBytes(strDesFileName, bytes);

    h->txtDtComp->setText("20241231");
    h->cmdOkay_Click();
    QCOMPARE(h->Tag, QString("Okay"));
    DescRecord rec = HeaderOf(strDesFileName);
    QCOMPARE(TrimBlanksOf(HeaderText(rec, kHdrTitle)), std::string("TYPED TITLE"));
    QCOMPARE(TrimBlanksOf(HeaderText(rec, kHdrAgcyName)), std::string("OTHER NAME"));
    QCOMPARE(rec.DateSet.str(), std::string("20230301"));
    QCOMPARE(rec.DateRecovered.str(), std::string("20241231"));
    QCOMPARE(strProjStartDate, std::string("20230301"));
    // Only those fields moved.
    DescRecord want = other;
    text = want.NewText.str();
    text.replace(kHdrTitle.start - 1, kHdrTitle.width,
                 std::string("TYPED TITLE") + std::string(kHdrTitle.width - 11, ' '));
    want.NewText = text;
    want.DateRecovered = "20241231";
    QCOMPARE(QString::fromLatin1(Record(strDesFileName, 1)),
             QString::fromLatin1(std::string(RecordBytes(want))));
    QVERIFY(cancelled != Record(strDesFileName, 1));
  }

  // A user who only passes through both windows (Tab twice round every box
  // and list, away to another program and back) and confirms them changes
  // nothing: the project file and the settings stay byte for byte. The
  // stored header holds what the leave rules would rewrite: an agency name
  // of the user's own, a part code that reads as a number in exponent form.
  void passingThroughBothWindowsChangesNothing() {
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    f->txtLine->setText("1E2");
    f->txtAgcyName->setText("MY OWN AGENCY NAME");
    f->txtMaxLon->setText("0770216.5");
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    h->cmdOkay_Click();
    QCOMPARE(h->Tag, QString("Okay"));
    QCOMPARE(HeaderText(HeaderOf(strDesFileName), kHdrDText).substr(34, 24),
             std::string("GPS1234    1E2 JCFQZV   "));
    DropForms();
    strProjTitle.clear();
    SyncSettings("Parvane");
    const fs::path home = dir.parent_path();
    const auto before = pvtest::FilesUnder(home);

    f = DataSetForm();
    f->SetUpForm("des");
    pvtest::PassThrough(f);
    QTest::mouseClick(f->cmdOkay, Qt::LeftButton);
    QCOMPARE(f->Tag, QString("Okay"));
    h = HorzDataSetForm();
    pvtest::PassThrough(h);
    QTest::mouseClick(h->cmdOkay, Qt::LeftButton);
    QCOMPARE(h->Tag, QString("Okay"));
    SyncSettings("Parvane");
    const auto after = pvtest::FilesUnder(home);
    QCOMPARE(after.size(), before.size());
    for (const auto& [path, bytes] : before) {
      QVERIFY2(after.count(path), path.c_str());
      QVERIFY2(after.at(path) == bytes, path.c_str());
    }
    QVERIFY(prompts->messages().empty());
  }

  // A header whose project limits hold a text the leave check refuses (a
  // latitude of another form or out of range, a longitude in decimal
  // degrees or out of range) or one it takes (0, blank): a pass through
  // both windows and their Okay keep every byte of the project file, and a
  // refused limit is named once, not at every leave of its box.
  void aStoredLimitIsKeptAndNamedOnce_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("said");  // "" for nothing
    QTest::newRow("a minimum latitude of another form") << "txtMinLat" << "37391.1561" << "Invalid minimum latitude!";
    QTest::newRow("a maximum latitude out of range") << "txtMaxLat" << "914512" << "Invalid maximum latitude!";
    QTest::newRow("a minimum longitude in decimal degrees")
        << "txtMinLon" << "76.07350" << "Invalid minimum longitude!";
    QTest::newRow("a maximum longitude out of range") << "txtMaxLon" << "3614512" << "Invalid maximum longitude!";
    QTest::newRow("a minimum latitude of 0") << "txtMinLat" << "0" << "";
    QTest::newRow("a blank maximum latitude") << "txtMaxLat" << "" << "";
  }
  void aStoredLimitIsKeptAndNamedOnce() {
    QFETCH(QString, box);
    QFETCH(QString, stored);
    QFETCH(QString, said);
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    f->findChild<QLineEdit*>(box)->setText(stored);
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    h->cmdOkay_Click();
    QCOMPARE(h->Tag, QString("Okay"));
    DropForms();
    strProjTitle.clear();
    prompts->asked.clear();
    const std::string before = pvtest::ReadBytes(strDesFileName);

    f = DataSetForm();
    f->SetUpForm("des");
    QCOMPARE(f->findChild<QLineEdit*>(box)->text(), stored);
    QCOMPARE(pvtest::StopsNotReached(f), QStringList());
    QTest::mouseClick(f->cmdOkay, Qt::LeftButton);
    QCOMPARE(f->Tag, QString("Okay"));
    h = HorzDataSetForm();
    pvtest::PassThrough(h);
    QTest::mouseClick(h->cmdOkay, Qt::LeftButton);
    QCOMPARE(h->Tag, QString("Okay"));
    QVERIFY(pvtest::ReadBytes(strDesFileName) == before);
    const std::vector<std::string> expected =
        said.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{said.toStdString()};
    QCOMPARE(prompts->messages(), expected);
  }

  // A limit named once as the form was set up, then the boxes filled afresh
  // (the import sets them, or the form is emptied and a box filled by code)
  // with another limit the check refuses: the new text is named at its first
  // leave. Before, the box was still marked as named and nothing was said.
  void aLimitFilledAfreshIsNamedAgain_data() {
    QTest::addColumn<QString>("refill");
    QTest::newRow("the boxes set afresh") << "SetBoxes";
    QTest::newRow("the form emptied, a box filled") << "Clearform";
  }
  void aLimitFilledAfreshIsNamedAgain() {
    QFETCH(QString, refill);
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    f->txtMinLat->setText("37391.1561");
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    h->cmdOkay_Click();
    QCOMPARE(h->Tag, QString("Okay"));
    DropForms();
    strProjTitle.clear();
    prompts->asked.clear();

    f = DataSetForm();
    f->SetUpForm("des");
    QCOMPARE(pvtest::StopsNotReached(f), QStringList());
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid minimum latitude!"});
    prompts->asked.clear();
    if (refill == "SetBoxes") {
      ProjectDataBoxes b = f->Boxes();
      b.MinLat = "914512";
      f->SetBoxes(b);
    } else {
      f->Clearform();
      f->txtMinLat->setText("914512");
    }
    QCOMPARE(pvtest::StopsNotReached(f), QStringList());
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid minimum latitude!"});
    QCOMPARE(f->txtMinLat->text(), QString("914512"));
  }

  void agencyGroupAndAgency() {
    frmDataSet* f = DataSetForm();
    f->cboAgcyGrp->setEditText("F-FEDERAL AGENCY");  // a whole line of Groups.dat
    f->cboAgcyGrp_Click();
    QCOMPARE(f->cboAgcyGrp->currentText(), QString("F"));
    f->cboAgency->setEditText("QZV");
    LeaveBox(f->cboAgcyGrp);
    QVERIFY(f->cboAgency->findText("QZV   ") >= 0);
    QCOMPARE(f->cboAgency->currentText(), QString("QZV"));
    LeaveBox(f->cboAgency);
    QVERIFY(f->txtAgcyName->text().startsWith("QZV"));
    QCOMPARE(f->cboAgency->currentText(), QString("QZV"));
    f->cboAgency->setEditText("NOPE");
    f->cboAgency_LostFocus();
    QCOMPARE(f->txtAgcyName->text(), QString());
    QVERIFY(prompts->asked.empty());
  }

  void photoFolderPicker() {
    SaveSetting("Parvane", "Settings", "LastDesDirectory", "/data/");
    frmDataSet* f = DataSetForm();
    // The user opens one of the photographs: its folder becomes the photo folder.
    prompts->textAnswers.push_back("/data/photos/IMG_0001.jpg");
    f->cmdPhotoDir_Click();
    QCOMPARE(f->txtPhotoDir->text(), QString("/data/photos/"));
    QCOMPARE(strPhotoDir, std::string("/data/photos/"));
    QCOMPARE(prompts->asked.back().kind, std::string("open"));
    QCOMPARE(prompts->asked.back().title, std::string("Open Photo File"));
    prompts->textAnswers.push_back("C:\\JOBS\\PHOTOS\\A.BMP");
    f->cmdPhotoDir_Click();
    QCOMPARE(f->txtPhotoDir->text(), QString("C:\\JOBS\\PHOTOS\\"));
    prompts->textAnswers.push_back("\x18");  // cancelled
    f->cmdPhotoDir_Click();
    QCOMPARE(f->txtPhotoDir->text(), QString("C:\\JOBS\\PHOTOS\\"));
    QCOMPARE(strPhotoDir, std::string("C:\\JOBS\\PHOTOS\\"));
    // Folder names are the file system's bytes (UTF-8), shown as such.
    prompts->textAnswers.push_back("/data/caf\xc3\xa9/IMG_0002.jpg");
    f->cmdPhotoDir_Click();
    QCOMPARE(f->txtPhotoDir->text(), QString::fromUtf8("/data/caf\xc3\xa9/"));
    QCOMPARE(strPhotoDir, std::string("/data/caf\xc3\xa9/"));
  }

  // "@" in the photo folder would keep the header from being saved: the box
  // refuses it typed, pasted or picked, in a folder's words, and the header
  // is then saved as ever.
  void photoFolderRefusesAnAtSign() {
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    f->show();
    const std::vector<std::string> told{kMsgRecordEndInPath};
    f->txtPhotoDir->clear();
    QTest::keyClicks(f->txtPhotoDir, "/a@b/");
    QCOMPARE(f->txtPhotoDir->text(), QString("/AB/"));
    QCOMPARE(prompts->messages(), told);

    prompts->asked.clear();
    f->txtPhotoDir->setText("/photos/");
    QApplication::clipboard()->setText(QStringLiteral("x@y/"));
    f->txtPhotoDir->end(false);
    f->txtPhotoDir->paste();
    QTRY_COMPARE(prompts->messages(), told);
    QCOMPARE(f->txtPhotoDir->text(), QString("/photos/"));

    prompts->asked.clear();
    prompts->textAnswers.push_back("/data/field@party/IMG_0001.jpg");
    f->cmdPhotoDir_Click();
    QCOMPARE(prompts->messages(), told);
    QCOMPARE(f->txtPhotoDir->text(), QString("/photos/"));

    prompts->asked.clear();
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    h->cmdOkay_Click();
    QVERIFY(prompts->messages().empty());
    QCOMPARE(h->Tag, QString("Okay"));
    QCOMPARE(TrimBlanksOf(HeaderOf(strDesFileName).History.str()), std::string("/photos/"));
  }

  void focusLeavingForAnotherWindowIsNotLeavingTheBox() {
    // A message box or another program taking the activation does not run
    // the box's leave check; moving to another control does.
    frmDataSet* f = DataSetForm();
    f->txtMaxLat->setText("386012");
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(f->txtMaxLat, &away);
    QVERIFY(prompts->asked.empty());
    LeaveBox(f->txtMaxLat);
    QCOMPARE(prompts->messages(), std::vector<std::string>{"Invalid maximum latitude!"});
  }

  void ellipsoidAndDatumBoxes() {
    frmHorzDataSet* h = HorzDataSetForm();
    h->cboEllipsoid->setCurrentIndex(1);
    h->cboEllipsoid_Click();
    QCOMPARE(h->cboEllipsoid->currentText(), QString("CLARK 1866"));
    QCOMPARE(h->lblSM->text(), QString("6378206400"));
    QCOMPARE(h->lblFlat->text(), QString("2949786982"));
    QCOMPARE(h->lblSMn->text(), QString("6356583800"));
    h->cboEllipsoid->setEditText("  GRS-80 ");
    LeaveBox(h->cboEllipsoid);
    QCOMPARE(h->cboEllipsoid->currentText(), QString("GRS-80"));
    QCOMPARE(h->lblFlat->text(), QString("2982572221"));
    // A name found in no line leaves the figures as they are.
    h->cboEllipsoid->setEditText("NO SUCH ELLIPSOID");
    LeaveBox(h->cboEllipsoid);
    QCOMPARE(h->lblSM->text() + h->lblFlat->text(), QString("63781370002982572221"));
    QVERIFY(prompts->asked.empty());
    h->cboHDatum->setCurrentIndex(1);
    h->cboHDatum_Click();
    QCOMPARE(h->cboHDatum->currentText(), QString("27"));
    // A datum name typed in full is looked up when OK runs.
    DataSetForm();
    h->cboHDatum->setEditText("NORTH AMERICAN DATUM OF 1927");
    h->cboEllipsoid->setEditText("CLARK 1866");
    h->cmdOkay_Click();
    QCOMPARE(HeaderOf(strDesFileName).HDatum.str(), std::string("27"));
    QCOMPARE(HeaderOf(strDesFileName).EDatum.str(), std::string("66"));
  }

  void keyFilters_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("accession digits only") << "ds" << "txtAccession" << "12a3-4" << "1234";
    QTest::newRow("limits digits and point") << "ds" << "txtMinLat" << "38a53x12.4" << "385312.4";
    QTest::newRow("lat hemisphere") << "ds" << "cboMinHemi1" << "xs" << "S";
    QTest::newRow("lon hemisphere") << "ds" << "cboMaxHemi2" << "nw" << "W";
    QTest::newRow("initials letters") << "ds" << "txtCOPInit" << "a1b." << "AB";
    QTest::newRow("cop name") << "ds" << "txtCOPName" << "doe, j" << "DOE J";
    QTest::newRow("line digits and letters") << "ds" << "txtLine" << "a-7" << "A7";
    QTest::newRow("vertical datum") << "ds" << "cboVDatum" << "n8!." << "N8.";
    QTest::newRow("job code any key") << "ds" << "txtJobCode" << "j-" << "J-";
    // The header keeps two characters (columns 50-51): the box takes no more
    // (it took six, and two were stored without a word).
    QTest::newRow("job code two characters") << "ds" << "txtJobCode" << "gy1234" << "GY";
    QTest::newRow("agency any key") << "ds" << "cboAgency" << "qzv" << "QZV";
    QTest::newRow("dates digits only") << "hz" << "txtDtStart" << "2024-0a1" << "202401";
    QTest::newRow("datum digits and letters") << "hz" << "cboHDatum" << "8a 3" << "8A3";
    QTest::newRow("shift dialog") << "shift" << "txtLat" << "38 53x12.4a" << "38 5312.4";
  }
  void keyFilters() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    std::unique_ptr<dlgLatLonShift> shift;
    QWidget* w;
    if (window == "ds") {
      w = DataSetForm();
      static_cast<frmDataSet*>(w)->cboAgcyGrp->setEditText("F");
    } else if (window == "hz") {
      w = HorzDataSetForm();
    } else {
      shift = std::make_unique<dlgLatLonShift>();
      w = shift.get();
    }
    w->show();
    QWidget* target = w->findChild<QWidget*>(box);
    QVERIFY(target);
    if (auto* e = qobject_cast<QLineEdit*>(target)) e->clear();
    if (auto* c = qobject_cast<QComboBox*>(target)) c->setEditText("");
    QTest::keyClicks(target, typed);
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(target)) text = e->text();
    if (auto* c = qobject_cast<QComboBox*>(target)) text = c->currentText();
    QCOMPARE(text, shown);
  }

  void commentStopsAt770Characters() {
    frmDataSet* f = DataSetForm();
    f->show();
    f->txtComment->setPlainText(QString(769, 'A'));
    f->txtComment->moveCursor(QTextCursor::End);
    QTest::keyClicks(f->txtComment, "b");
    QCOMPARE(f->txtComment->toPlainText().size(), 770);
    QVERIFY(f->txtComment->toPlainText().endsWith("B"));
    QTest::keyClicks(f->txtComment, "c");
    QTest::keyClick(f->txtComment, Qt::Key_Backspace);
    QCOMPARE(f->txtComment->toPlainText().size(), 770);  // backspace refused too
    f->txtComment->moveCursor(QTextCursor::Start);
    QTest::keyClick(f->txtComment, Qt::Key_Delete);       // delete still works
    QCOMPARE(f->txtComment->toPlainText().size(), 769);
  }

  void enterMovesToTheNextControl() {
    frmDataSet* f = DataSetForm();
    f->show();
    QApplication::setActiveWindow(f);
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->txtAgcyName->setFocus();
    f->txtAgcyName->setText("NAME");
    QTest::keyClick(f->txtAgcyName, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != f->txtAgcyName);
    QCOMPARE(f->txtAgcyName->text(), QString("NAME"));  // Enter is dropped
    QVERIFY(f->isVisible());
  }

  void lumbrateCommentFilter() {
    strProgramTitle = "Lumbrate";
    frmDataSet* f = DataSetForm();
    f->show();
    f->txtComment->clear();
    QTest::keyClicks(f->txtComment, "a;b=(1)/x@");
    QCOMPARE(f->txtComment->toPlainText(), QString("AB=(1)/X"));
    strProgramTitle = "Parvane";
    f->txtComment->clear();
    QTest::keyClicks(f->txtComment, "a;b@");
    QCOMPARE(f->txtComment->toPlainText(), QString("A;B"));  // "@" never
  }

  // The comment box asks for an e-mail address, but "@" ends a record in
  // the project file and the D-file: every box of both windows refuses it,
  // typed or pasted, and says why. The rest of what is typed is kept.
  void atSignIsRefusedTypedOrPasted_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("typed");
    const QString address = "contact field.party@example.org";
    QTest::newRow("comment") << "ds" << "txtComment" << "CONTACT FIELD.PARTYEXAMPLE.ORG" << address;
    QTest::newRow("title") << "ds" << "txtProjTitle" << "CONTACT FIELD.PARTYEXAMPLE.ORG" << address;
    QTest::newRow("agency name") << "ds" << "txtAgcyName" << "CONTACT FIELD.PARTYEXAMPLE.ORG" << address;
    // The job code takes two characters (a paste is cut to them first, so
    // the box starts empty for it).
    QTest::newRow("job code") << "ds" << "txtJobCode" << "" << "@";
    QTest::newRow("agency combo") << "ds" << "cboAgency" << "CONTACT FIELD.PARTYEXAMPLE.ORG" << address;
    QTest::newRow("ellipsoid combo") << "hz" << "cboEllipsoid" << "contact field.partyexample.org" << address;
  }
  void atSignIsRefusedTypedOrPasted() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, kept);
    QFETCH(QString, typed);
    QWidget* w = window == "ds" ? static_cast<QWidget*>(DataSetForm())
                                : static_cast<QWidget*>(HorzDataSetForm());
    w->show();
    QWidget* target = w->findChild<QWidget*>(box);
    QVERIFY(target);
    auto text = [target] {
      if (auto* e = qobject_cast<QLineEdit*>(target)) return e->text();
      if (auto* c = qobject_cast<QComboBox*>(target)) return c->currentText();
      if (auto* p = qobject_cast<QPlainTextEdit*>(target)) return p->toPlainText();
      return qobject_cast<QTextEdit*>(target)->toPlainText();
    };
    SetBoxString(target, QString());
    const std::vector<std::string> told{kMsgRecordEndRefused};
    QTest::keyClicks(target, typed);
    QCOMPARE(text(), kept);
    QCOMPARE(prompts->messages(), told);

    // A paste holding "@" is refused whole: the box keeps its text.
    prompts->asked.clear();
    QApplication::clipboard()->setText(QStringLiteral("X@Y"));
    if (auto* e = qobject_cast<QLineEdit*>(target)) e->paste();
    if (auto* c = qobject_cast<QComboBox*>(target)) c->lineEdit()->paste();
    if (auto* p = qobject_cast<QPlainTextEdit*>(target)) p->paste();
    if (auto* t = qobject_cast<QTextEdit*>(target)) t->paste();
    QTRY_COMPARE(prompts->messages(), told);
    QCOMPARE(text(), kept);

    // A paste without one goes in.
    prompts->asked.clear();
    SetBoxString(target, QString());
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    if (auto* e = qobject_cast<QLineEdit*>(target)) e->paste();
    if (auto* c = qobject_cast<QComboBox*>(target)) c->lineEdit()->paste();
    if (auto* p = qobject_cast<QPlainTextEdit*>(target)) p->paste();
    if (auto* t = qobject_cast<QTextEdit*>(target)) t->paste();
    QCoreApplication::processEvents();
    QCOMPARE(text(), QString("XY"));
    QVERIFY(prompts->asked.empty());
  }

  // A box whose typing filter takes no "@" refuses it as any other wrong
  // key (a beep): no message.
  void atSignInAFilteredBoxIsAWrongKey_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("accession digits only") << "txtAccession" << "12@3" << "123";
    QTest::newRow("limit digits and point") << "txtMinLat" << "38@53" << "3853";
    QTest::newRow("initials letters") << "txtCOPInit" << "a@b" << "AB";
  }
  void atSignInAFilteredBoxIsAWrongKey() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    frmDataSet* f = DataSetForm();
    f->show();
    auto* target = f->findChild<QLineEdit*>(box);
    QVERIFY(target);
    target->clear();
    QTest::keyClicks(target, typed);
    QCOMPARE(target->text(), shown);
    QCoreApplication::processEvents();
    QVERIFY(prompts->asked.empty());
  }

  // A header from an older file whose comment holds an e-mail address shows
  // it as it is (nothing is changed unseen); OK then names the comment and
  // writes nothing, and once the "@" is gone the header is saved.
  void anOlderHeaderWithAnAtSignIsNamedNotWritten() {
    DescRecord header;
    ClearRecord(header);
    header.SSN = "0000";
    SetDescField(header, "NewText", std::string(420, ' ').append("CONTACT FIELD.PARTY@EXAMPLE.ORG"));
    const std::string bytes(RecordBytes(header));
    pvtest::WriteBytes(strDesFileName, bytes);
    frmDataSet* f = DataSetForm();
    f->SetUpForm("des");
    QCOMPARE(f->txtComment->toPlainText(), QString("CONTACT FIELD.PARTY@EXAMPLE.ORG"));
    QVERIFY(prompts->asked.empty());
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    h->cmdOkay_Click();
    QCOMPARE(prompts->messages(),
             std::vector<std::string>{RecordEndMessage(header, true)});
    QVERIFY(prompts->messages()[0].find("in the project comment.") != std::string::npos);
    QCOMPARE(pvtest::ReadBytes(strDesFileName), bytes);
    QVERIFY(h->Tag.isEmpty());

    prompts->asked.clear();
    f->txtComment->setPlainText(QStringLiteral("CONTACT FIELD.PARTY AT EXAMPLE.ORG"));
    h->cmdOkay_Click();
    QVERIFY(prompts->asked.empty());
    QCOMPARE(h->Tag, QString("Okay"));
    QCOMPARE(TrimBlanksOf(HeaderText(HeaderOf(strDesFileName), kHdrComment)),
             std::string("CONTACT FIELD.PARTY AT EXAMPLE.ORG"));
  }

  void failuresAreShownUnderTheirTitles() {
    // A support folder without Groups.dat and Contrib.dat.
    const fs::path support = pvtest::MakeTempDir("support");
    for (const char* name : {"Country.dat", "Vertical_Datum.dat", "Horizontal_Datum.dat",
                             "Ellipsoid.dat"})
      fs::copy_file(pvtest::SupportDir() / name, support / name);
    strSupportPath = support.string() + "/";
    frmDataSet* f = DataSetForm();
    QCOMPARE(prompts->asked.size(), std::size_t(1));
    QCOMPARE(prompts->asked[0].title, std::string("Load DataSet Form"));
    QCOMPARE(f->cboState->currentText(), QString("VA"));  // steps before the failure ran
    QCOMPARE(f->cboMinHemi1->count(), 0);                 // the later ones did not
    QCOMPARE(f->txtCOPInit->text(), QString());

    f->cboAgcyGrp->setEditText("F");
    f->cboAgency->setEditText("QZV");
    LeaveBox(f->cboAgcyGrp);
    QCOMPARE(prompts->asked.back().title, std::string("Agency Group Box Lost Focus"));
    QCOMPARE(f->cboAgency->currentText(), QString("QZV"));

    // A unified description file that cannot be read changes no box.
    f->txtJobCode->setText("JC");
    prompts->asked.clear();
    strHaFileName = (dir / "missing.ha").string();
    f->SetUpForm("ha");
    strHaFileName.clear();
    QCOMPARE(prompts->asked.size(), std::size_t(1));
    QCOMPARE(prompts->asked[0].title, std::string("Set Up DataSet Form"));
    QCOMPARE(f->txtJobCode->text(), QString("JC"));
  }

  void setUpFormFromTheSettingsStore() {
    SaveSetting("Parvane", "Settings", "COP", "XYZ");
    SaveSetting("Parvane", "Settings", "JobCode", "AB");
    SaveSetting("Parvane", "Settings", "Order", "3");
    frmDataSet* f = DataSetForm();
    f->txtAccession->setText("77");
    f->SetUpForm("unknown");  // any other source does nothing
    QCOMPARE(f->txtAccession->text(), QString("77"));
    f->SetUpForm("Registry");
    QCOMPARE(f->txtCOPInit->text(), QString("XYZ"));
    QCOMPARE(f->txtAccession->text(), QString("00000"));
    QCOMPARE(f->txtJobCode->text(), QString("AB"));
    QCOMPARE(f->cboVDatum->currentText(), QString("88"));
    QCOMPARE(f->cboVOrder->currentText(), QString("3"));
    QVERIFY(prompts->asked.empty());
  }

  void tabOrderFollowsTheBoxesOnTheForm() {
    auto chain = [](QWidget* first) {
      QStringList names;
      QWidget* w = first;
      do {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() &&
            !qobject_cast<QLineEdit*>(w->parentWidget()))
          names << w->objectName();
        w = w->nextInFocusChain();
      } while (w != first);
      return names;
    };
    frmDataSet* f = DataSetForm();
    QStringList order = chain(f->txtJobCode);
    order.removeAll(QString());
    QCOMPARE(order.join(' '),
             QString("txtJobCode cboState cboAgcyGrp cboAgency txtAgcyName cboAccType "
                     "txtAccession txtLine cboVDatum txtCOPName txtCOPInit txtProjTitle "
                     "txtComment txtPhotoDir cmdPhotoDir cboHOrder cboHClass cboVOrder cboVClass "
                     "cboMinHemi1 txtMinLat cboMaxHemi1 txtMaxLat cboMinHemi2 txtMinLon "
                     "cboMaxHemi2 txtMaxLon txtMaxEl cmdCompute txtShiftLat txtShiftLon "
                     "cmdCompShift cmdOkay"));
    frmHorzDataSet* h = HorzDataSetForm();
    QCOMPARE(chain(h->cboHDatum).join(' '),
             QString("cboHDatum cboEllipsoid txtDtStart txtDtComp cmdOkay cmdCancel"));
  }

  // --- What a leave rule derives follows all its inputs ----------------------
  // The user's own keys and Tabs in a shown window: a value put into a box
  // by a load, File > New or a correction of another box is taken up when
  // the rule's box is passed through, as if it had been typed afresh.

  // The plotting shift takes the actual and photo positions as they stand
  // when the photo box is left, whichever of them was typed last; OK, OK,
  // Okay stores it.
  void plottingShiftFollowsBothBoxes_data() {
    QTest::addColumn<bool>("photoFirst");
    QTest::newRow("actual corrected, photo passed through") << false;
    QTest::newRow("photo typed before the actual") << true;
  }
  void plottingShiftFollowsBothBoxes() {
    QFETCH(bool, photoFirst);
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<dlgLatLonShift*>(QApplication::activeModalWidget());
      QVERIFY(d);
      QVERIFY(pvtest::ShowForAWalk(d) > 0);
      if (photoFirst) {
        pvtest::TypeAndTab(d->txtPhotoLat, "385314");
        QCOMPARE(d->txtShiftLat->text(), QString());  // no actual position yet
        pvtest::TypeAndTab(d->txtPhotoLon, "0770215");
        pvtest::TypeAndTab(d->txtLat, "385312");  // Tab: into the photo box
      } else {
        pvtest::TypeAndTab(d->txtLat, "385313");
        pvtest::TypeAndTab(d->txtPhotoLat, "385314");
        QCOMPARE(d->txtShiftLat->text(), QString("1.00"));
        pvtest::TypeAndTab(d->txtLon, "0770216");
        pvtest::TypeAndTab(d->txtPhotoLon, "0770215");
        pvtest::TypeAndTab(d->txtLat, "385312");  // corrected; Tab into the photo box
      }
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->txtPhotoLat));
      QTest::keyClick(d->txtPhotoLat, Qt::Key_Tab);  // passed through
      QApplication::processEvents();
      if (photoFirst) {
        pvtest::TypeAndTab(d->txtLon, "0770216");
        QTest::keyClick(d->txtPhotoLon, Qt::Key_Tab);
      }
      shown = d->txtShiftLat->text() + "|" + d->txtShiftLon->text();
      QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(f->cmdCompShift, Qt::LeftButton);
    QCOMPARE(shown, QString("2.00|-1.00"));
    QCOMPARE(f->txtShiftLat->text(), QString("2.00"));
    QTest::mouseClick(f->cmdOkay, Qt::LeftButton);
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    QVERIFY(pvtest::ShowForAWalk(h) > 0);
    QTest::mouseClick(h->cmdOkay, Qt::LeftButton);
    QCOMPARE(h->Tag, QString("Okay"));
    QCOMPARE(HeaderText(HeaderOf(strDesFileName), {1236, 10}), std::string(" 2.00-1.00"));
    QVERIFY(prompts->asked.empty());
  }

  // The agency list is the group's, however the group got into its box: a
  // header read, a group typed, a group put in by code; the agency box
  // entered by a click without passing the group box, or the group passed
  // through.
  void agencyListFollowsTheGroup() {
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    f->cboAgcyGrp->setEditText("M");
    f->cboAgency->setEditText("DIDOV");
    f->txtAgcyName->setText("DIDOV");
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    h->cmdOkay_Click();
    QCOMPARE(h->Tag, QString("Okay"));
    DropForms();
    auto listed = [](QComboBox* c) {
      QStringList items;
      for (int i = 0; i < c->count(); ++i)
        if (!c->itemText(i).trimmed().isEmpty()) items << c->itemText(i).trimmed();
      return items.join(' ');
    };
    const QString groupM = "DIDOV GEOCAC NONE", groupF = "GPS MON MRT NEWAGY QZV USE";

    f = DataSetForm();
    f->SetUpForm("des");
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
    // Entered straight from another box: the read group's agencies.
    f->txtJobCode->setFocus();
    f->cboAgency->setFocus();
    QApplication::processEvents();
    QCOMPARE(listed(f->cboAgency), groupM);
    QCOMPARE(f->cboAgency->currentText(), QString("DIDOV"));
    // The group typed: its agencies when the group box is left.
    pvtest::TypeAndTab(f->cboAgcyGrp, "F");
    QCOMPARE(listed(f->cboAgency), groupF);
    // The group put back by code (as a header read or File > New does):
    // the agency box entered shows that group's agencies.
    f->txtJobCode->setFocus();
    f->cboAgcyGrp->setEditText("M");
    f->cboAgency->setFocus();
    QApplication::processEvents();
    QCOMPARE(listed(f->cboAgency), groupM);
    // Passed through twice round: the list stays the group's, the boxes as
    // they were.
    pvtest::PassThrough(f);
    QCOMPARE(listed(f->cboAgency), groupM);
    QCOMPARE(f->cboAgcyGrp->currentText() + "|" + f->cboAgency->currentText() + "|" + f->txtAgcyName->text(),
             QString("M|DIDOV|DIDOV"));
    QVERIFY(prompts->asked.empty());
  }

  // The agency name: a stored name (the user's own) stays when its agency
  // is passed through; an agency File > New presets with no name beside it
  // takes its name from Contrib.dat as one typed afresh does; an agency
  // changed to one the table lacks takes no name.
  void agencyNameFollowsTheAgency_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");  // header 59-138, trimmed, and RecAgcy
    QTest::newRow("File > New's preset agency passed through") << "new" << "QZV";
    QTest::newRow("the agency typed afresh") << "typed" << "QZV";
    QTest::newRow("a stored name passed through") << "stored" << "MY OWN AGENCY NAME";
    QTest::newRow("changed to an agency the table lacks") << "unlisted" << "";
    QTest::newRow("a stored name with a blank group passed through") << "blank group" << "FIELD PARTY ONE";
  }
  void agencyNameFollowsTheAgency() {
    QFETCH(QString, how);
    QFETCH(QString, name);
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    f->txtAgcyName->setText("MY OWN AGENCY NAME");
    if (how == "blank group") {
      f->cboAgcyGrp->setEditText("");
      f->txtAgcyName->setText("FIELD PARTY ONE");
    }
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    h->cmdOkay_Click();
    QCOMPARE(h->Tag, QString("Okay"));
    if (how == "new" || how == "typed") {
      // File > New: both windows emptied, the defaults put in, the name
      // emptied.
      f->Clearform();
      h->Clearform();
      f->cboState->setEditText("VA");
      f->cboAgency->setEditText("QZV");
      f->cboAgcyGrp->setEditText("F");
      f->txtCOPInit->setText("ABC");
      f->txtAgcyName->clear();
    } else {
      f->SetUpForm("des");
    }
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
    if (how == "typed") pvtest::TypeAndTab(f->cboAgency, "QZV");
    if (how == "unlisted") pvtest::TypeAndTab(f->cboAgency, "ZZXQ");
    // Tab twice round reaches every box (a guard sends the focus back once).
    const QStringList missed = pvtest::StopsNotReached(f);
    QVERIFY2(missed.isEmpty(), qPrintable("Tab never reached " + missed.join(", ")));
    QTest::mouseClick(f->cmdOkay, Qt::LeftButton);
    QCOMPARE(f->Tag, QString("Okay"));
    QVERIFY(pvtest::ShowForAWalk(h) > 0);
    QTest::mouseClick(h->cmdOkay, Qt::LeftButton);
    QCOMPARE(h->Tag, QString("Okay"));
    QCOMPARE(QString::fromStdString(TrimBlanksOf(HeaderText(HeaderOf(strDesFileName), kHdrAgcyName))), name);
    QCOMPARE(QString::fromStdString(GetSetting("Parvane", "Settings", "RecAgcy")), name);
  }

  // The ellipsoid's figures follow the ellipsoid box at a header read, at a
  // pass and when a pick is given up; they are what picking that ellipsoid
  // shows.
  void ellipsoidFiguresFollowTheEllipsoid() {
    auto [f, h] = HeaderWrittenFromFilledWindows();  // CLARK 1866
    QCOMPARE(h->Tag, QString("Okay"));
    DropForms();
    auto figures = [](frmHorzDataSet* w) {
      return w->lblSM->text() + "|" + w->lblFlat->text() + "|" + w->lblSMn->text();
    };
    const QString clark = "6378206400|2949786982|6356583800";
    const QString wgs = "6378137000|2982572236|6356752314";

    f = DataSetForm();
    f->SetUpForm("des");
    h = HorzDataSetForm();
    QCOMPARE(h->cboEllipsoid->currentText(), QString("CLARK 1866"));
    QCOMPARE(figures(h), clark);  // read with the header
    QVERIFY(pvtest::ShowForAWalk(h) > 0);
    pvtest::PassThrough(h);
    QCOMPARE(figures(h), clark);
    pvtest::TypeAndTab(h->cboEllipsoid, "WGS 84");
    QCOMPARE(figures(h), wgs);
    QTest::mouseClick(h->cmdCancel, Qt::LeftButton);
    // Given up: the stored ellipsoid comes back with its own figures.
    f->SetUpForm("des");
    QCOMPARE(h->cboEllipsoid->currentText(), QString("CLARK 1866"));
    QCOMPARE(figures(h), clark);
    // File > New empties the box: the figures are those of the ellipsoid an
    // empty box stores (anything but CLARK 1866 is GRS-80).
    h->Clearform();
    QCOMPARE(figures(h), QString("6378137000|2982572221|6356752314"));
    QVERIFY(prompts->asked.empty());
  }

  // Data Set Information's OK takes what each list box stores as an entry
  // of its list and nothing else, typed key by key as a user does; a text
  // refused is named, the box takes the focus, the window stays and
  // nothing reaches the project's values or the header.
  void dataSetListBoxesAtOk_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // after the leave; "" when refused
    QTest::addColumn<QString>("caption");
    // A state typed in small letters is upper-cased on the way in.
    QTest::newRow("state md") << "cboState" << "md" << "MD" << "";
    QTest::newRow("state zz") << "cboState" << "zz" << "" << "State";
    QTest::newRow("vertical order 3") << "cboVOrder" << "3" << "3" << "";
    QTest::newRow("vertical order 9") << "cboVOrder" << "9" << "" << "Vertical Order";
    // The order goes whole into the project's vertical order: "12" is no
    // order, though the header keeps its first character.
    QTest::newRow("vertical order 12") << "cboVOrder" << "12" << "" << "Vertical Order";
    // Refused before: the header keeps them padded and assigned (88, 1).
    QTest::newRow("vertical order 1 and a blank") << "cboVOrder" << "1 " << "1 " << "";
    QTest::newRow("vertical datum 88 and a blank") << "cboVDatum" << "88 " << "88 " << "";
    QTest::newRow("vertical class blank") << "cboVClass" << " " << " " << "";
    QTest::newRow("horizontal class 3") << "cboHClass" << "3" << "" << "Class";
    QTest::newRow("accession type GPS") << "cboAccType" << "gps" << "GPS" << "";
    QTest::newRow("accession type GP") << "cboAccType" << "GP" << "" << "Accession Code";
    QTest::newRow("vertical datum 29") << "cboVDatum" << "29" << "29" << "";
    QTest::newRow("vertical datum 99") << "cboVDatum" << "99" << "" << "V Datum";
    // The group box keeps its first letter: a whole group line is a pick.
    QTest::newRow("agency group F") << "cboAgcyGrp" << "F" << "F" << "";
    QTest::newRow("agency group 9") << "cboAgcyGrp" << "9" << "" << "Agcy Cat Code";
  }
  void dataSetListBoxesAtOk() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, caption);
    frmDataSet* f = DataSetForm();
    FillDataSet(f);
    QVERIFY(pvtest::ShowForAWalk(f) > 0);
    auto* combo = f->findChild<QComboBox*>(box);
    pvtest::TypeOver(combo, typed);
    strProjVOrder = "unset";
    f->Tag.clear();
    prompts->asked.clear();
    QTest::mouseClick(f->cmdOkay, Qt::LeftButton);
    if (caption.isEmpty()) {
      QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked.front().text.c_str());
      QCOMPARE(f->Tag, QString("Okay"));
      QCOMPARE(combo->currentText(), shown);
      QCOMPARE(strProjVOrder, TrimBlanks(BoxText(f->cboVOrder->currentText())));
      if (box == "cboVDatum") QCOMPARE(strDefVDatum, TrimBlanks(typed.toStdString()));
      return;
    }
    const std::string expected = "\"" + typed.toUpper().toStdString() + "\" is not one of the entries of the list \"" +
                                 caption.toStdString() + "\".";
    QCOMPARE(prompts->messages(), std::vector<std::string>{expected});
    QCOMPARE(f->Tag, QString());
    QVERIFY(f->isVisible());
    QVERIFY(combo->hasFocus() || combo->lineEdit()->hasFocus());
    QCOMPARE(strProjVOrder, std::string("unset"));
    QVERIFY(!fs::exists(strDesFileName));
    f->hide();
  }

  // A value the header holds that is no entry of its list (written by an
  // older program) is kept as it stands: OK and Okay with the boxes as
  // read write the same header.
  void aStoredValueOffTheListIsKept() {
    QVERIFY(WriteProjectHeader({}, {}).empty());
    ProjectDataBoxes ds;
    HorzDataBoxes hz;
    ds.State = "ZZ";
    ds.VOrder = "9";
    hz.HDatum = "99";
    QVERIFY(WriteProjectHeader(ds, hz).empty());
    const std::string before = Record(strDesFileName, 1);
    frmDataSet* f = DataSetForm();
    f->SetUpForm("des");
    QCOMPARE(f->cboState->currentText() + f->cboVOrder->currentText(), QString("ZZ9"));
    f->cmdOkay_Click();
    QCOMPARE(f->Tag, QString("Okay"));
    frmHorzDataSet* h = HorzDataSetForm();
    QCOMPARE(h->cboHDatum->currentText(), QString("99"));
    h->cmdOkay_Click();
    QCOMPARE(h->Tag, QString("Okay"));
    QVERIFY(prompts->asked.empty());
    QCOMPARE(Record(strDesFileName, 1).substr(0, 12769), before.substr(0, 12769));
  }

  // The ellipsoid stored is the box's first 16 characters, trimmed, as the
  // list holds each name: a name typed in full shows its figures and is
  // taken at Okay; one character off within those 16 is refused. The datum
  // box keeps a code of its list.
  void horzListBoxesAtOkay_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("setting");  // "" when refused
    QTest::addColumn<QString>("caption");
    QTest::newRow("a name typed in full")
        << "cboEllipsoid" << "AVERAGE TERRESTRIAL SYSTEM 1977" << "AVERAGE TERRESTR" << "";
    QTest::newRow("a name in full, one off after 16")
        << "cboEllipsoid" << "AVERAGE TERRESTRIAL SYSTEM 1978" << "AVERAGE TERRESTR" << "";
    QTest::newRow("the list's entry") << "cboEllipsoid" << "CLARK 1866" << "CLARK 1866" << "";
    QTest::newRow("one off within 16")
        << "cboEllipsoid" << "AVERAGE TERESTRIAL SYSTEM 1977" << "" << "Ellipsoid";
    QTest::newRow("datum 27") << "cboHDatum" << "27" << "27" << "";
    QTest::newRow("datum typed as its whole line") << "cboHDatum" << "83 NORTH AMERICAN DATUM OF 1983" << "83" << "";
    QTest::newRow("datum zz") << "cboHDatum" << "zz" << "" << "Horizontal Datum";
  }
  void horzListBoxesAtOkay() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, setting);
    QFETCH(QString, caption);
    DataSetForm();
    frmHorzDataSet* h = HorzDataSetForm();
    FillHorz(h);
    QVERIFY(pvtest::ShowForAWalk(h) > 0);
    auto* combo = h->findChild<QComboBox*>(box);
    pvtest::TypeAndTab(combo, typed);
    if (typed == "AVERAGE TERRESTRIAL SYSTEM 1977")
      QCOMPARE(h->lblSM->text() + "|" + h->lblFlat->text() + "|" + h->lblSMn->text(),
               QString("6378135000|2982570000|6356750305"));
    h->Tag.clear();
    prompts->asked.clear();
    QTest::mouseClick(h->cmdOkay, Qt::LeftButton);
    const std::string key = box == "cboEllipsoid" ? "Ellipsoid" : "HDatum";
    if (caption.isEmpty()) {
      QVERIFY2(prompts->asked.empty(), prompts->asked.empty() ? "" : prompts->asked.front().text.c_str());
      QCOMPARE(h->Tag, QString("Okay"));
      QCOMPARE(QString::fromStdString(GetSetting("Parvane", "Settings", key)), setting);
      return;
    }
    QCOMPARE(prompts->messages().size(), std::size_t{1});
    QVERIFY(prompts->messages().front().find("is not one of the entries of the list \"" + caption.toStdString()) !=
            std::string::npos);
    QCOMPARE(h->Tag, QString());
    QVERIFY(!fs::exists(strDesFileName));
    QCOMPARE(GetSetting("Parvane", "Settings", key, "unset"), std::string("unset"));
    h->hide();
  }

  void noProjectOpenUsesTheScratchFolder() {
    strDesFileName.clear();
    DataSetForm();
    frmHorzDataSet* h = HorzDataSetForm();
    h->cmdOkay_Click();
    QCOMPARE(fs::path(strDesFileName).filename().string(), std::string("TempDes.des"));
    QVERIFY(fs::exists(strDesFileName));
    QVERIFY(strDesFileName.find(pvtest::SupportDir().string()) == std::string::npos);
    fs::remove(strDesFileName);
  }
};

PV_QTEST_MAIN(ProjectDataWindows)
#include "projectdata_qtest.moc"
