// Passing through Parvane's other windows that show a stored record or
// setting and can save it: each is opened as the user opens it (from the
// main window's menus where it is a menu command's), every box and list is
// entered and left by Tab twice round, each tab clicked, the user goes to
// another program and comes back, then the window's Save/OK is pressed.
// What the user did not change stays: the project file and the settings
// file are byte for byte as before.
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "datasheet/loginsettings.h"
#include "datasheet/ui/frmLogin.h"
#include "filetools/ui/dlgLoginToHost.h"
#include "geodesy/delimimport.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmFTP.h"
#include "geodesy/ui/frmGPPC.h"
#include "geodesy/ui/frmGeoInv.h"
#include "mainwindowharness.h"
#include "platform/settings.h"
#include "projectedit/ui/dlgRepData.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/websettings.h"
#include "support/passthrough.h"
#include "support/qtestmain.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

// A header and two recovered marks: 0012 with its position, both heights,
// the geoid height, its datums and state plane zone; 0013 with a position
// and no height at all; 0014 with an ellipsoid and a geoid height and no
// orthometric one. All in the zone the window shows.
std::string WalkedProject() {
  DescRecord header;
  ClearRecord(header);
  header.SSN = "0000";
  DescRecord a;
  ClearRecord(a);
  a.SSN = "0012";
  a.Designation = "FLINDERS";
  a.DRCode = "R";
  a.RecCode = "T";
  a.Condition = "G";
  a.Latitude = "391234.56789";
  a.LatHemi = "N";
  a.Longitude = "0771234.56789";
  a.LonHemi = "W";
  a.HDatum = "83";
  a.HOrder = "B";
  a.HSource = "A";
  a.OrthoHeight = "12.345";
  a.VDatum = "88";
  a.EllipHeight = "-20.512";
  a.GeoidHeight = "-32.857";
  a.SPCZone1 = "MD   ";
  a.PackTime = "1234";
  a.NewText = "RECOVERED AS DESCRIBED.";
  DescRecord b;
  ClearRecord(b);
  b.SSN = "0013";
  b.Designation = "BUNINYONG";
  b.DRCode = "R";
  b.RecCode = "T";
  b.Condition = "G";
  b.Latitude = "373910.15610";
  b.LatHemi = "N";
  b.Longitude = "0760424.61610";
  b.LonHemi = "W";
  b.HDatum = "83";
  b.HSource = "S";
  b.SPCZone1 = "MD   ";
  b.PackTime = "1234";
  b.NewText = "RECOVERED AS DESCRIBED.";
  DescRecord c = b;
  c.SSN = "0014";
  c.Designation = "SMYTHESDALE";
  c.Latitude = "373500.00000";
  c.HSource = "A";
  c.EllipHeight = "30.12";
  c.GeoidHeight = "-32.50";
  return std::string(RecordBytes(header)) + std::string(RecordBytes(a)) + std::string(RecordBytes(b)) +
         std::string(RecordBytes(c));
}

}  // namespace

class PassThroughWindows : public QObject {
  Q_OBJECT

  pvtest::MainWindowHarness h;

  struct Row {
    std::function<void(PassThroughWindows&)> before;  // settings stored before the run
    std::function<void(PassThroughWindows&)> walk;    // opens, walks and saves
    // Run with the project open, before the files are read: the window used
    // once already (its placement stored, the last import's set-up kept).
    std::function<void(PassThroughWindows&)> prime = {};
  };

  void Pick(QComboBox* box, const char* ssn) {
    const int i = box->findText(ssn, Qt::MatchStartsWith);
    QVERIFY2(i >= 0, ssn);
    Q_EMIT box->activated(i);
  }
  // The modal window the command shows, walked and then left by `button`.
  void WalkModal(const char* button, const std::function<void()>& open) {
    bool walked = false;
    pvtest::WhenModal([&walked, button](QWidget* modal) {
      pvtest::PassThrough(modal);
      walked = true;
      auto* b = modal->findChild<QPushButton*>(button);
      if (b && b->isVisible())
        QTest::mouseClick(b, Qt::LeftButton);
      else if (auto* d = qobject_cast<QDialog*>(modal))
        d->reject();  // the walk closed it, or it has no such button: the row fails
    });
    open();
    QVERIFY(walked);
    QVERIFY(!QApplication::activeModalWidget());
  }
  // Enter pressed in every box of a window whose Enter moves on (twice
  // round); a button is passed by Tab, never pressed.
  static void EnterThrough(QWidget* window) {
    const int stops = static_cast<int>(pvtest::TabStops(window).size());
    for (int i = 0; i < 2 * (stops + 1) && window->isVisible(); ++i) {
      QWidget* at = QApplication::focusWidget();
      if (at && at->window() == window && (qobject_cast<QLineEdit*>(at) || qobject_cast<QComboBox*>(at)))
        QTest::keyClick(at, Qt::Key_Return);
      else
        pvtest::TabOn(window);
      QApplication::processEvents();
    }
  }
  void ExpectOnlySaid(const std::string& message) {
    QCOMPARE(h.prompts->messages(), std::vector<std::string>{message});
    h.prompts->asked.clear();
  }

  // Tools > Geographic to State Plane and UTM: the mark read from the source
  // point and saved into the same point.
  void GppcSavedOver(const char* ssn) {
    h.w->action("mnuGPPC")->trigger();
    frmGPPC* f = ExistingGPPCForm();
    QVERIFY(f && f->isVisible());
    Pick(f->cboSource, ssn);
    Pick(f->cboDestination, ssn);
    QCOMPARE(f->cboDestination->currentText(), QString(ssn));
    pvtest::PassThrough(f);
    EnterThrough(f);
    QCOMPARE(f->cboSource->currentText(), QString(ssn));
    QTest::mouseClick(f->cmdSave, Qt::LeftButton);
    ExpectOnlySaid("Position saved to file!");
  }

  static const std::map<QString, Row>& Rows() {
    static const std::map<QString, Row> rows = {
        {"FTP, closed",
         {[](PassThroughWindows&) {
            SaveSetting("Parvane", "Settings", "FTPURL", "ftp.example");
            SaveSetting("Parvane", "Settings", "FTPUserID", "PARTY1");
            SaveSetting("Parvane", "Settings", "FTPViewHidden", "0");
          },
          [](PassThroughWindows& t) {
            t.h.w->action("mnuFTP")->trigger();
            frmFTP* f = FtpWindow();
            QVERIFY(f->isVisible());
            pvtest::PassThrough(f);
            QCOMPARE(f->cboUrl->currentText(), QString("ftp.example"));
            f->close();
            QTRY_VERIFY(!f->isVisible());
          },
          [](PassThroughWindows& t) {
            t.h.w->action("mnuFTP")->trigger();
            FtpWindow()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
          }}},
        {"GPPC, a mark with heights",
         {{}, [](PassThroughWindows& t) { t.GppcSavedOver("0012"); }}},
        {"GPPC, a mark with no orthometric height",
         {{}, [](PassThroughWindows& t) { t.GppcSavedOver("0014"); }}},
        {"GPPC, a mark with no heights",
         {{}, [](PassThroughWindows& t) { t.GppcSavedOver("0013"); }}},
        {"Geodetic Forward/Inverse, Save Position over the To mark",
         {{},
          [](PassThroughWindows& t) {
            t.h.w->action("mnuGeoInv")->trigger();
            frmGeoInv* f = ExistingGeoInvForm();
            QVERIFY(f && f->isVisible());
            t.Pick(f->cboSSN, "0012");
            t.Pick(f->cboToSSN, "0013");
            pvtest::PassThrough(f);
            EnterThrough(f);
            QCOMPARE(f->cboToSSN->currentText(), QString("0013"));
            QTest::mouseClick(f->CmdSavePos, Qt::LeftButton);
            t.ExpectOnlySaid("Position saved to file!");
          }}},
        {"Positions from a delimited text file, the last import's set-up",
         {[](PassThroughWindows& t) {
            // As the last import's OK stored them: every column, the unused
            // ones empty.
            const char* section = "dlgDelimAndType";
            for (int i = 3; i < kDelimColumns; ++i) SaveSetting("Parvane", section, "Col " + std::to_string(i), "");
            SaveSetting("Parvane", section, "Col 0", "Designation");
            SaveSetting("Parvane", section, "Col 1", "Lat (DDMMSS.sssss)");
            SaveSetting("Parvane", section, "Col 2", "Lon (DDDMMSS.sssss)");
            SaveSetting("Parvane", section, "DelimChar", "Comma (,)");
            SaveSetting("Parvane", section, "Order", "");
            SaveSetting("Parvane", section, "Source", "S");
            SaveSetting("Parvane", section, "Datum", "83");
            SaveSetting("Parvane", section, "Technique", "");
            pvtest::WriteBytes(t.h.dir / "points.txt", "BUNINYONG,373910.15610,0760424.61610\r\n");
          },
          [](PassThroughWindows& t) {
            t.h.prompts->textAnswers.push_back((t.h.dir / "points.txt").string());
            t.WalkModal("OKButton", [&t] { t.h.w->action("mnuGetPosDelFile")->trigger(); });
            t.ExpectOnlySaid("1 Points updated.");
          },
          [](PassThroughWindows& t) {
            // The last import, with this set-up: its place is stored too.
            t.h.prompts->textAnswers.push_back((t.h.dir / "points.txt").string());
            pvtest::WhenModal([](QWidget* modal) {
              QTest::mouseClick(modal->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
            });
            t.h.w->action("mnuGetPosDelFile")->trigger();
            t.ExpectOnlySaid("1 Points updated.");
            t.h.prompts->fileRequests.clear();
          }}},
        {"Replace Data, a Change To typed over the preset one",
         {{},
          [](PassThroughWindows& t) {
            pvtest::WhenModal([](QWidget* modal) {
              auto* d = qobject_cast<dlgRepData*>(modal);
              if (!d) return;
              d->cboDataTypes->setFocus();
              d->cboDataTypes->setCurrentIndex(d->cboDataTypes->findText("Pack Time"));
              d->cboChgFrom->setFocus();
              QApplication::processEvents();
              QCOMPARE(d->cboChangeTo->currentText(), QString("0000"));
              d->cboChangeTo->setFocus();
              d->cboChangeTo->lineEdit()->selectAll();
              QTest::keyClicks(d->cboChangeTo, "1234");
              pvtest::PassThrough(d);
              QCOMPARE(d->cboChangeTo->currentText(), QString("1234"));
              QTest::mouseClick(d->OKButton, Qt::LeftButton);
            });
            t.h.w->action("mnuRepData")->trigger();
            QCOMPARE(t.h.prompts->messages().size(), std::size_t(1));
            QVERIFY(t.h.prompts->messages()[0].ends_with(" changes made!"));
            t.h.prompts->asked.clear();
          }}},
        {"Web Hosts",
         {[](PassThroughWindows&) {
            SaveSetting("Parvane", "Settings", kAgencyHostKey, "https://marks.example/desc");
            SaveSetting("Parvane", "Settings", kNamesHostKey, "http://names.example:8080");
          },
          [](PassThroughWindows& t) { t.WalkModal("cmdOK", [&t] { t.h.w->action("mnuWebHosts")->trigger(); }); }}},
        {"DFile options",
         {[](PassThroughWindows&) {
            SaveSetting("Parvane", "Settings", "DFileOptions", "True");
            SaveSetting("Parvane", "Settings", "DFilePrec", "2");
          },
          [](PassThroughWindows& t) {
            t.WalkModal("cmdOkay", [&t] { t.h.w->action("mnuDfileOptions")->trigger(); });
            QCOMPARE(GetSetting("Parvane", "Settings", "DFilePrec", ""), std::string("2"));
          }}},
        {"Log in to a host",
         {[](PassThroughWindows&) {
            SaveSetting("Parvane", kLoginToHostSection, "IPAddress", "ftp.example");
            SaveSetting("Parvane", kLoginToHostSection, "UserID", "PARTY1");
          },
          [](PassThroughWindows& t) {
            t.WalkModal("OKButton", [&t] {
              dlgLoginToHost* d = LoginToHostDialog(t.h.w.get());
              d->exec();
            });
          }}},
        {"Log in to the agency's web site",
         {[](PassThroughWindows&) { SaveLoginValues({false, "FIELDUSER", ""}); },
          [](PassThroughWindows& t) {
            t.WalkModal("cmdOK", [&t] { LoginDialog(t.h.w.get())->exec(); });
            QVERIFY(LoginDialog()->LoginSucceeded);
          }}},
        {"Text editor on a file, saved unchanged",
         {[](PassThroughWindows& t) {
            pvtest::WriteBytes(t.h.dir / "notes.txt", "FIRST LINE\r\n  INDENTED 12.345\r\n\r\nLAST\r\n");
          },
          [](PassThroughWindows& t) {
            const std::string path = (t.h.dir / "notes.txt").string();
            frmEdit* e = EditWindow();
            e->Fill(pvtest::ReadBytes(path), "Edit", path, "Text File - " + path);
            // The text box is the window's one stop: Tab stays there, typing
            // nothing; the user passes through the text with the caret keys.
            pvtest::PassThrough(e);
            e->txtEdit->setFocus();
            for (Qt::Key k : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Home})
              QTest::keyClick(e->txtEdit, k);
            QTest::keyClick(e->txtEdit, Qt::Key_Home, Qt::ControlModifier);
            pvtest::ElsewhereAndBack(e);
            e->mnuSaveFile_Click();
            QVERIFY(!e->ChangesNotSaved);
            t.h.prompts->asked.clear();
          }}},
    };
    return rows;
  }

 private Q_SLOTS:
  void init() { h.Start("passwalk"); }
  void cleanup() {
    delete ExistingGPPCForm();
    delete ExistingGeoInvForm();
    if (IsEditWindowLoaded()) delete EditWindow();
    if (IsFtpWindowLoaded()) delete FtpWindow();
    h.Stop();
  }

  void passingThroughAndSavingChangesNoFile_data() {
    QTest::addColumn<QString>("window");
    for (const auto& [name, row] : Rows()) QTest::newRow(name.toLatin1().constData()) << name;
  }
  void passingThroughAndSavingChangesNoFile() {
    QFETCH(QString, window);
    const Row& row = Rows().at(window);
    if (row.before) row.before(*this);
    SyncSettings("Parvane");
    h.OpenProject(WalkedProject());
    if (row.prime) row.prime(*this);
    SyncSettings("Parvane");
    const fs::path home = h.dir.parent_path();
    const auto before = pvtest::FilesUnder(home);
    QVERIFY(std::any_of(before.begin(), before.end(), [](const auto& f) { return f.first.ends_with("/Parvane.ini"); }));

    row.walk(*this);
    if (QTest::currentTestFailed()) return;
    SyncSettings("Parvane");
    SyncSettings(strProgramTitle);
    const auto after = pvtest::FilesUnder(home);
    for (const auto& [path, bytes] : before) {
      QVERIFY2(after.count(path), ("gone: " + path).c_str());
      if (after.at(path) == bytes) continue;
      std::size_t at = 0;
      while (at < bytes.size() && at < after.at(path).size() && bytes[at] == after.at(path)[at]) ++at;
      if (path.ends_with(".txt") || path.ends_with(".ini")) {
        const QStringList was = QString::fromLatin1(bytes).split('\n');
        const QStringList now = QString::fromLatin1(after.at(path)).split('\n');
        for (qsizetype i = 0; i < was.size() && i < now.size(); ++i) QCOMPARE(now[i], was[i]);
        QCOMPARE(now.size(), was.size());
      }
      const std::string where = path + " differs at byte " + std::to_string(at) + ": [" +
                                bytes.substr(at > 20 ? at - 20 : 0, 60) + "] became [" +
                                after.at(path).substr(at > 20 ? at - 20 : 0, 60) + "]";
      QFAIL(where.c_str());
    }
    // (A file saved puts its old version in the bin, as every save does.)
    for (const auto& [path, bytes] : after)
      QVERIFY2(before.count(path) || path.find("/Trash/") != std::string::npos, ("new: " + path).c_str());
    QVERIFY2(h.prompts->asked.empty(), h.prompts->asked.empty() ? "" : h.prompts->asked[0].text.c_str());
  }
};

PV_QTEST_MAIN(PassThroughWindows)
#include "passthroughwindows_qtest.moc"
