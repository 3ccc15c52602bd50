// A fresh install's description road on the support folder exactly as
// shipped (Defaults.txt, Contrib.dat and the code tables), driven from
// Parvane's main window through the prompts seam: File > New, one new mark
// entered with what the defaults put in the description window, saved,
// Export > D-file > All Marks and the offered check. The check may find
// nothing that comes from the shipped data; and the version the D-file and
// its listing carry is the one the about box and the splash window show.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "support/qtestmain.h"
#include "support/whenmodal.h"
#include "../description/descwindowfixture.h"
#include "../support/answerprompts.h"
#include "description/ui/frmDescription.h"
#include "desctext/ui/frmDescText.h"
#include "parvane/ui/frmmain.h"
#include "platform/prompts.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/anglehelpers.h"
#include "store/descrecord.h"
#include "store/programversion.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "store/ui/textview.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// What the check finds on this road, all about entries the road leaves out
// (accession, job code, title and extent of the project; the mark's
// stamping, position and reference ties); none about what the shipped
// tables and defaults put in.
const QStringList kRoadFindings = {
    "--(ERROR) The accession prefix (project type) [   ] is invalid.",
    "--(WARNING) Job code blank.",
    "--(ERROR) Maximum latitude [N000001      ] must be greater",
    "--(WARNING) Project title blank.",
    "--(WARNING) No stamping found for disk type monument.",
    "--(ERROR) Station latitude [] not in range 900000       to 000001      .",
    "--(ERROR) Position source code cannot be blank.",
    "--(WARNING) Two or more reference distances not found in descriptive text",
};

// The findings of a check listing: every line that names an error or a
// warning.
QStringList Findings(const std::string& listing) {
  QStringList out;
  for (const QString& line : Q(listing).split("\r\n"))
    if (line.startsWith("--(ERROR)") || line.startsWith("--(WARNING)"))
      out << line;
  return out;
}

}  // namespace

class ShippedRoadTest : public QObject, pvtest::DescMainWindow<pvtest::AnsweringPrompts> {
  Q_OBJECT

  std::vector<ReadOnlyText> viewed;


 private slots:
  void init() {
    LoadMainWindow("road");
    viewed.clear();
    SetReadOnlyTextViewer([this](const ReadOnlyText& v, QWidget*) { viewed.push_back(v); });
  }
  void cleanup() {
    SetReadOnlyTextViewer({});
    CloseMainWindow();
  }

  void newMarkWithTheDefaultsToACheckedDFile() {
    // What the shipped Defaults.txt gave the run.
    QCOMPARE(Q(strDefAgency), QString("QZV"));
    QCOMPARE(Q(strDefNewMarkType), QString("DD"));

    // File > New: the state, the chief of party and the dates are the user's.
    prompts->textAnswers.push_back(Des());
    {
      pvtest::ModalAnswerer okay([](QWidget* modal) {
        if (auto* ds = qobject_cast<frmDataSet*>(modal)) {
          ds->cboState->setEditText("MD");
          ds->txtCOPInit->setText("ABC");
          ds->cmdOkay_Click();
        }
        if (auto* hz = qobject_cast<frmHorzDataSet*>(modal)) {
          hz->txtDtStart->setText("20240101");
          hz->txtDtComp->setText("20241231");
          hz->cmdOkay_Click();
        }
      });
      w->action("mnuFileNew")->trigger();
    }
    QVERIFY(fs::exists(Des()));
    prompts->asked.clear();

    // One new mark: monument, magnetic, setting and stability codes as the
    // defaults fill them.
    OpenWindow();
    Type(f->cboSSN, "1");
    Type(f->cboDRCode, "D");
    Type(f->txtDesignation, "EXAMPLE MARK A");
    f->cboState->setEditText("MD");
    f->cboCounty->setEditText("ALLEGANY");
    f->txtDateSet->setText("20240110");
    QCOMPARE(f->cboSurfCat->currentText(), QString("D"));
    QCOMPARE(f->cboSurfType->currentText(), QString("DD"));
    QCOMPARE(f->cboSurfMag->currentText(), QString("N"));
    QCOMPARE(f->cboSurfSet->currentText(), QString("30"));
    QCOMPARE(f->cboAgcyInsc->currentText(), QString("QZV"));
    // Setting code 30 asks for the specific setting.
    f->txtSetPhrase->setText("CONCRETE CURB");
    f->TextWindow()->txtViewFile->setPlainText("THE MARK IS SET IN THE TOP OF A CONCRETE CURB.");
    prompts->yesByDefault = true;
    f->cmdSave->click();
    QVERIFY(!f->Model().blnSaveCancelled);
    QTest::keyClick(f, Qt::Key_Escape);
    QTest::keyClick(f, Qt::Key_Escape);

    // Export > D-file > All Marks, and the check it offers.
    prompts->asked.clear();
    prompts->answers = {{"Headquarters", MsgResult::No}};
    prompts->inputs = {{"first leveling/GPS observation", "20240115"}};
    w->action("mnuExpDFile")->trigger();
    const fs::path dsc = fs::path(Des()).replace_extension(".dsc");
    QVERIFY(fs::exists(dsc));
    QVERIFY(!viewed.empty());
    const std::string listing = pvtest::ReadBytes(strErrFileName);
    const QStringList findings = Findings(listing);
    QCOMPARE(findings, kRoadFindings);

    // One version: the D-file's header, the listing, the about box and the
    // splash window.
    const std::string dscText = pvtest::ReadBytes(dsc);
    QVERIFY2(dscText.find("PARVANE " + PadFormat(intAppMajor, "00") + "." +
                          PadFormat(intAppMinor, "00") + "." + PadFormat(intAppRevision, "00")) !=
                 std::string::npos,
             dscText.substr(0, 40).c_str());
    const std::string version = ProgramVersionText();
    const std::string listed = "PARVANE CHECK (Version  " + std::to_string(intAppMajor) + " . " +
                               std::to_string(intAppMinor) + " . " + std::to_string(intAppRevision) + " )";
    QVERIFY2(listing.find(listed) != std::string::npos, listing.substr(0, 200).c_str());
    frmAbout about;
    QCOMPARE(about.lblVersion->text(), Q("Version " + version));
    frmQZVSplash splash;
    QCOMPARE(splash.lblVersion->text(), Q("Version " + version));
  }
};

PV_QTEST_MAIN(ShippedRoadTest)
#include "shippedroad_qtest.moc"
