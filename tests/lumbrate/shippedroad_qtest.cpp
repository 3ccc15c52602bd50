// A fresh install's leveling road on the support folder exactly as shipped
// (Rods.dat, inst.dat, Defaults.txt, Contrib.dat, Observers.txt, ...), driven
// from Lumbrate's main window through the prompts seam: File > New .hgz with
// a small description file, Translate > Topcon of a small raw file with the
// example instrument and rods, the offered .lvl check, File > Import .lvl
// Files and Check > VertObs (.hgz) File. Neither check may find anything:
// every value the road takes from the shipped tables has to pass the
// programs' own rules.
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "../support/answerprompts.h"
#include "support/projectrecords.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/editors/ui/dlglvldefaults.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "projectforms/ui/smalldialogs.h"
#include "store/descrecord.h"
#include "store/programversion.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "store/projectopen.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

QString Q(const std::string& s) { return QString::fromStdString(s); }

DescRecord Mark(const char* ssn, const char* desig, const char* lat, const char* lon) {
  DescRecord m = pvtest::PositionedMark(ssn, "", desig, lat, lon);
  m.Country = "US";
  m.State = "VA";
  m.County = "ALBEMARLE";
  return m;
}

// The description file of the line: a header of the shipped agency and the
// two bench marks the raw file runs between.
std::string DescriptionFile() {
  return pvtest::ProjectBytes(
      pvtest::LevelingHeader({{kHdrAgcyName.start, "QZV"}, {kHdrTitle.start, "EXAMPLE LINE"}}),
      {Mark("0012", "EXAMPLE MARK A", "380200.00000", "0783000.00000"),
       Mark("0013", "EXAMPLE MARK B", "380210.00000", "0783010.00000")});
}

// A forward and a backward running between marks 12 and 13 of two setups
// each, observed with the shipped example instrument (observer 1 of
// Observers.txt) and rods; probe temperatures before every setup.
const char* const kRawFile =
    "a,1,L12345,x,x,x,EXAMPLE1_1,EXAMPLE1,EXAMPLE2,x\r\n"
    "b,1,2,0012,x,2606120815,1,215,21\r\n"
    "y,205200\r\n"
    "g,1,123456,25300,x,3,2,x,x,x,x\r\n"
    "i,1,056789,24800,x,3,1,x,x,x\r\n"
    "t\r\n"
    "y,206201\r\n"
    "g,1,140000,30000,x,3,2,x,x,x,x\r\n"
    "i,1,080000,30500,x,3,2,x,x,x\r\n"
    "w,1,2,0013,2606120930,x,x,x,x,x,x,223_21\r\n"
    "b,1,2,0013,x,2606121000,2,223,21\r\n"
    "y,207202\r\n"
    "g,1,070000,24900,x,3,2,x,x,x,x\r\n"
    "i,1,130000,25200,x,3,1,x,x,x\r\n"
    "t\r\n"
    "y,208203\r\n"
    "g,1,060000,30400,x,3,2,x,x,x,x\r\n"
    "i,1,126668,30100,x,3,2,x,x,x\r\n"
    "w,1,2,0012,2606121100,x,x,x,x,x,x,231_21\r\n";

// The findings of the field-file check's listing, each from its "Error-" or
// "Warning-" on (without the line and column).
QStringList LvlFindings(const std::string& listing) {
  QStringList out;
  for (const QString& line : Q(listing).split("\r\n")) {
    qsizetype at = line.indexOf("Error-");
    if (at < 0) at = line.indexOf("Warning-");
    if (at >= 0) out << line.mid(at);
  }
  return out;
}

// The field-file check finds nothing: in particular nothing about the
// equipment, the tolerances or the observers the shipped tables give, and
// the E records carry the means of the probe temperatures the raw file holds.
const QStringList kTopconLvlFindings = {};

// The findings of the observation-file check's listing: the first line of
// each, trimmed.
QStringList ObsFindings(const std::string& listing) {
  QStringList out;
  for (const QString& line : Q(listing).split("\r\n"))
    if (line.trimmed().startsWith("--(ERROR)") || line.trimmed().startsWith("--(WARNING)"))
      out << line.trimmed();
  return out;
}

// What the observation-file check finds before the abstract has been made:
// no refraction corrections and no abstract records for the marks. Nothing
// of the line record the import wrote (its single part is left unnumbered,
// its position code waits for the abstract's section records), and nothing
// that comes from the shipped tables (the agency and its name, the
// equipment, the tolerance of the order and class, the time zones all pass).
const QStringList kObsFindingsBeforeAbstract = {
    "--(WARNING) Line 9 The refraction correction is blank on line 9",
    "--(WARNING) Line 11 The refraction correction is blank on line 11",
    "--(ERROR) No abstract record found for point 0012",
    "--(ERROR) No abstract record found for point 0013"};

}  // namespace

class ShippedRoadTest : public QObject {
  Q_OBJECT

  std::shared_ptr<pvtest::AnsweringPrompts> s;
  std::unique_ptr<frmMain> w;
  pvtest::StartupFolders folders;
  fs::path job;
  QTimer viewerCloser;

  void Trigger(const char* name) {
    QAction* a = w->action(name);
    QVERIFY2(a && a->isEnabled(), name);
    a->trigger();
  }

 private slots:
  void init() {
    ResetProgramState();
    ResetLevelingDefaults();
    strProgramTitle = kTitle;
    for (const char* section : {"frmMain", "Settings", "MRUList", "Defaults", "frmLineInfo"})
      DeleteSetting(kTitle, section);
    SyncSettings(kTitle);
    s = std::make_shared<pvtest::AnsweringPrompts>();
    InstallPrompts(s);
    // The support folder as shipped: nothing in the copy is replaced.
    folders = pvtest::MakeStartupFolders(false);
    pvtest::WriteBytes(folders.program / "Lumbrate.ini",
                       "SUPPORT FILE PATH=" + folders.support.string() + "/\r\nHELP FILE=\r\n");
    w = std::make_unique<frmMain>(folders.program);
    w->endProgram = [] {};
    w->today = [] { return QDate(2026, 12, 12); };
    // The project windows and the level line form as a user fills them.
    w->showModal = [](QDialog& d) {
      if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
        ds->txtJobCode->setText("LV");
        ds->cmdOkay_Click();
      } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
        hz->cmdOkay_Click();
      } else if (auto* line = qobject_cast<frmLineInfo*>(&d)) {
        LineInfoBoxes b = line->Boxes();
        b.txtState = "VA";
        b.txtChief = "ABC";
        b.txtLineTitle[0] = "EXAMPLE LINE";
        line->SetBoxes(b);
        line->cmdOkay_Click();
      }
    };
    // The leveling defaults as a new user types them: rod units,
    // temperature scale, the time zone of the marks, probe heights, stadia
    // code, order and class. Equipment comes from the raw file and tables.
    w->showLevelingDefaults = [this] {
      dlglvldefaults* d = LevelingDefaultsDialog(w.get());
      d->Tag.clear();
      d->LoadBoxes();
      d->cboUnits->setEditText("CM");
      d->cboTempScale->setEditText("C");
      d->cboTimeZone->setEditText("Q");
      d->cboStadiaCode->setEditText("H");
      d->txtUProbeHt->setText("1.5");
      d->txtLProbeHt->setText("0.5");
      d->txtOrder->setText("1");
      d->txtClass->setText("2");
      d->OKButton_Click();
      return d->Tag;
    };
    QVERIFY(w->Form_Load());
    job = pvtest::MakeTempDir("road");
    SaveSetting(kTitle, "Settings", "TvlDirectory", job.string() + "/");
    SaveSetting(kTitle, "Settings", "LastDirectory", job.string() + "/");
    SyncSettings(kTitle);
    // The listings come up in the viewer, modally for the .lvl check.
    viewerCloser.setInterval(50);
    connect(&viewerCloser, &QTimer::timeout, [] {
      if (frmEdit* v = EditWindow(); v && v->isVisible()) v->hide();
    });
    viewerCloser.start();
  }

  void cleanup() {
    viewerCloser.stop();
    viewerCloser.disconnect();
    w.reset();
    InstallPrompts(nullptr);
    ResetLevelingDefaults();
    ResetProgramState();
  }

  void rawFileToCheckedObservationFile() {
    const fs::path des = job / "line.des", hgz = job / "line.hgz", raw = job / "LINE1.lev";
    pvtest::WriteBytes(des, DescriptionFile());
    pvtest::WriteBytes(raw, kRawFile);

    // File > New .hgz, on the description file of the line.
    s->textAnswers = {hgz.string(), des.string()};
    s->answers = {{"Use this description file", MsgResult::No}};
    Trigger("mnuFileNewHgz");
    QVERIFY2(fs::exists(hgz), Q(pvtest::ReadBytes(hgz)).toLatin1());
    QCOMPARE(Q(strVertObsFileName), Q(hgz.string()));

    // Translate > Topcon, checked at once.
    s->asked.clear();
    s->textAnswers = {raw.string()};
    s->answers = {{"Would you like to check it now?", MsgResult::Yes},
                  {"Edit the .lvl file?", MsgResult::No}};
    s->inputs = {{"collimation", "2"}};
    Trigger("mnuTransTopcon");
    const fs::path lvl = job / "LINE1.lvl";
    QVERIFY(fs::exists(lvl));
    const std::string lvlText = pvtest::ReadBytes(lvl);
    const fs::path lvlListing = job / "LINE1_lvl.err";
    QCOMPARE(LvlFindings(pvtest::ReadBytes(lvlListing)), kTopconLvlFindings);
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1_raw.err")), QString());

    // The equipment the translation took from the tables is what Edit >
    // Defaults then shows, and OK takes it.
    const LevelingDefaults& d = LvlDefaults();
    QCOMPARE(Q(d.txtInstCode), QString("244"));
    QCOMPARE(Q(d.txtRod1Code), QString("396"));
    QCOMPARE(Q(d.txtRod2Code), QString("396"));
    QCOMPARE(Q(CheckDefaults(d)), QString());

    // File > Import .lvl Files into part 1 of the new file.
    s->asked.clear();
    s->textAnswers = {lvl.string()};
    s->answers = {{"Include rod corrections?", MsgResult::No}};
    s->inputs.clear();  // the part number as offered
    Trigger("mnuImportLvl");
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    const std::string obs = pvtest::ReadBytes(hgz);

    // Check > VertObs (.hgz) File.
    s->asked.clear();
    s->answers = {{"Headquarters", MsgResult::No}};
    Trigger("mnuChkVObs");
    const std::string listing = pvtest::ReadBytes(strErrFileName);
    QCOMPARE(ObsFindings(listing), kObsFindingsBeforeAbstract);
    bool counted = false;
    for (const std::string& m : s->messages())
      if (m.rfind("File checking complete.", 0) == 0) {
        counted = true;
        QCOMPARE(Q(m), QString("File checking complete.\r\n 2 errors.\r\n 2 warnings."));
      }
    QVERIFY(counted);

    // One version: the observation file's creation record, the check
    // listing, the about box and the splash window.
    const std::string major = std::to_string(intAppMajor), minor = std::to_string(intAppMinor);
    QVERIFY(obs.find("*15*CREATED BY LUMBRATE VERSION " + major + "." + minor + "\r\n") !=
            std::string::npos);
    QVERIFY(listing.find("LUMBRATE CHECK (Version " + major + "." + minor + ")") != std::string::npos);
    frmAbout about;
    QCOMPARE(about.lblVersion->text(), Q("Version " + ProgramVersionText()));
    frmQZVSplash splash;
    QCOMPARE(splash.lblVersion->text(), Q("Version " + ProgramVersionText()));
  }
};

PV_QTEST_MAIN(ShippedRoadTest)
#include "shippedroad_qtest.moc"
