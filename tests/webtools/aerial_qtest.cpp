// The aerial view from the windows: WebTools > Aerial View on an open
// project and the description window's Aerial button, through the prompts
// seam to the files on disk and the file handed to the desktop's viewer.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "descwindowtest.h"
#include "../store/startupfixture.h"
#include "datasheet/webrequest.h"
#include "description/ui/frmDescription.h"
#include "filetools/ui/frmEdit.h"
#include "gpsmap/kmlwriter.h"
#include "parvane/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/ui/desktopopen.h"
#include "projectforms/ui/frmPosition.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/texthelpers.h"
#include "webtools/aerialview.h"

namespace fs = std::filesystem;

namespace {

DescRecord AerialWindowMark(const std::string& ssn, const std::string& pid, const std::string& desig,
                            const std::string& lat, const std::string& lon) {
  DescRecord r = DescWindowTest::PositionedMark(ssn, pid, desig, lat, lon);
  r.DRCode = "R";
  r.RecCode = "T";
  r.OrthoHeight = "150.25";
  r.HOrder = "2";
  return r;
}

}  // namespace

class WebToolsAerial : public DescWindowTest {
  Q_OBJECT

  std::vector<std::string> opened;

  static void Retype(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(box, text);
  }

 private slots:
  void init() {
    SetUpWindows("aerial");
    // The agency host as a user has it set (the links need it).
    SaveSetting("Parvane", "Settings", "AgencyHost", "https://agency.example/");
    opened.clear();
    InstallFileOpener([this](const std::string& path) { opened.push_back(path); });
  }
  void cleanup() {
    TearDownWindows();
    InstallFileOpener({});
  }

  void aerialViewWritesBothFilesAndOpensTheDocument() {
    OpenProject({AerialWindowMark("0001", "AB0001", "ONE", "394512.50000", "0770203.00000"),
                 AerialWindowMark("0002", "AB0002", "TWO", "394612.50000", "0770303.00000")});
    QAction* item = w->action("mnuViewGE");
    QVERIFY(item && item->isEnabled());
    QCOMPARE(item->text(), QString("Aerial View"));
    item->trigger();
    QCOMPARE(Msgs(), QStringList{});
    const std::string kml = (dir / "job.kml").string();
    QCOMPARE(opened, std::vector<std::string>{kml});
    const std::string doc = pvtest::ReadBytes(kml);
    QVERIFY(doc.find("<name>ONE</name>") < doc.find("<name>TWO</name>"));
    QVERIFY(doc.find("    <altitude>5150.25</altitude>\r\n") != std::string::npos);
    QVERIFY(doc.ends_with("</Document>\r\n</kml>\r\n"));
    QVERIFY(pvtest::ReadBytes(AerialPagePath()).find("<a name=\"0002--\"></a>") != std::string::npos);
  }

  // Thousands of marks once froze the window (its menu drawn open) with
  // nothing shown: the hourglass and the progress window show while the
  // marks are written, the program's events are handled meanwhile, and both
  // are gone when the command ends.
  void aerialViewShowsItsProgress() {
    OpenProject({AerialWindowMark("0001", "AB0001", "ONE", "394512.50000", "0770203.00000"),
                 AerialWindowMark("0002", "AB0002", "TWO", "394612.50000", "0770303.00000")});
    bool waitPointer = true, shown = false;
    QString step;
    int maximum = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      const QCursor* pointer = QApplication::overrideCursor();
      if (!pointer) return;
      waitPointer = waitPointer && pointer->shape() == Qt::WaitCursor;
      dlgProcessing* d = ProcessingDialog();
      if (!d->isVisible()) return;
      shown = true;
      step = d->lblProcessing->text();
      maximum = d->Prgb->maximum();
    });
    watch.start(0);
    w->action("mnuViewGE")->trigger();
    watch.stop();
    QCOMPARE(Msgs(), QStringList{});
    QCOMPARE(opened, std::vector<std::string>{(dir / "job.kml").string()});
    QVERIFY(waitPointer);
    QVERIFY(shown);
    QCOMPARE(step, QString("Aerial View"));
    QCOMPARE(maximum, 6);  // three steps a mark
    QVERIFY(!ProcessingDialog()->isVisible());
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void aerialViewWithoutAPositionShowsTheFailure() {
    OpenProject({AerialWindowMark("0001", "AB0001", "ONE", "", "")});
    w->action("mnuViewGE")->trigger();
    QCOMPARE(Msgs(), QStringList{"Error creating kml file.\r\n\r\nNo mark of the project has a position."});
    QCOMPARE(prompts->asked.at(0).title, std::string("Error Number: 75"));
    QVERIFY(opened.empty());
    QVERIFY(!fs::exists(dir / "job.kml"));
  }

  // The message names the mark the document stops at (it once gave the
  // writer's text alone, which among thousands of marks points at none).
  void aerialViewStopsAtAMarkWithoutAnAngle() {
    struct Case {
      const char* latitude;
      const char* longitude;
      const char* message;
    } cases[] = {
        {"39*612", "0770303.00000", "Error creating kml file.\r\nSSN 0002 TWO: <*** Invalid angle - 39*612 ***>\r\n"},
        // A mark without a position (a recovery of a mark not found).
        {"", "", "Error creating kml file.\r\nSSN 0002 TWO: <*** Invalid angle -  ***>\r\n"},
    };
    for (const Case& c : cases) {
      OpenProject({AerialWindowMark("0001", "AB0001", "ONE", "394512.50000", "0770203.00000"),
                   AerialWindowMark("0002", "AB0002", "TWO", c.latitude, c.longitude)});
      w->action("mnuViewGE")->trigger();
      QCOMPARE(Msgs(), QStringList{c.message});
      QCOMPARE(prompts->asked.at(0).title, std::string("Error Number: 0"));
      QVERIFY(opened.empty());
      QVERIFY(!fs::exists(dir / "job.kml"));
    }
  }

  void aerialButtonChecksSavesAndOpensPilvorKml() {
    OpenProject({AerialWindowMark("0001", "AB0001", "ONE", "394512.50000", "0770203.00000")});
    frmDescription* f = OpenMark("0001");
    QCOMPARE(f->txtDesignation->text(), QString("ONE"));
    QCOMPARE(f->cmdGoogleView->text(), QString("Aerial"));
    QCOMPARE(f->cmdGoogleView->toolTip(), QString("Plot point in Google Earth"));
    const fs::path kml = ScratchFolder() / "Pilvor.kml";

    f->txtDesignation->setText("");
    f->cmdGoogleView->click();
    QCOMPARE(Msgs(), QStringList{"Designation required"});
    f->txtDesignation->setText("ONE");
    frmPosition* pos = f->Position();
    const QString lat = pos->txtLatitude->text();
    pos->txtLatitude->setText("");
    f->cmdGoogleView->click();
    QCOMPARE(Msgs(), (QStringList{"Designation required", "Position required"}));
    QVERIFY(opened.empty());
    QVERIFY(!fs::exists(kml));
    pos->txtLatitude->setText(lat);

    // An edited stamping is saved first, so the page shows it.
    Retype(f->txtStamp, "EDITED 1999");
    f->cmdGoogleView->click();
    QCOMPARE(Msgs(), (QStringList{"Designation required", "Position required"}));
    QCOMPARE(opened, std::vector<std::string>{kml.string()});
    const std::string doc = pvtest::ReadBytes(kml);
    QVERIFY(doc.find("    <altitude>450.25</altitude>\r\n    <heading>0</heading>\r\n    <tilt>0</tilt>\r\n") !=
            std::string::npos);
    QVERIFY(doc.find("    <styleUrl>#RedTri</styleUrl>") != std::string::npos);
    QVERIFY(doc.find("#0001--\">0001--</a></font>") != std::string::npos);
    QVERIFY(pvtest::ReadBytes(AerialPagePath()).find("EDITED 1999") != std::string::npos);
    int16_t flag = 1;
    ReadDescRecord(Des(), flag, 1);
    QCOMPARE(flag, int16_t(0));
    QCOMPARE(TrimBlanks(CurDesc.Stamping.view()), std::string("EDITED 1999"));
  }

  // No agency host set: the placemarks carry no link of a path alone (it
  // opened nothing), and the user is told the links need the host, as the
  // web commands say it; the documents are written and opened all the same.
  // The Aerial button of the description window the same.
  void aerialViewWithoutAHostWritesNoAgencyLinkAndSaysSo() {
    SaveSetting("Parvane", "Settings", "AgencyHost", "");
    OpenProject({AerialWindowMark("0001", "AB1234", "ONE", "394512.50000", "0770203.00000")});
    const QString notice =
        "The placemarks were written without their datasheet links.\r\n"
        "The agency web host is not set. Enter it in Tools > Options > Web Hosts.";
    w->action("mnuViewGE")->trigger();
    QCOMPARE(Msgs(), QStringList{notice});
    QCOMPARE(prompts->asked.at(0).title, std::string("Parvane"));
    const std::string kml = (dir / "job.kml").string();
    QCOMPARE(opened, std::vector<std::string>{kml});
    std::string doc = pvtest::ReadBytes(kml);
    QVERIFY(doc.find("<name>ONE</name>") != std::string::npos);
    QVERIFY(doc.find("#0001--\">0001--</a></font>") != std::string::npos);  // the local page
    QVERIFY2(doc.find("ds_mark") == std::string::npos && doc.find("piddesc") == std::string::npos, doc.c_str());

    prompts->asked.clear();
    opened.clear();
    frmDescription* f = OpenMark("0001");
    f->cmdGoogleView->click();
    QCOMPARE(Msgs(), QStringList{notice});
    const std::string pilvor = (ScratchFolder() / "Pilvor.kml").string();
    QCOMPARE(opened, std::vector<std::string>{pilvor});
    doc = pvtest::ReadBytes(pilvor);
    QVERIFY(doc.find("<name>ONE</name>") != std::string::npos);
    QVERIFY2(doc.find("ds_mark") == std::string::npos && doc.find("piddesc") == std::string::npos, doc.c_str());

    // With the host the links are there and nothing is said.
    SaveSetting("Parvane", "Settings", "AgencyHost", "https://agency.example/");
    prompts->asked.clear();
    w->action("mnuViewGE")->trigger();
    QCOMPARE(Msgs(), QStringList{});
    QVERIFY(pvtest::ReadBytes(kml).find("<a href=\"https://agency.example/cgi-bin/ds_mark.prl?PidBox=AB1234\">") !=
            std::string::npos);
  }

  // No program on the desktop opens the document (the offscreen platform has
  // none): WebTools > Aerial View and the Aerial button say so and where the
  // written document is, as Help does, instead of nothing.
  void withoutADesktopOpenerAerialViewSaysWhereTheDocumentIs() {
    InstallFileOpener({});
    OpenProject({AerialWindowMark("0001", "AB0001", "ONE", "394512.50000", "0770203.00000")});
    const QString lead = "The aerial view could not be opened.\r\nOpen it in an Earth viewer:\r\n";
    w->action("mnuViewGE")->trigger();
    const std::string kml = (dir / "job.kml").string();
    QCOMPARE(Msgs(), QStringList{lead + QString::fromStdString(kml)});
    QCOMPARE(prompts->asked.at(0).title, std::string("Parvane"));
    QVERIFY(pvtest::ReadBytes(kml).ends_with("</Document>\r\n</kml>\r\n"));

    prompts->asked.clear();
    frmDescription* f = OpenMark("0001");
    f->cmdGoogleView->click();
    const std::string pilvor = (ScratchFolder() / "Pilvor.kml").string();
    QCOMPARE(Msgs(), QStringList{lead + QString::fromStdString(pilvor)});
    QVERIFY(pvtest::ReadBytes(pilvor).ends_with("</Document>\r\n</kml>\r\n"));
  }
};

PV_QTEST_MAIN(WebToolsAerial)
#include "aerial_qtest.moc"
