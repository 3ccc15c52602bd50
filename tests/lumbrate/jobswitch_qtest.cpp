// What a Lumbrate run keeps belongs to the job or table it was made from: a
// command run after File > Open of another job, after File > New, after
// Edit > Defaults or after a support-table update gives on disk (and says
// and shows) what it gives in a fresh run on the same files. The equipment
// tables read for the job before, the mark table's positions, places and
// datum, the scratch listings of the job before and a scratch project named
// as the job's are each a row.
#include <QAction>
#include <QDialog>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "datasheet/webrequest.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/build/abstractlisting.h"
#include "leveling/build/abstractnetwork.h"
#include "leveling/build/obsreader.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/products/ui/frmPlot.h"
#include "platform/fileops.h"
#include "platform/ui/desktopopen.h"
#include "projectforms/projectheader.h"
#include "servers/httpstub.h"
#include "store/projectfile.h"
#include "vertobslines.h"
#include "gpsmap/kmlwriter.h"

namespace fs = std::filesystem;

namespace {

using pvtest::Rec30;
using pvtest::Running;

QString Q(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

const std::string kIdent = "000010*A *VERTOBS ABC   SAMPLE AGENCY                             88    20090305";

// A unified description file of marks 0011 ALPHA and 0012 DELTA, each
// positioned (its type 10 record) and named (type 13).
std::string UnifiedMarks() {
  std::string bytes;
  for (const auto& [ssn, desig, lat, lon] :
       {std::tuple{"0011", "ALPHA", "384400", "0770830"}, std::tuple{"0012", "DELTA", "384500", "0770930"}}) {
    std::string ten = "0000010" "10 ";
    pvtest::PutAt(ten, 11, ssn);
    pvtest::PutAt(ten, 18, lat);
    pvtest::PutAt(ten, 25, lon);
    pvtest::PutAt(ten, 47, "VAFAIRFAX");
    pvtest::PutAt(ten, 73, std::string("AB") + ssn);
    std::string thirteen = "0000020" "13 ";
    pvtest::PutAt(thirteen, 11, desig);
    bytes += ten + "\r\n" + thirteen + "\r\n";
  }
  return bytes;
}

// The scratch files a run leaves for its later commands.
const char* const kScratchNames[] = {kConnectionFileName, kAdjFileName,       kNeighborsFileName, kSegmentsFileName,
                                     kNetworkJobFileName, kUtmCoordsFileName, kTempDesName};

}  // namespace

class JobSwitchTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_, jobX_, jobY_;
  std::string des_, lst_;
  std::vector<std::string> opened_;
  std::unique_ptr<pvtest::HttpStub> stub_;

  std::string Said() const { return SaidIn(dir_); }
  std::string File(const fs::path& p) const { return FileText(p.filename().string(), p); }

  // A fresh main window with nothing of a run before: no scratch files, the
  // project forms closed as they are filled, the desktop's viewer noted.
  // `restart`: the program started again, its scratch files left as they
  // are.
  void FreshRun(bool restart = false) {
    if (IsEditWindowLoaded()) EditWindow()->hide();
    CloseMainWindow();
    LoadMainWindow("Lumbrate", {"Defaults"});
    if (!restart) {
      for (const char* name : kScratchNames) fs::remove(ScratchFolder() / name);
      fs::remove(ScratchFolder() / kAerialPageName);
    }
    w->showModal = [](QDialog&) {};
    w->showLevelingDefaults = [] { return QString(); };
    SaveSetting("Lumbrate", "Settings", "TvlDirectory", dir_.string() + "/");
    SaveSetting("Lumbrate", "Settings", "AgencyHost", "");
    CurrentWebHooks().wait = [](int) {};
    CurrentWebHooks().login = [] { return LoginAnswer{}; };
    opened_.clear();
    InstallFileOpener([this](const std::string& path) { opened_.push_back(path); });
  }
  // File > Open of `obs` with the description file `des` ("": the dialog
  // cancelled); the prompts' record cleared.
  void Open(const fs::path& obs, const std::string& des) {
    s->textAnswers = {obs.string(), des.empty() ? std::string("\x18") : des};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuFileOpenhgz");
    QCOMPARE(Q(strVertObsFileName), Q(obs.string()));
    Forget();
  }
  // File > New of `obs` paired with `des`.
  void New(const fs::path& obs, const std::string& des) {
    fs::remove(obs);
    s->textAnswers = {obs.string(), des};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuFileNewHgz");
    QCOMPARE(Q(strVertObsFileName), Q(obs.string()));
    Forget();
  }
  void Forget() {
    s->asked.clear();
    s->messageAnswers.clear();
    s->textAnswers.clear();
  }
  // The viewer's text when a command left it up (then hidden).
  static std::string Shown() {
    if (!IsEditWindowLoaded() || !EditWindow()->isVisible()) return "viewer: <none>\n";
    const std::string text = EditWindow()->Text();
    EditWindow()->hide();
    return "viewer: " + text + "\n";
  }
  // Check > Instr/Rods in .hgz File: the listing beside the job, what was
  // said and shown.
  std::string CheckEquipment(const fs::path& obs) {
    Trigger("mnuChkCalRec");
    const fs::path listing = obs.parent_path() / (obs.stem().string() + "_Cal.err");
    return File(listing) + Shown() + Said();
  }
  // WebTools > Update > Inst.dat (digital levels only) from a reply that
  // adds the job's level.
  void UpdateInstTable() {
    stub_ = std::make_unique<pvtest::HttpStub>();
    stub_->route("/CORS-Proxy/get_rilist/rilist",
                 {{.body = "<tr><td>245<td>INST0001<td>EXAMPLE MAKER<td>MODEL<td>5<td>6<td>7<td>8<td>9<td>10"
                           "<td>11<td>12<td>13<td>14<td>QZV<td>2010-02-03<td>100</td></tr>\r\n"}});
    QVERIFY2(stub_->start(60), stub_->error().c_str());
    SaveSetting("Lumbrate", "Settings", "AgencyHost", stub_->base());
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Trigger("mnuUpdtInst");
    Forget();
  }
  // File > Plot without the marks not leveled: UTMCoords.dat.
  std::string Plot() {
    leveling::frmPlot* plot = leveling::PlotForm();
    plot->action("mnuIncNLPts")->setChecked(false);
    Trigger("mnuPlot");
    plot->hide();
    return File(UtmCoordsPath()) + Said();
  }
  // WebTools > Aerial View: the document written, what was handed to the
  // desktop and what was said.
  std::string Aerial(const fs::path& obs) {
    Trigger("mnuViewGE");
    std::string o = File(obs.parent_path() / (obs.stem().string() + ".kml")) + "opened:";
    for (const std::string& p : opened_) o += " " + AsJob(p, dir_);
    return o + "\n" + Said();
  }
  // View > Neighbors, then View > Segments.
  std::string NetworkListings() {
    Trigger("mnuViewNeighbors");
    std::string o = Shown();
    Trigger("mnuViewSegments");
    return o + Shown() + Said();
  }

  // Row `c`: what its command gives after the job, table or window of the
  // row (true) or in a fresh run on the same files (false).
  std::string RunRow(const std::string& c, bool before) {
    FreshRun();
    const fs::path lineX = jobX_ / "LINEX.hgz", lineY = jobY_ / "LINEY.hgz";
    const fs::path two = dir_ / "TWO.hgz", echo = dir_ / "ECHO.hgz", newC = dir_ / "C.hgz";
    if (c == "equipment") {
      if (before) {
        Open(lineX, "");
        CheckEquipment(lineX);
        Forget();
      }
      Open(lineY, "");
      return CheckEquipment(lineY);
    }
    if (c == "table update") {
      fs::remove(jobX_ / "LINEX_Cal.err");
      Open(lineX, "");
      if (before) {
        CheckEquipment(lineX);
        Forget();
      }
      UpdateInstTable();
      return CheckEquipment(lineX);
    }
    if (c == "marks plot" || c == "marks aerial") {
      if (before) Open(two, des_);
      Open(echo, "");
      return c == "marks plot" ? Plot() : Aerial(echo);
    }
    if (c == "scratch aerial") {
      if (before) Open(two, des_);
      New(newC, des_);
      return Aerial(newC);
    }
    if (c == "scratch listings") {
      if (before) {
        Open(two, des_);
        // What TWO's abstract left.
        pvtest::WriteBytes(ScratchFolder() / kNeighborsFileName, "NEIGHBOR LIST OF TWO\r\n");
        pvtest::WriteBytes(ScratchFolder() / kSegmentsFileName, "SEGMENTS OF TWO\r\n");
      }
      Open(echo, des_);
      return NetworkListings();
    }
    if (c == "scratch listings same job" || c == "scratch listings restart") {
      Open(two, des_);
      // What TWO's abstract left, noted as TWO's.
      pvtest::WriteBytes(ScratchFolder() / kNeighborsFileName, "NEIGHBOR LIST OF TWO\r\n");
      pvtest::WriteBytes(ScratchFolder() / kSegmentsFileName, "SEGMENTS OF TWO\r\n");
      pvtest::WriteBytes(ScratchFolder() / kNetworkJobFileName, two.string());
      if (before) {
        if (c == "scratch listings restart") FreshRun(true);
        Open(two, des_);
      }
      return NetworkListings();
    }
    if (c == "failed new") {
      pvtest::WriteBytes(dir_ / "TWO.rlst", "RUNNING LIST OF TWO\r\n");
      Open(two, des_);
      if (before) {
        // The new file cannot be written (the disk full).
        fs::remove(newC);
        SetReplaceFailHook([](std::string_view step) { return step == "write" ? "No space left on device" : ""; });
        s->textAnswers = {newC.string(), des_};
        s->messageAnswers = {MsgResult::No, MsgResult::Ok};
        Trigger("mnuFileNewHgz");
        SetReplaceFailHook({});
        if (strVertObsFileName != two.string()) return "the open job became " + strVertObsFileName;
        Forget();
      }
      Trigger("mnuViewRunList");
      return "[" + strRunListFileName + "][" + strKmlFileName + "]\n" + Shown() + Said();
    }
    if (c == "defaults order") {
      // A job of first order, class two, whose project header names none.
      const fs::path order = dir_ / "ORDER.hgz";
      std::string ten = "000015*10*";
      ten.resize(47, ' ');
      ten.replace(23, 16, "2009030120090305");
      ten.replace(45, 2, "12");
      pvtest::WriteBytes(order, pvtest::CrlfLines({kIdent, ten, Rec30("000020", "0011", "ALPHA"),
                                                   Rec30("000030", "0012", "DELTA"),
                                                   Running("000040", "0011", "0012")}));
      Open(order, des_);
      if (before) {
        EditDefaultsConfirmed();
        Forget();
      }
      return "order and class: [" + strProjVOrder + "][" + strProjVClass + "]\n";
    }
    // "defaults": Edit > Defaults confirmed with a unified description file.
    Open(two, lst_);
    if (before) {
      EditDefaultsConfirmed();
      Forget();
    }
    return "project named: [" + strDesFileName + "]\n" + Aerial(two);
  }

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    dir_ = pvtest::MakeTempDir("jobswitch");
    des_ = marktabletest::WriteProject(dir_ / "four.des", marktabletest::Header(), pvtest::FourMarks()).string();
    pvtest::AgeFile(des_);
    lst_ = (dir_ / "two.lst").string();
    pvtest::WriteBytes(lst_, UnifiedMarks());
    // A line over two of the project's four marks, leveled both ways.
    pvtest::WriteBytes(dir_ / "TWO.hgz",
                       pvtest::CrlfLines({kIdent, Rec30("000020", "0011", "ALPHA"), Rec30("000030", "0012", "DELTA"),
                                          Running("000040", "0011", "0012"), Running("000050", "0012", "0011")}));
    // A line of other marks under two of the project's SSNs: ECHO with a
    // position of its own in its mark record, FOXTROT without.
    pvtest::WriteBytes(dir_ / "ECHO.hgz",
                       pvtest::CrlfLines({kIdent, Rec30("000020", "0011", "ECHO", "3850000771000"),
                                          Rec30("000030", "0015", "FOXTROT"), Running("000040", "0011", "0015")}));
    // Two jobs of one equipment: Y with its own tables beside it, X with
    // none (the support folder's, which lack that equipment).
    jobX_ = dir_ / "x";
    jobY_ = dir_ / "y";
    fs::create_directories(jobX_);
    fs::create_directories(jobY_);
    pvtest::WriteCheckableLine(jobY_ / "LINEY.hgz");
    pvtest::WriteCheckableLine(jobX_ / "LINEX.hgz");
    fs::remove(jobX_ / "inst.dat");
    fs::remove(jobX_ / "Rods.dat");
  }
  void cleanup() {
    InstallFileOpener({});
    if (IsEditWindowLoaded()) EditWindow()->hide();
    CloseMainWindow();
    stub_.reset();
    for (const char* name : kScratchNames) fs::remove(ScratchFolder() / name);
    fs::remove_all(dir_);
  }

  // Each row: the command after the job, table or window of the row gives
  // what it gives in a fresh run. Before:
  void aRunKeepsNothingOfTheJobOrTableBefore_data() {
    QTest::addColumn<QString>("row");
    // the equipment tables read for job X answered for job Y, whose folder
    // has its own: every instrument and rod of Y was "not found";
    QTest::newRow("Check > Instr/Rods of Y after File > Open of X") << "equipment";
    // inst.dat as read before a web update answered after it;
    QTest::newRow("Check > Instr/Rods after WebTools > Update > Inst.dat") << "table update";
    // the positions of the project of the job before stayed under the
    // same SSNs: ECHO was plotted and placed at ALPHA's position;
    QTest::newRow("File > Plot of ECHO, its description cancelled, after TWO with four.des") << "marks plot";
    QTest::newRow("Aerial View of ECHO, its description cancelled, after TWO with four.des") << "marks aerial";
    // the runnings the reader listed for TWO were drawn as the new job's;
    QTest::newRow("Aerial View after File > New following File > Open of TWO") << "scratch aerial";
    // the abstract's listings of TWO were shown as ECHO's;
    QTest::newRow("View > Neighbors and Segments after File > Open of another job") << "scratch listings";
    // Additional Project Data's Okay named the scratch project as the
    // job's: Aerial View stopped at "Record not found for point 0011".
    QTest::newRow("Aerial View after Edit > Defaults with a unified description file") << "defaults";
    // File > New that failed at its write left the open job without its
    // running list and map names: View > Running List read nothing;
    QTest::newRow("View > Running List after a File > New that failed at its write") << "failed new";
    // the job's order and class were blanked by a project header without
    // them, OK and Okay with nothing typed (the checks took other limits).
    QTest::newRow("The job's order and class after Edit > Defaults with nothing typed") << "defaults order";
  }

  // The abstract's listings of a job are its own: the same job opened
  // again, in the run or after a restart, still shows them, as the run that
  // made them does. Before, every File > Open deleted them.
  void aRunKeepsTheScratchResultsOfTheSameJob_data() {
    QTest::addColumn<QString>("row");
    QTest::newRow("View > Neighbors and Segments after File > Open of the same job") << "scratch listings same job";
    QTest::newRow("View > Neighbors and Segments of the same job after a restart") << "scratch listings restart";
  }
  void aRunKeepsTheScratchResultsOfTheSameJob() { aRunKeepsNothingOfTheJobOrTableBefore(); }
  void aRunKeepsNothingOfTheJobOrTableBefore() {
    QFETCH(QString, row);
    const std::string c = row.toStdString();
    const std::string after = RunRow(c, true);
    if (QTest::currentTestFailed()) return;
    const std::string alone = RunRow(c, false);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(Q(after), Q(alone));
  }

  // File > New with a unified description file, the project forms
  // confirmed: no project file is named (the header went into the scratch
  // project only), and Aerial View writes the job's document in web mode.
  void aNewJobWithAUnifiedDescriptionNamesNoProject() {
    FreshRun();
    ConfirmProjectForms();
    const fs::path line = dir_ / "D.hgz";
    New(line, lst_);
    QCOMPARE(Q(strDesFileName), QString());
    Trigger("mnuViewGE");
    // Web links only (no agency host is set): no datasheet page of a
    // project read.
    QVERIFY2(Said().find("Record not found") == std::string::npos, Said().c_str());
    QCOMPARE(opened_.size(), std::size_t(1));
    const std::string kml = pvtest::ReadBytes(dir_ / "D.kml");
    QVERIFY(kml.find("ALPHA") != std::string::npos);
  }
};

PV_QTEST_MAIN(JobSwitchTest)
#include "jobswitch_qtest.moc"
