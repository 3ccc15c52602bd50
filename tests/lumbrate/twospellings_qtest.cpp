// Lumbrate's writers of each file kind on a folder that holds the file in
// two spellings side by side ("LINE10.hgz" and "line10.HGZ", as Linux
// allows), driven from the main window through the prompts seam. A name is
// found once (the spelling given, else the first in byte order) and that
// file is the one written, as with one file; the other spelling keeps its
// bytes, is not sent to the recycle bin and is not renamed; the copy kept in
// the bin is the written file's; no scratch, undo or journal file is left.
// Then bad input: a conversion library that writes no output beside another
// spelling of it, a folder where the .lvl should be, and a full disk while
// the field file and its listing are written.
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "support/typing.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmTrans.h"
#include "lumbrate/ui/frmmain.h"
#include "gpsmap/kmlwriter.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/desktopopen.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/programwide.h"
#include "support/answerprompts.h"
#include "support/columns.h"
#include "support/whenmodal.h"
#include "support/filecase.h"
#include "geodesy/grs80.h"
#include "gsirunning.h"
#include "viewerfixture.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

const std::string kHeader = "000010*A *VERTOBS ABC   SAMPLE AGENCY";

std::string Rec30(const std::string& seq, const std::string& ssn, const std::string& desig) {
  std::string line = pvtest::Columns({{1, seq + "*30*" + ssn + desig}, {52, "  100.0000"}});
  line.resize(80, ' ');
  return line;
}

// A *40* record naming an instrument and two rods no table holds.
std::string Rec40(const std::string& seq) {
  std::string rec = seq + "*40*";
  rec.resize(19, ' ');
  rec += "EXAMPLE1";
  rec.resize(31, ' ');
  rec += "EXAMPLE1";
  rec.resize(42, ' ');
  rec += "EXAMPLE2";
  return rec;
}

// The job: mark 0044 "BM TWELVE" (its SSN is 0012 in the project) and the
// equipment record.
std::string JobBytes() {
  return kHeader + "\r\n" + Rec30("000020", "0044", "BM TWELVE") + "\r\n" + Rec40("000030") + "\r\n";
}

// A TDS running from bench mark 12 to 13 of one setup.
const char* const kTdsRunning =
    "JB,NMLINE1,DT06-12-2026,TM08:15:00\r\n--01,061226,7,x,C\r\n--02,A12345,5,R1001,R1002\r\n"
    "SP,PN12\r\n--11,0815,1,21.5,21\r\nLB,PN12,x,x,RD1.23456,HD25.30\r\n"
    "--BS to Benchmark  SSN: 0012\r\nLB,PN13,x,x,RD1.00000,HD21.00\r\n"
    "--FS to Benchmark  SSN: 0013\r\n--99,1430,2,18.5,31\r\n";

const char* const kTopconJob =
    "a,1,L12345,x,x,x,123456_7,R1001,R9999,x\r\n"
    "b,1,2,0012,x,2606120815,1,215,21\r\n"
    "y,235187\r\n"
    "g,1,123456,25300,x,3,2,x,x,x,x\r\n"
    "i,1,056789,24800,x,3,1,x,x,x\r\n"
    "w,1,2,0013,2606121430,x,x,x,x,x,x,182_31\r\n";

fs::path ImportFixture(const char* name) { return pvtest::FixturesDir() / "lumbrate" / "import" / name; }

// The files the isolated user's recycle bin holds: name -> bytes.
std::map<std::string, std::string> BinFiles() {
  std::map<std::string, std::string> out;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (!data) return out;
  const fs::path files = fs::path(data) / "Trash" / "files";
  std::error_code ec;
  if (!fs::is_directory(files, ec)) return out;
  for (const auto& e : fs::directory_iterator(files))
    if (e.is_regular_file()) out[e.path().filename().string()] = pvtest::ReadBytes(e.path());
  return out;
}

std::string Joined(const std::vector<std::string>& said) {
  std::string all;
  for (const std::string& m : said) all += "[" + m + "] ";
  return all;
}

}  // namespace

class TwoSpellingsTest : public QObject, public pvtest::LumbrateMainWindow {
  Q_OBJECT

 public:
  std::shared_ptr<pvtest::AnsweringPrompts> a;
  fs::path job;

  std::vector<std::string> opened;  // the documents handed to the desktop

  std::string In(const std::string& name) const { return (job / name).string(); }
  std::string Support(const std::string& name) const { return (folders.support / name).string(); }

  struct Row {
    const char* name;
    // The files of the job folder (besides LINE10.hgz, line10.HGZ, p.des and
    // P.DES), name -> bytes, and of the support folder ("support/NAME"); a
    // row may give other bytes for those.
    std::map<std::string, std::string> files;
    std::function<void(TwoSpellingsTest&)> run;
    const char* said;  // what the command says when it went right
    // The files the command writes (in the job folder, or "support/NAME"):
    // each changed, every other file as it was; `made` the files it makes.
    std::set<std::string> written;
    std::set<std::string> made = {};
  };

  // Translate > .hgz to Tarvel6 of the open file with the conversion
  // library `library`, Unix line ends asked.
  void ConvertToTarvel6(const char* library) {
    SaveSetting(kTitle, "Settings", "Tarvel6Library", library);
    SyncSettings(kTitle);
    Trigger("mnuHgzToTarvel6");
    frmTarvel6* window = w->findChild<frmTarvel6*>("frmTarvel6");
    QVERIFY(window);
    QCOMPARE(window->Text1->text().toStdString(), In("LINE10.hgz"));
    window->chkUnix->setChecked(true);
    window->Command2->click();
  }

 private:
  void Start(const Row& r) {
    LoadMainWindow(kTitle, {"Defaults", "frmLineInfo"});
    a = std::make_shared<pvtest::AnsweringPrompts>();
    s = a;
    InstallPrompts(a);
    w->today = [] { return QDate(2026, 12, 12); };
    w->showLevelingDefaults = [] { return QString("Okay"); };
    w->showModal = [](QDialog& d) {
      if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
        pvtest::TypeOver(ds->txtComment, "A NEW COMMENT");
        QTest::mouseClick(ds->cmdOkay, Qt::LeftButton);
      } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
        hz->txtDtStart->setText("20260101");
        hz->txtDtComp->setText("20261231");
        QTest::mouseClick(hz->cmdOkay, Qt::LeftButton);
      } else if (auto* form = qobject_cast<frmLineInfo*>(&d)) {
        LineInfoBoxes b = form->Boxes();
        b.txtState = "VA";
        b.txtChief = "ABC";
        form->SetBoxes(b);
        form->cmdOkay_Click();
      }
    };
    opened.clear();
    InstallFileOpener([this](const std::string& path) { opened.push_back(path); });
    job = pvtest::MakeTempDir("twospellings");
    pvtest::WriteBytes(job / "Observers.txt", "007 1.55 John Quincy Public\r\n");
    pvtest::WriteBytes(folders.support / "inst.dat", pvtest::EquipmentLine("222", "123456", "050"));
    pvtest::WriteBytes(folders.support / "Rods.dat",
                       pvtest::EquipmentLine("335", "R1001") + pvtest::EquipmentLine("335", "10001") +
                           pvtest::EquipmentLine("336", "10002"));
    SaveSetting(kTitle, "Settings", "LastDirectory", job.string() + "/");
    SaveSetting(kTitle, "Settings", "TvlDirectory", job.string() + "/");
    SyncSettings(kTitle);
    pvtest::SetRunningDefaults();

    std::map<std::string, std::string> files = {
        {"LINE10.hgz", JobBytes()},
        {"line10.HGZ", kHeader + "\r\n" + Rec30("000020", "0044", "ANOTHER JOB") + "\r\n"}};
    files["p.des"] = pvtest::ProjectBytes(
        marktabletest::Header(), {marktabletest::Mark("0012", "", "BM TWELVE", "384501", "0770931")});
    files["P.DES"] = pvtest::ProjectBytes(
        marktabletest::Header(), {marktabletest::Mark("0012", "", "ANOTHER PROJECT", "384501", "0770931")});
    for (const auto& [name, bytes] : r.files) files[name] = bytes;
    for (const auto& [name, bytes] : files)
      pvtest::WriteBytes(name.starts_with("support/") ? folders.support / name.substr(8) : job / name, bytes);
  }
  void Stop() {
    SetReplaceFailHook({});
    InstallFileOpener({});
    for (frmEdit* v : EditWindows()) delete v;
    CloseMainWindow();
    std::error_code ec;
    fs::remove_all(job, ec);
  }
  // File > Open of LINE10.hgz with p.des as its description file.
  void Open() {
    a->textAnswers = {In("LINE10.hgz"), In("p.des")};
    a->answers = {{"Use this description file", MsgResult::No}};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString(In("LINE10.hgz")));
    QCOMPARE(QString::fromStdString(strDesFileName), QString::fromStdString(In("p.des")));
    a->asked.clear();
    a->textAnswers.clear();
    a->answers = {{"Use this description file", MsgResult::Yes},
                  {"update .des file also", MsgResult::Yes},
                  {"LVL FILE EXISTS", MsgResult::Yes},
                  {"predict", MsgResult::No},
                  {"check it now", MsgResult::No},
                  {"Get elevations", MsgResult::No}};
    a->inputs = {{"collimation", "5"}, {"observers number", "7"}};
  }
  // The job folder and the support folder ("support/NAME").
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out = pvtest::EntriesIn(job);
    for (const auto& [name, bytes] : pvtest::EntriesIn(folders.support)) out["support/" + name] = bytes;
    return out;
  }

  static void Menu(TwoSpellingsTest& t, const char* item) { t.Trigger(item); }

  static const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"File > Open of LINE10.hgz beside line10.HGZ and its scratch file",
         {{".line10.HGZ.0123abcd.tmp", "ANOTHER JOB'S SCRATCH\r\n"}}, [](TwoSpellingsTest&) {}, "", {}},
        {"File > Open of LINE10.hgz with Unix line ends beside line10.HGZ",
         {{"LINE10.hgz", kHeader + "\n" + Rec30("000020", "0044", "BM TWELVE") + "\n"}},
         [](TwoSpellingsTest&) {}, "", {"LINE10.hgz"}},
        {"Tools > Change SSNs", {},
         [](TwoSpellingsTest& t) { Menu(t, "mnuChgSSN"); }, "1 SSNs changed!", {"LINE10.hgz"}},
        {"Tools > Add Pids > From .restart, the .des file also, beside P.DES and its undo file",
         {{".P.DES.undo", "PVUNDO 0 3 3\nXYZ"},
          {"LINE10.hgz", kHeader + "\r\n" + Rec30("000020", "0012", "BM TWELVE") + "\r\n"},
          {"new.restart", pvtest::Columns({{1, "  12  XY9876  BM TWELVE"}, {67, "UID00012"}}) + "\r\n"}},
         [](TwoSpellingsTest& t) {
           t.a->textAnswers = {t.In("new.restart")};
           Menu(t, "mnuAddPIDsRestart");
         },
         "1 PIDs added to .hgz file.", {"LINE10.hgz", "p.des"}},
        {"Edit > Defaults", {},
         [](TwoSpellingsTest& t) { Menu(t, "mnuEditDefaults"); }, "", {"p.des"}},
        {"Translate > TDS beside LINE1.LVL and line1.lvl with its set journal",
         {{"LINE1.raw", kTdsRunning},
          {"LINE1.LVL", "OLD FIELD FILE\r\n"},
          {"line1.lvl", "ANOTHER FIELD FILE\r\n"},
          {".line1.lvl.set", "PVSET\n"},
          {"LINE1_RAW.ERR", "OLD LISTING\r\n"},
          {"line1_raw.err", "ANOTHER LISTING\r\n"}},
         [](TwoSpellingsTest& t) {
           t.a->textAnswers = {t.In("LINE1.raw")};
           Menu(t, "mnuTransTDS");
         },
         ".lvl file created.", {"LINE1.LVL", "LINE1_RAW.ERR"}},
        {"Translate > TDS and its check beside LINE1_LVL.ERR and line1_lvl.err",
         {{"LINE1.raw", kTdsRunning},
          {"LINE1_LVL.ERR", "OLD CHECK LISTING\r\n"},
          {"line1_lvl.err", "ANOTHER CHECK LISTING\r\n"}},
         [](TwoSpellingsTest& t) {
           t.a->textAnswers = {t.In("LINE1.raw")};
           t.a->answers["check it now"] = MsgResult::Yes;
           t.a->answers["Edit the .lvl file"] = MsgResult::No;
           Menu(t, "mnuTransTDS");
         },
         ".lvl file created.", {"LINE1_LVL.ERR"}, {"LINE1.lvl", "LINE1_raw.err"}},
        {"Translate > Topcon beside TOP.lvl and top.LVL",
         {{"TOP.lev", kTopconJob},
          {"TOP.lvl", "OLD FIELD FILE\r\n"},
          {"top.LVL", "ANOTHER FIELD FILE\r\n"},
          {"TOP_RAW.ERR", "OLD LISTING\r\n"},
          {"top_raw.err", "ANOTHER LISTING\r\n"}},
         [](TwoSpellingsTest& t) {
           t.a->textAnswers = {t.In("TOP.lev")};
           Menu(t, "mnuTransTopcon");
         },
         ".lvl file created.", {"TOP.lvl", "TOP_RAW.ERR"}},
        {"Tools > Predict Temps beside LINE1_TEMPS.ERR and line1_temps.err",
         {{"LINE1.lvl", pvtest::Columns({{1, "I"}, {70, "C"}, {72, "R"}}) + "\r\n" +
                            pvtest::Columns({{1, "B"}, {11, "  12"}, {42, " 20.0"}, {48, "1"}, {50, "2"},
                                             {52, "1000"}, {57, "090615"}}) +
                            "\r\n" +
                            pvtest::Columns({{1, "E"}, {3, " 345"}, {34, " 22.0"}, {40, "1"}, {42, "1"},
                                             {44, "1100"}}) +
                            "\r\n"},
          {"LINE1_TEMPS.ERR", "OLD LISTING\r\n"},
          {"line1_temps.err", "ANOTHER LISTING\r\n"}},
         [](TwoSpellingsTest& t) {
           // Mark 345 has no position: one finding.
           UseGrs80();
           strMarkPos[12] = "390000" "0770000";
           t.a->textAnswers = {t.In("LINE1.lvl")};
           t.a->answers["Continue?"] = MsgResult::Yes;
           Menu(t, "mnuPredictTemps");
           QCOMPARE(QString::fromStdString(EditWindow()->EditFileName), QString::fromStdString(t.In("LINE1_TEMPS.ERR")));
         },
         "1 Errors found.", {"LINE1_TEMPS.ERR"}},
        {"File > Import .lvl Files beside LINE10.BOK and line10.bok",
         {{"LINE10.hgz", pvtest::ReadBytes(ImportFixture("new.hgz"))},
          {"A.lvl", pvtest::ReadBytes(ImportFixture("A.lvl"))},
          {"support/inst.dat", pvtest::EquipmentLine("221", "123456", "100")},
          {"support/Rods.dat", pvtest::RodsDatLine("335", "R1001", "  10.0") +
                                   pvtest::RodsDatLine("335", "R1002", "  20.0")},
          {"LINE10.BOK", "OLD BOK\r\n"},
          {"line10.bok", "ANOTHER BOK\r\n"}},
         [](TwoSpellingsTest& t) {
           DataSetForm(t.w.get())->cboAgency->setEditText("QZV");
           t.a->textAnswers = {t.In("A.lvl"), "1"};
           t.a->answers["rod corrections"] = MsgResult::Yes;
           Menu(t, "mnuImportLvl");
         },
         "Processing Complete!", {"LINE10.hgz", "LINE10.BOK"}},
        {"Create > Listing of Adj Bms beside LINE10.BMS and line10.bms",
         {{"marks.lst", "       10 0012\r\n       13 TEST MARK\r\n"},
          {"LINE10.out", "Adjusted Elevations\r\n      0012     100.000\r\n"},
          {"LINE10.BMS", "OLD LISTING\r\n"},
          {"line10.bms", "ANOTHER LISTING\r\n"}},
         [](TwoSpellingsTest& t) {
           t.a->textAnswers = {t.In("marks.lst"), t.In("LINE10.out")};
           Menu(t, "mnuCreateBmList");
         },
         "Adjusted BM listing created!", {"LINE10.BMS"}},
        {"Create > Transmittal beside TRANSMIT.TXT and transmit.txt",
         {{"TRANSMIT.TXT", "OLD TRANSMITTAL\r\n"}, {"transmit.txt", "ANOTHER TRANSMITTAL\r\n"}},
         [](TwoSpellingsTest& t) {
           t.w->showModal = [&t](QDialog&) { TransForm(t.w.get())->cmdOkay_Click(); };
           Menu(t, "mnuCreTrans");
         },
         "", {"TRANSMIT.TXT"}},
        {"Check > VertObs (.hgz) File beside LINE10_HGZ.ERR and line10_hgz.err",
         {{"LINE10_HGZ.ERR", "OLD LISTING\r\n"}, {"line10_hgz.err", "ANOTHER LISTING\r\n"}},
         [](TwoSpellingsTest& t) { Menu(t, "mnuChkVObs"); }, "", {"LINE10_HGZ.ERR"}},
        {"Check > Instr/Rods beside LINE10_CAL.ERR and line10_cal.err",
         {{"LINE10_CAL.ERR", "OLD LISTING\r\n"}, {"line10_cal.err", "ANOTHER LISTING\r\n"}},
         [](TwoSpellingsTest& t) { Menu(t, "mnuChkCalRec"); }, "", {"LINE10_CAL.ERR"}},
        {"Edit > Rods.dat File beside rods.DAT",
         {{"support/rods.DAT", "ANOTHER TABLE\r\n"}},
         [](TwoSpellingsTest& t) {
           Menu(t, "mnuEditRods");
           frmEdit* v = EditWindow();
           QVERIFY(v && v->isVisible());
           QCOMPARE(QString::fromStdString(v->EditFileName), QString::fromStdString(t.Support("Rods.dat")));
           v->SetSelection(0, 0);
           v->SetSelText(pvtest::EquipmentLine("336", "10003"));
           v->mnuSaveFile_Click();
         },
         "", {"support/Rods.dat"}},
        {"File > New over LINE10.hgz",
         {},
         [](TwoSpellingsTest& t) {
           t.a->textAnswers = {t.In("LINE10.hgz")};
           t.a->answers["TARVEL OBS FILE EXISTS"] = MsgResult::Yes;
           Menu(t, "mnuFileNewHgz");
         },
         "TARVEL OBS FILE EXISTS", {"LINE10.hgz", "p.des"}},
        {"Create > Statistics beside LINE10.STT and line10.stt",
         {{"LINE10.STT", "OLD STATISTICS\r\n"}, {"line10.stt", "ANOTHER LINE'S STATISTICS\r\n"}},
         [](TwoSpellingsTest& t) { Menu(t, "mnuStats"); }, "", {"LINE10.STT"}},
        {"Translate > .hgz to Tarvel6 beside LINE10.D6IN and line10.d6in",
         {{"LINE10.D6IN", "OLD OUTPUT\n"}, {"line10.d6in", "ANOTHER OUTPUT\r\n"}},
         [](TwoSpellingsTest& t) { t.ConvertToTarvel6(PV_FAKE_TARVEL6_COPY); }, "Done!", {"LINE10.D6IN"}},
        {"Web Tools > Aerial View beside LINE10.KML and line10.kml",
         {{"LINE10.hgz", kHeader + "\r\n" + Rec30("000020", "0012", "BM TWELVE") + "\r\n"},
          {"LINE10.KML", "OLD VIEW\r\n"},
          {"line10.kml", "ANOTHER VIEW\r\n"}},
         [](TwoSpellingsTest& t) {
           // The datasheet page the placemarks link to, as an older version
           // of the page was spelled.
           const fs::path page = ScratchFolder() / "PILVOR.HTM";
           fs::remove(ScratchFolder() / kAerialPageName);
           pvtest::WriteBytes(page, "OLD PAGE\r\n");
           SaveSetting(kTitle, "Settings", "AgencyHost", "");
           Menu(t, "mnuViewGE");
           QCOMPARE(t.opened, std::vector<std::string>{t.In("LINE10.KML")});
           // The links name the page written, as it is spelled on disk.
           const std::string kml = pvtest::ReadBytes(t.In("LINE10.KML"));
           const bool linked = kml.find("<a href=\"" + page.string() + "#") != std::string::npos;
           const bool written = pvtest::ReadBytes(page) != "OLD PAGE\r\n";
           fs::remove(page);
           QVERIFY2(written, "the page");
           QVERIFY2(linked, kml.substr(std::min(kml.size(), kml.find("<Placemark"))).c_str());
         },
         "", {"LINE10.KML"}},
    };
    return rows;
  }

 private slots:
  void eachWriterWritesTheSpellingItFound_data() {
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < Rows().size(); ++i) QTest::newRow(Rows()[i].name) << static_cast<int>(i);
  }
  void eachWriterWritesTheSpellingItFound() {
    QFETCH(int, row);
    const Row& r = Rows()[static_cast<std::size_t>(row)];
    Start(r);
    if (QTest::currentTestFailed()) return Stop();
    const std::map<std::string, std::string> bin0 = BinFiles();
    const std::map<std::string, std::string> before = Files();
    Open();
    if (QTest::currentTestFailed()) return Stop();
    // The copy kept in the bin at the open is the opened file's.
    std::map<std::string, std::string> bin1 = BinFiles();
    std::vector<std::string> binned;
    for (const auto& [name, bytes] : bin1)
      if (!bin0.count(name)) binned.push_back(bytes);
    QVERIFY(!binned.empty());
    for (const std::string& bytes : binned) QVERIFY2(bytes == before.at("LINE10.hgz"), bytes.c_str());
    {
      pvtest::ModalAnswerer closer([](QWidget* modal) { modal->close(); });
      r.run(*this);
    }
    const std::vector<std::string> said = a->messages();
    const std::map<std::string, std::string> after = Files();
    const std::map<std::string, std::string> bin2 = BinFiles();
    Stop();
    if (QTest::currentTestFailed()) return;
    if (*r.said)
      QVERIFY2(std::any_of(said.begin(), said.end(),
                           [&r](const std::string& m) { return m.find(r.said) != std::string::npos; }),
               (std::string(r.said) + " not said; said: " + Joined(said)).c_str());
    for (const std::string& m : said) {
      QVERIFY2(m.find("Unable") == std::string::npos, Joined(said).c_str());
      QVERIFY2(m.find("not found!") == std::string::npos || m.find("Calibration data") != std::string::npos ||
                   m.find("Instrument") != std::string::npos,
               Joined(said).c_str());
    }
    // The files written changed; every other file is as it was and where it
    // was; nothing else appeared but the files made.
    for (const auto& [name, bytes] : before) {
      QVERIFY2(after.count(name), ("gone: " + name + "; said: " + Joined(said)).c_str());
      if (!after.count(name)) continue;
      if (r.written.count(name))
        QVERIFY2(after.at(name) != bytes, ("not written: " + name + "; said: " + Joined(said)).c_str());
      else
        QVERIFY2(after.at(name) == bytes, ("changed: " + name + "; said: " + Joined(said)).c_str());
    }
    for (const auto& [name, bytes] : after)
      QVERIFY2(before.count(name) || r.made.count(name),
               ("new file: " + name + "; said: " + Joined(said)).c_str());
    // The bin took the old versions of the files written, never the other
    // spelling's bytes.
    for (const auto& [name, bytes] : bin2) {
      if (bin1.count(name)) continue;
      bool ours = false;
      for (const std::string& w : r.written)
        if (before.count(w) && before.at(w) == bytes) ours = true;
      QVERIFY2(ours, ("binned: " + name + " holding " + bytes.substr(0, 40)).c_str());
    }
  }

  // The conversion library writes no output, the old output LINE10.D6IN
  // gone to the recycle bin: the failure is said, and line10.d6in, another
  // job's output, is neither taken for the new output nor given Unix line
  // ends.
  void aConversionWithoutOutputLeavesTheOtherSpellingAlone() {
    const Row r{"silent", {{"LINE10.D6IN", "OLD OUTPUT\r\n"}, {"line10.d6in", "ANOTHER OUTPUT\r\n"}}, {}, "", {}};
    Start(r);
    Open();
    const std::map<std::string, std::string> before = Files();
    ConvertToTarvel6(PV_FAKE_TARVEL6_SILENT);
    const std::vector<std::string> said = a->messages();
    const std::map<std::string, std::string> after = Files();
    Stop();
    QVERIFY2(said == std::vector<std::string>{"The conversion library wrote no output file:\r\n" + In("LINE10.D6IN")},
             Joined(said).c_str());
    std::map<std::string, std::string> left = before;
    left.erase("LINE10.D6IN");  // in the recycle bin, as with one file
    QVERIFY2(after == left, Joined(said).c_str());
  }

  // Utilities > Find Problem Characters of a file typed in another case
  // ("Four.Dsc" for FOUR.DSC): its report is named after the file as the
  // disk spells it, never after the typed name.
  void theProblemReportTakesTheDisksSpelling() {
    const Row r{"problems", {{"FOUR.DSC", "A LINE\r\n"}}, {}, "", {}};
    Start(r);
    a->textAnswers = {In("Four.Dsc")};
    {
      pvtest::ModalAnswerer closer([](QWidget* modal) { modal->close(); });
      Trigger("mnuFindProbChar");
    }
    const std::vector<std::string> said = a->messages();
    const std::map<std::string, std::string> after = Files();
    Stop();
    QVERIFY2(after.count("FOUR-rpt.txt") == 1, Joined(said).c_str());
    QVERIFY2(after.count("Four-rpt.txt") == 0, Joined(said).c_str());
  }

  // --- Bad input at the field-file set --------------------------------------

 private:
  // Translate > TDS of LINE1.raw with `lvl` in the way; the messages.
  std::vector<std::string> TranslateTds() {
    a->textAnswers = {In("LINE1.raw")};
    Trigger("mnuTransTDS");
    return a->messages();
  }

 private slots:
  // A folder where LINE1.lvl should be (line1.LVL, another line's field
  // file, beside it): the message names the folder's path; nothing changes.
  void aFolderWhereTheLvlShouldBeChangesNothing() {
    const Row r{"folder", {{"LINE1.raw", kTdsRunning}, {"line1.LVL", "ANOTHER FIELD FILE\r\n"}}, {}, "", {}};
    Start(r);
    fs::create_directories(job / "LINE1.lvl");
    const std::map<std::string, std::string> before = Files();
    const std::map<std::string, std::string> bin = BinFiles();
    Open();
    const std::vector<std::string> said = TranslateTds();
    const std::map<std::string, std::string> after = Files();
    const std::map<std::string, std::string> binAfter = BinFiles();
    Stop();
    QVERIFY2(std::any_of(said.begin(), said.end(),
                         [&](const std::string& m) {
                           return m.find(In("LINE1.lvl")) != std::string::npos &&
                                  m.find("Is a directory") != std::string::npos;
                         }),
             Joined(said).c_str());
    QVERIFY2(after == before, Joined(said).c_str());
    QCOMPARE(binAfter.size(), bin.size() + 1);  // the open's copy only
  }

  // The disk full while the field file and its listing are written (the
  // field file's scratch file, the listing's, or the listing's move into
  // place after the field file's): the message names the file and the
  // reason; the old LINE1.lvl and its listing stay, line1.LVL is untouched,
  // no scratch or journal file stays, the recycle bin holds nothing of
  // line1.LVL.
  void aFullDiskAtTheFieldFileSetChangesNothing_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("nth");  // the call of the step that fails
    QTest::addColumn<QString>("named");
    QTest::newRow("writing the field file") << "write" << 1 << "LINE1.lvl";
    QTest::newRow("writing the listing") << "write" << 2 << "LINE1_raw.err";
    QTest::newRow("moving the listing into place") << "rename" << 2 << "LINE1_raw.err";
  }
  void aFullDiskAtTheFieldFileSetChangesNothing() {
    QFETCH(QString, step);
    QFETCH(int, nth);
    QFETCH(QString, named);
    const Row r{"full",
                {{"LINE1.raw", kTdsRunning},
                 {"LINE1.lvl", "OLD FIELD FILE\r\n"},
                 {"line1.LVL", "ANOTHER FIELD FILE\r\n"},
                 {"LINE1_raw.err", "OLD LISTING\r\n"}},
                {},
                "",
                {}};
    Start(r);
    const std::map<std::string, std::string> before = Files();
    Open();
    const std::map<std::string, std::string> bin = BinFiles();
    int calls = 0;
    SetReplaceFailHook([&](std::string_view at) {
      return at == step.toStdString() && ++calls == nth ? std::string("No space left on device") : std::string();
    });
    const std::vector<std::string> said = TranslateTds();
    SetReplaceFailHook({});
    const std::map<std::string, std::string> after = Files();
    const std::map<std::string, std::string> binAfter = BinFiles();
    Stop();
    QVERIFY2(std::any_of(said.begin(), said.end(),
                         [&](const std::string& m) {
                           return m.find(In(named.toStdString())) != std::string::npos &&
                                  m.find("No space left on device") != std::string::npos;
                         }),
             Joined(said).c_str());
    QVERIFY2(std::none_of(said.begin(), said.end(),
                          [](const std::string& m) { return m.find(".lvl file created") != std::string::npos; }),
             Joined(said).c_str());
    QVERIFY2(after == before, Joined(said).c_str());
    for (const auto& [name, bytes] : binAfter)
      if (!bin.count(name))
        QVERIFY2(bytes == before.at("LINE1.lvl") || bytes == before.at("LINE1_raw.err"), name.c_str());
  }
};

PV_QTEST_MAIN(TwoSpellingsTest)
#include "twospellings_qtest.moc"
