// An open window the user typed into, and something else that would show it
// again from the file or the settings: a command of the main window or of
// the plot that reaches it, the mark lists refilled. What the user typed is
// still in its box afterwards, or the user was asked first; a later Save
// writes what was typed.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "description/ui/frmDescription.h"
#include "filetools/ui/frmFTP.h"
#include "geodesy/ui/frmGPPC.h"
#include "gpsmap/ui/frmPlot.h"
#include "mainwindowharness.h"
#include "platform/oldtext.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/texthelpers.h"
#include "support/passthrough.h"
#include "support/qtestmain.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

// A header and three recovered marks with positions, two of them a few
// hundred metres apart and one further off, so that the plot draws them all.
std::string KeptProject() {
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  std::string bytes(RecordBytes(header));
  const std::vector<std::pair<const char*, const char*>> marks = {
      {"0003", "ELM"}, {"0012", "FLINDERS"}, {"0020", "OAK"}};
  int place = 0;
  for (const auto& [ssn, designation] : marks) {
    DescRecord r;
    ClearRecord(r);
    r.SSN = ssn;
    r.Designation = designation;
    r.DRCode = "R";
    r.RecCode = "T";
    r.Condition = "G";
    r.Latitude = "38" + FormatNumber(45 + place, "00") + "00.00000";
    r.LatHemi = "N";
    r.Longitude = "0770" + std::to_string(place) + "00.00000";
    r.LonHemi = "W";
    r.HDatum = "83";
    r.HSource = "S";
    r.PackTime = "1234";
    r.NewText = "RECOVERED AS DESCRIBED.";
    bytes += std::string(RecordBytes(r));
    ++place;
  }
  return bytes;
}

// The designation of mark `ssn` of a project file on disk ("" when absent).
std::string DesignationOnDisk(const fs::path& path, int ssn) {
  const std::string bytes = pvtest::ReadBytes(path);
  for (std::size_t at = kDescRecordLength; at + kDescRecordLength <= bytes.size(); at += kDescRecordLength) {
    DescRecord r;
    SetRecordBytes(r, bytes.substr(at, kDescRecordLength));
    if (!r.SSN.isBlank() && Val(r.SSN.view()) == ssn) return TrimBlanks(r.Designation.str());
  }
  return "";
}

}  // namespace

class TypedKept : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;

  frmPlot* OpenPlot() {
    h.w->action("mnuPlot")->trigger();
    frmPlot* plot = ExistingPlotForm();
    if (!plot || !plot->isVisible()) return nullptr;
    h.prompts->asked.clear();
    return plot;
  }
  // The plot's popup on mark `ssn`, then its command `name`.
  static void PlotCommand(frmPlot* plot, int ssn, const char* name) {
    const PlotPoint p = plot->Tables().points[static_cast<std::size_t>(ssn)];
    plot->MouseDown(Qt::RightButton, p.easting, p.northing);
    plot->mnuGoto->hide();
    QCOMPARE(plot->Pick(), ssn);
    plot->action(name)->trigger();
    QApplication::processEvents();
  }
  // The description window opened from the plot at mark 0012, its
  // designation typed over (not saved).
  frmDescription* TypedInTwelve(frmPlot* plot) {
    PlotCommand(plot, 12, "mnuEdit");
    frmDescription* d = DescriptionForm();
    if (!d->isVisible()) return nullptr;
    for (int i = 0; i < 50 && d->txtDesignation->text() != "FLINDERS"; ++i) QTest::qWait(20);
    if (d->txtDesignation->text() != "FLINDERS") return nullptr;
    d->txtDesignation->setFocus();
    d->txtDesignation->selectAll();
    QTest::keyClicks(d->txtDesignation, "FLINDERS TYPED");
    h.prompts->asked.clear();
    return d;
  }

 private Q_SLOTS:
  void init() {
    h.Start("typedkept");
    strProgramTitle = "Parvane";
    h.OpenProject(KeptProject());
  }
  void cleanup() {
    if (frmPlot* p = ExistingPlotForm()) delete p;
    delete ExistingDescriptionForm();
    delete ExistingGPPCForm();
    h.Stop();

  }

  // Rows: what reaches the description window while it holds a typed,
  // unsaved designation of mark 0012; the questions it must ask (answered
  // Cancel) and whether it still shows mark 0012 afterwards.
  void descriptionWindowKeepsWhatWasTyped_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("the plot's Edit on another mark")
        << "plot edit 3" << QStringList{"Changes to SSN 12 have not been saved.\r\nSave them now?"};
    QTest::newRow("the plot's Edit on the same mark") << "plot edit 12" << QStringList{};
    QTest::newRow("the mark lists refilled (Options, by designation)") << "list by designation" << QStringList{};
    QTest::newRow("the plot's GPPC on the mark") << "plot gppc 12" << QStringList{};
    QTest::newRow("another program and back") << "elsewhere" << QStringList{};
    QTest::newRow("File > Plot again from the main window") << "plot again" << QStringList{};
    QTest::newRow("File > Open of the same project (the job read again)")
        << "open again" << QStringList{"Changes have not been saved.\r\nSave them now?"};
    QTest::newRow("Edit > Project Data from the main window, Esc in both windows")
        << "project data" << QStringList{};
    QTest::newRow("Edit > Renumber > Series from the main window")
        << "renumber" << QStringList{"Warning!\r\nThis will renumber all descriptions in this file.\r\nContinue?",
                                     "Changes have not been saved.\r\nSave them now?"};
    QTest::newRow("Edit > Descriptive Data from the main window")
        << "edit descriptive data" << QStringList{"Changes have not been saved.\r\nSave them now?"};
  }
  void descriptionWindowKeepsWhatWasTyped() {
    QFETCH(QString, cause);
    QFETCH(QStringList, asked);
    const fs::path project = strDesFileName;
    frmPlot* plot = OpenPlot();
    QVERIFY(plot);
    frmDescription* d = TypedInTwelve(plot);
    QVERIFY(d);
    const std::string before = pvtest::ReadBytes(project);

    h.prompts->messageAnswers.assign(static_cast<std::size_t>(asked.size()), MsgResult::Cancel);
    if (cause == "plot edit 3") PlotCommand(plot, 3, "mnuEdit");
    else if (cause == "plot edit 12") PlotCommand(plot, 12, "mnuEdit");
    else if (cause == "plot gppc 12") PlotCommand(plot, 12, "mnuGPPC");
    else if (cause == "list by designation") h.w->action("mnubyDesig")->trigger();
    else if (cause == "edit descriptive data") h.w->action("mnuEditDesc")->trigger();
    else if (cause == "elsewhere") pvtest::ElsewhereAndBack(d);
    else if (cause == "plot again") h.w->action("mnuPlot")->trigger();
    else if (cause == "renumber") {
      h.prompts->messageAnswers = {MsgResult::Yes, MsgResult::Cancel};
      h.prompts->textAnswers.push_back("100");
      h.w->action("mnuRenSer")->trigger();
    }
    else if (cause == "project data") {
      int escaped = 0;
      std::function<void(QWidget*)> esc = [&escaped, &esc](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_Escape);
        if (++escaped < 2) pvtest::WhenModal(esc);
      };
      pvtest::WhenModal(esc);
      h.w->action("mnuEditProj")->trigger();
      QCOMPARE(escaped, 2);
    }
    else if (cause == "open again") {
      h.prompts->textAnswers.push_back(project.string());
      h.w->action("mnuFileOpen")->trigger();
    }
    for (int i = 0; i < 20; ++i) QApplication::processEvents();

    QStringList said;
    for (const std::string& m : h.prompts->messages()) said << QString::fromStdString(m);
    QCOMPARE(said, asked);
    QVERIFY(d->isVisible());
    QCOMPARE(d->cboSSN->currentText().left(4), QString("0012"));
    QCOMPARE(d->txtDesignation->text(), QString("FLINDERS TYPED"));
    QCOMPARE(pvtest::ReadBytes(project), before);

    // Save writes what was typed, over mark 0012 only.
    h.prompts->asked.clear();
    h.prompts->messageAnswers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    QTest::mouseClick(d->cmdSave, Qt::LeftButton);
    QCOMPARE(DesignationOnDisk(project, 12), std::string("FLINDERS TYPED"));
    QCOMPARE(DesignationOnDisk(project, 3), std::string("ELM"));
    // The other marks and the header as they were; mark 0012 keeps its
    // position and text (what the save stamps besides is its own business).
    const std::string after = pvtest::ReadBytes(project);
    QCOMPARE(after.size(), before.size());
    for (std::size_t at = 0; at < before.size(); at += kDescRecordLength) {
      DescRecord was, now;
      SetRecordBytes(was, before.substr(at, kDescRecordLength));
      SetRecordBytes(now, after.substr(at, kDescRecordLength));
      if (TrimBlanks(was.SSN.str()) != "0012") {
        QCOMPARE(after.substr(at, kDescRecordLength), before.substr(at, kDescRecordLength));
        continue;
      }
      QCOMPARE(now.Latitude.str(), was.Latitude.str());
      QCOMPARE(now.Longitude.str(), was.Longitude.str());
      QCOMPARE(now.NewText.str(), was.NewText.str());
    }
  }

  // GPPC opened from the plot on mark 0012, a height typed into it: the
  // plot's GPPC on the same mark again, or the mark lists refilled, keep it.
  void gppcFromThePlotKeepsWhatWasTyped_data() {
    QTest::addColumn<QString>("cause");
    QTest::newRow("the plot's GPPC on the same mark") << "plot gppc 12";
    QTest::newRow("the mark lists refilled (Options, by designation)") << "list by designation";
  }
  void gppcFromThePlotKeepsWhatWasTyped() {
    QFETCH(QString, cause);
    frmPlot* plot = OpenPlot();
    QVERIFY(plot);
    PlotCommand(plot, 12, "mnuGPPC");
    frmGPPC* g = ExistingGPPCForm();
    QVERIFY(g && g->isVisible());
    QCOMPARE(g->txtStaName->text(), QString("FLINDERS"));
    g->txtElM->setFocus();
    g->txtElM->selectAll();
    QTest::keyClicks(g->txtElM, "12.3");
    h.prompts->asked.clear();

    if (cause == "plot gppc 12") PlotCommand(plot, 12, "mnuGPPC");
    else h.w->action("mnubyDesig")->trigger();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();

    QCOMPARE(g->cboSource->currentText(), QString("12"));
    QCOMPARE(g->txtElM->text(), QString("12.3"));
    QVERIFY(h.prompts->messages().empty());
  }

  // The FTP window open with a host and user typed (not yet connected):
  // File > FTP again brings it forward with what was typed.
  void ftpWindowKeepsWhatWasTyped() {
    h.w->action("mnuFTP")->trigger();
    frmFTP* f = FtpWindow();
    QVERIFY(f->isVisible());
    f->cboUrl->setFocus();
    f->cboUrl->setEditText("ftp.typed.example");
    f->txtUserID->setFocus();
    QTest::keyClicks(f->txtUserID, "PARTY9");
    h.w->action("mnuFTP")->trigger();
    QApplication::processEvents();
    QVERIFY(f->isVisible());
    QCOMPARE(f->cboUrl->currentText(), QString("ftp.typed.example"));
    QCOMPARE(f->txtUserID->text(), QString("PARTY9"));
    f->close();
  }
};

PV_QTEST_MAIN(TypedKept)
#include "typedkept_qtest.moc"
