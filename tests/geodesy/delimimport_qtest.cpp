// Tools > Get Positions From ... > a Delimited Text File on a real project
// through the prompts seam and the set-up dialog, down to the records on
// disk; the set-up dialog's own checks, lists, keys and settings.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/qtestmain.h"
#include "description/ui/frmDescription.h"
#include "geodesy/delimimport.h"
#include "geodesy/ui/dlgDelimAndType.h"
#include "platform/settings.h"
#include "platform/writeaudit.h"
#include "store/programwide.h"
#include "support/whenmodal.h"
#include "toolwindowfixture.h"

namespace {

// Record `recNo` (1-based) of a project file's bytes.
DescRecord DelimRecordAt(const std::string& bytes, std::size_t recNo) {
  DescRecord r;
  SetRecordBytes(r, std::string_view(bytes).substr((recNo - 1) * kDescRecordLength, kDescRecordLength));
  return r;
}

void SetUpColumns(dlgDelimAndType* d, const char* delimiter, std::initializer_list<const char*> types) {
  d->cboDelimChar->setEditText(delimiter);
  int i = 0;
  for (QComboBox* c : d->cboDataType) c->setEditText({});
  for (const char* t : types) d->cboDataType[i++]->setEditText(t);
}

// Picks `text` from a combo's list as a user does.
void Choose(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  box->setCurrentIndex(index);
  Q_EMIT box->activated(index);
}

}  // namespace

class DelimImportMenu : public QObject {
  Q_OBJECT
  pvtest::ToolWindowFixture fx;

  std::string PointsFile(const std::string& text) {
    const auto file = fx.dir / "points.txt";
    pvtest::WriteBytes(file, text);
    return file.string();
  }

  // Get Positions from the delimited file answered next: pipes, designation
  // and decimal degrees, technique G.
  void ImportDecimalPipes() {
    pvtest::WhenModal([](QWidget* w) {
      auto* d = qobject_cast<dlgDelimAndType*>(w);
      SetUpColumns(d, "Pipe (|)", {"Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
      d->cboHTech->setEditText("G");
      d->OKButton->click();
    });
    fx.main->action("mnuGetPosDelFile")->trigger();
  }

 private Q_SLOTS:
  void init() {
    fx.Start("delimwin", {{"0012", "SMITH 2", "", "", "N", "", "", "", ""}, {"0013", "BUNINYONG"}});
  }
  void cleanup() { fx.Stop(); }

  void importsThroughTheDialogAndRefreshesTheLists() {
    fx.prompts->textAnswers.push_back(
        PointsFile("smith 2|38.5|77.5|HH2\r\nNEW ONE|38 36 00.12345|77-36-00.12345|\r\n"));
    QString sample;
    pvtest::WhenModal([&](QWidget* w) {
      auto* d = qobject_cast<dlgDelimAndType*>(w);
      QVERIFY(d);
      sample = d->txtSampleData->text();
      QVERIFY(d->cboHTech->findText("X") >= 0);
      QCOMPARE(d->cboVDatum->findText("88"), 0);
      SetUpColumns(d, "Pipe (|)", {"Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)", "Tech (W, X)"});
      d->cboHSource->setEditText("O");
      d->cboHDatum->setEditText("83");
      d->cboHOrder->setEditText("4");
      d->cboHTech->setEditText("G");
      d->cboVDatum->setEditText("88");
      d->OKButton->click();
    });
    fx.main->action("mnuGetPosDelFile")->trigger();
    const FileDialogRequest& asked = fx.prompts->fileRequests.back();
    QCOMPARE(asked.title, std::string("Open Delimited Text File"));
    QCOMPARE(asked.filter, std::string("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    QCOMPARE(asked.defaultExt, std::string("txt"));
    QCOMPARE(sample, QString("smith 2|38.5|77.5|HH2"));
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{"1 Points updated.\r\n1 Points created."});
    fx.prompts->asked.clear();

    const std::string bytes = fx.ProjectBytes();
    QCOMPARE(bytes.size(), 4 * kDescRecordLength);
    const DescRecord smith = DelimRecordAt(bytes, 2);
    QCOMPARE(smith.Latitude.str(), std::string("383000.0    "));
    QCOMPARE(smith.Longitude.str(), std::string("0773000.0    "));
    QCOMPARE(smith.HSource.str() + smith.HDatum.str() + smith.HOrder.str() + smith.HTech.str(),
             std::string("O834W"));
    const DescRecord added = DelimRecordAt(bytes, 4);
    QCOMPARE(added.SSN.str(), std::string("0014"));
    QCOMPARE(added.Latitude.str(), std::string("383600.12345"));
    QCOMPARE(added.Longitude.str(), std::string("0773600.12345"));
    QCOMPARE(added.VDatum.str(), std::string("88"));
    QVERIFY(DescriptionForm()->cboSSN->findText("0014 NEW ONE", Qt::MatchStartsWith) >= 0);

    // The set-up is kept for the next import and the next run.
    QCOMPARE(GetSetting("Parvane", "dlgDelimAndType", "Col 0", ""), std::string("Designation"));
    QCOMPARE(GetSetting("Parvane", "dlgDelimAndType", "Col 3", ""), std::string("Tech (W, X)"));
    QCOMPARE(GetSetting("Parvane", "dlgDelimAndType", "DelimChar", ""), std::string("Pipe (|)"));
    QCOMPARE(GetSetting("Parvane", "dlgDelimAndType", "Technique", ""), std::string("G"));
    QVERIFY(HasSetting("Parvane", "dlgDelimAndType", "Top"));
  }

  // A file in signed decimal degrees: a minus is south on a latitude and
  // west on a longitude, a plus north and east, a letter wins; one digit before the point is
  // decimal degrees too. A line whose minutes are out of range is left out
  // and named, and the line after it is imported and listed. GeoConvert -d
  // -p 4: -33.8599722 151.2111111 is 33d51'35.89992"S 151d12'39.99996"E;
  // 48.8583333333 -2.2944444444 is 48d51'30.00000"N 002d17'40.00000"W;
  // -5.5 -0.75 is 05d30'00.00000"S 000d45'00.00000"W.
  void signedPositionsAndOneOutOfRange() {
    fx.prompts->textAnswers.push_back(PointsFile(
        "SYDNEY 1|-33.8599722|151.2111111E\r\nBAD ONE|38 75 00|77 30 00\r\nAFTER|38 30 0.5|-77 30 0.5\r\n"
        "PARIS|48.8583333333|-2.2944444444\r\nLIMA|-5.5|-0.75\r\n"));
    ImportDecimalPipes();
    QCOMPARE(fx.prompts->messages(), std::vector<std::string>{"\r\n4 Points created.\r\n"
                                                              "Invalid position in line 2 (BAD ONE): left out."});
    fx.prompts->asked.clear();
    const std::string bytes = fx.ProjectBytes();
    QCOMPARE(bytes.size(), 7 * kDescRecordLength);
    const DescRecord sydney = DelimRecordAt(bytes, 4);
    QCOMPARE(sydney.LatHemi.str() + sydney.Latitude.str(), std::string("S335135.89992"));
    QCOMPARE(sydney.LonHemi.str() + sydney.Longitude.str(), std::string("E1511239.99996"));
    const DescRecord after = DelimRecordAt(bytes, 5);
    QCOMPARE(after.LatHemi.str() + after.Latitude.str(), std::string("N383000.5    "));
    QCOMPARE(after.LonHemi.str() + after.Longitude.str(), std::string("W0773000.5    "));
    QVERIFY(DescriptionForm()->cboSSN->findText("0015 AFTER", Qt::MatchStartsWith) >= 0);
    const DescRecord paris = DelimRecordAt(bytes, 6);
    QCOMPARE(paris.LatHemi.str() + paris.Latitude.str(), std::string("N485130.00000"));
    QCOMPARE(paris.LonHemi.str() + paris.Longitude.str(), std::string("W0021740.00000"));
    const DescRecord lima = DelimRecordAt(bytes, 7);
    QCOMPARE(lima.LatHemi.str() + lima.Latitude.str(), std::string("S053000.00000"));
    QCOMPARE(lima.LonHemi.str() + lima.Longitude.str(), std::string("W0004500.00000"));
  }

  // A file that only adds marks, with one line naming a mark of the project
  // (BUNINYONG, adjusted: its position stays): the import read that mark
  // without the project's lock, and its write of the new mark was built on
  // that reading ("WRITE AUDIT VIOLATION"). The new mark is added, the
  // adjusted one is left byte for byte, and the audit finds nothing.
  void aMatchedMarkLeftAsItIsBesideNewMarks() {
    ForgetWriteAuditViolations();
    const std::string before = fx.ProjectBytes();
    fx.prompts->textAnswers.push_back(PointsFile("BUNINYONG|38.5|77.5\r\nNEW ONE|38.6|77.6\r\n"));
    ImportDecimalPipes();
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{"\r\n1 Points created.\r\n"
                                      "Line 1 (BUNINYONG) not taken: the mark's position is adjusted."});
    fx.prompts->asked.clear();
    QStringList found;
    for (const WriteAuditViolation& v : WriteAuditViolations()) found << QString::fromStdString(v.text());
    QCOMPARE(found, QStringList());
    const std::string bytes = fx.ProjectBytes();
    QCOMPARE(bytes.size(), 4 * kDescRecordLength);
    QCOMPARE(bytes.substr(0, 3 * kDescRecordLength), before);
    const DescRecord added = DelimRecordAt(bytes, 4);
    QCOMPARE(added.SSN.str() + " " + added.Designation.trimmed(), std::string("0014 NEW ONE"));
    QCOMPARE(added.Latitude.str(), std::string("383600.00000"));
  }

  // Nothing chosen, nothing to read, the set-up cancelled, a short line:
  // a clear message where there is one, and the project as it was unless a
  // line was imported before the stop.
  void cancelledAndBadInput() {
    const std::string before = fx.ProjectBytes();
    fx.prompts->textAnswers.push_back("\x18");
    fx.main->action("mnuGetPosDelFile")->trigger();
    QCOMPARE(fx.prompts->messages(), std::vector<std::string>{});

    fx.prompts->textAnswers.push_back(PointsFile(""));
    fx.main->action("mnuGetPosDelFile")->trigger();
    QCOMPARE(fx.prompts->messages(), std::vector<std::string>{"Input past end of file"});
    fx.prompts->asked.clear();

    fx.prompts->textAnswers.push_back(PointsFile("A|38.5|77.5\r\n"));
    pvtest::WhenModal([](QWidget* w) {
      auto* d = qobject_cast<dlgDelimAndType*>(w);
      SetUpColumns(d, "Pipe (|)", {"PID", "PID"});
      d->CancelButton->click();
    });
    fx.main->action("mnuGetPosDelFile")->trigger();
    QCOMPARE(fx.prompts->messages(), std::vector<std::string>{});
    QCOMPARE(fx.ProjectBytes(), before);

    fx.prompts->textAnswers.push_back(PointsFile("A|38.5|77.5\r\nB|38.6\r\n"));
    pvtest::WhenModal([](QWidget* w) {
      auto* d = qobject_cast<dlgDelimAndType*>(w);
      SetUpColumns(d, "Pipe (|)", {"Designation", "Lat (DD.ddddddddd)", "Lon (DDD.ddddddddd)"});
      d->OKButton->click();
    });
    fx.main->action("mnuGetPosDelFile")->trigger();
    QCOMPARE(fx.prompts->messages(), std::vector<std::string>{"Subscript out of range"});
    fx.prompts->asked.clear();
    QCOMPARE(fx.ProjectBytes().size(), before.size() + kDescRecordLength);
    QVERIFY(DescriptionForm()->cboSSN->findText("0014 A", Qt::MatchStartsWith) >= 0);
  }

  void dialogChecksTheSetUp() {
    QPointer<dlgDelimAndType> d = DelimAndTypeDialog(fx.main.get());
    d->show();
    // The tab entry gives the tab character.
    SetUpColumns(d, "Tab      ", {"PID", "Tech (HH1, HH2)"});
    d->OKButton->click();
    QCOMPARE(d->Tag, QString("\t"));
    QVERIFY(!d->isVisible());

    d->show();
    SetUpColumns(d, "Comma (,)", {"PID", "Tech (HH1, HH2)"});
    d->OKButton->click();
    QCOMPARE(fx.prompts->messages(),
             std::vector<std::string>{"Delimiting character is invalid with this data type:\r\nTech (HH1, HH2)"});
    fx.prompts->asked.clear();
    QVERIFY(d->isVisible());

    SetUpColumns(d, "Pipe (|)", {"Lat (DD.ddddddddd)", "Other (ignore)", "Other (ignore)", "",
                                 "Lat (DD.ddddddddd)"});
    fx.prompts->messageAnswers = {MsgResult::Ok, MsgResult::Cancel};
    d->OKButton->click();  // OK: back to the set-up
    QVERIFY(d->isVisible());
    d->OKButton->click();  // Cancel: the dialog closes as cancelled
    QVERIFY(!d->isVisible());
    QCOMPARE(d->Tag, QString());
    QCOMPARE(fx.prompts->asked.size(), std::size_t(2));
    QCOMPARE(fx.prompts->asked[0].text, std::string("Data type duplicated!"));
    QCOMPARE(fx.prompts->asked[0].title, std::string("Error"));
    fx.prompts->asked.clear();
    // The cancelled set-up was not stored.
    QCOMPARE(GetSetting("Parvane", "dlgDelimAndType", "DelimChar", ""), std::string("Tab      "));

    // Escape cancels.
    d->show();
    d->Tag = "x";
    QTest::keyClick(d->cboHTech->lineEdit(), Qt::Key_Escape);
    QCOMPARE(d->Tag, QString());
    QVERIFY(!d->isVisible());
  }

  void dialogZoneUnitsAndKeys() {
    QPointer<dlgDelimAndType> d = DelimAndTypeDialog(fx.main.get());
    DelimDialogLists lists;
    QCOMPARE(LoadDelimDialogLists(lists), std::string());
    d->cboHTech->setEditText("X");
    d->PrepareLists(lists);
    QCOMPARE(d->cboHTech->currentText(), QString("X"));  // the horizontal boxes keep their text
    QCOMPARE(d->cboVTech->currentText(), QString());
    d->show();
    QVERIFY(!d->fraSPC->isVisible());
    Choose(d->cboDataType[4], "SPC (EEEEEEE.eee)");
    QVERIFY(d->fraSPC->isVisible());
    Choose(d->cboSPCZone, "MD   ");
    QCOMPARE(d->cboUnits->currentText(), QString("sFT"));
    Choose(d->cboSPCZone, "AK 2 ");
    QCOMPARE(d->cboUnits->currentText(), QString("M"));

    // Small letters become capitals; "(" and "," are refused.
    d->cboVDatum->setEditText({});
    d->cboVDatum->setFocus();
    QTest::keyClicks(d->cboVDatum->lineEdit(), "n(g,8");
    QCOMPARE(d->cboVDatum->currentText(), QString("NG8"));
    QTest::keyClicks(d->txtSampleData, "z");
    QCOMPARE(d->txtSampleData->text(), QString());

    // Stored set-ups come back in a fresh dialog; a stored northing shows the
    // SPC frame, an easting alone does not.
    for (const auto& [type, shown] : {std::pair{"SPC (NNNNNNN.nnn)", true}, std::pair{"SPC (EEEEEEE.eee)", false}}) {
      delete d;
      SaveSetting("Parvane", "dlgDelimAndType", "Col 2", type);
      SaveSetting("Parvane", "dlgDelimAndType", "Datum", "27");
      d = DelimAndTypeDialog(fx.main.get());
      d->show();
      QCOMPARE(d->cboDataType[2]->currentText(), QString(type));
      QCOMPARE(d->cboHDatum->currentText(), QString("27"));
      QCOMPARE(d->fraSPC->isVisible(), shown);
    }
    delete d;
  }
};

PV_QTEST_MAIN(DelimImportMenu)
#include "delimimport_qtest.moc"
