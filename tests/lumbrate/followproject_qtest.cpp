// Lumbrate's commands that read the open project (its marks, the SSN index
// and the header) take it as it stands on disk when they run: between
// File > Open and the command the other program rewrites the project
// through the store's writers (a mark renamed and moved, marks deleted and
// the file compressed, a mark's PID and heights changed), and what the
// command writes or says holds the project's current values. Before, every
// command used what File > Open had read.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "datasheet/webrequest.h"
#include "leveling/common/marktable.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/editors/lvleditorlines.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/editors/ui/resetwindows.h"
#include "desctext/ui/picklists.h"
#include "filetools/ui/frmEdit.h"
#include "filetools/ui/frmListView.h"
#include "leveling/common/markproducts.h"
#include "leveling/common/marksource.h"
#include "leveling/common/programwide.h"
#include "platform/fileops.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/desktopopen.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "store/programwide.h"
#include "support/columns.h"
#include "support/commandwindows.h"
#include "support/meanwhileprompts.h"
#include "support/otherprogram.h"
#include "support/whenmodal.h"
#include "vertobslines.h"

namespace fs = std::filesystem;

namespace {

using pvtest::Rec30;
using pvtest::Running;

QString Q(const std::string& s) { return QString::fromStdString(s); }

const std::string kHeader = "000010*A *VERTOBS ABC   SAMPLE AGENCY";

// The marks of the project: 0002 (never observed), 0003 and 0012.
std::vector<DescRecord> ProjectMarks() {
  DescRecord twelve = marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931");
  twelve.OrthoHeight = "100.010";
  twelve.DateSet = "1934";
  return {marktabletest::Mark("0002", "AB0002", "BM TWO", "384400", "0770830"),
          marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930"), twelve};
}

using pvtest::MeanwhilePrompts;

// The test project of the table (pvtest::FourMarks) and a line over the
// four marks in that order (pvtest::FourMarkLine).
using pvtest::FourMarks;

}  // namespace

class FollowProjectTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string obs_, des_;
  std::vector<std::string> opened_;

  std::shared_ptr<MeanwhilePrompts> mp_;

  // A fresh main window with the four-mark line LINE4.hgz open on its
  // project four.des (written long before it is opened, as a project is).
  void OpenFourMarkLine() {
    mp_ = FreshJobWindow(dir_, "follow");
    obs_ = (dir_ / "LINE4.hgz").string();
    des_ = marktabletest::WriteProject(dir_ / "four.des", marktabletest::Header(), FourMarks()).string();
    pvtest::AgeFile(des_);
    pvtest::WriteBytes(obs_, pvtest::CrlfLines(pvtest::FourMarkLine(kHeader)));
    OpenObsWithProject(obs_, des_);
  }

  // The other program's write of each row, made through the store's writers.
  static std::function<std::string()> TheOtherProgramsWrite(const std::string& c) {
    if (c == "adjust") return [] { return pvtest::RewriteMark(14, [](DescRecord& r) { r.OrthoHeight = "103.99"; }); };
    if (c == "compare") return [] { return pvtest::RewriteMark(11, [](DescRecord& r) { r.OrthoHeight = "100.50"; }); };
    if (c == "pids") return [] { return pvtest::RewriteMark(13, [](DescRecord& r) { r.Designation = "FOXTROT"; }); };
    if (c == "designations")
      return [] { return pvtest::RewriteMark(12, [](DescRecord& r) { r.Designation = "ECHO"; }); };
    // Change SSNs: marks renumbered (DELTA deleted, the project compressed).
    return [] { return pvtest::DeleteAndCompress({12}); };
  }

  // Command `c` run from the main window; `meanwhile` runs while its
  // picker, list window, open dialog or question is up. `done` is whether
  // a window it shows at the end (the adjustment file's editor) is to be
  // closed.
  void RunCommand(const std::string& c, const std::function<void()>& meanwhile, bool done = true) {
    mp_->meanwhile = {};
    if (c == "adjust") {
      // BRAVO picked; No to a pilvor file, Yes to the description file's
      // elevations.
      w->showModal = [meanwhile](QDialog& d) {
        auto* picker = qobject_cast<frmSelectPoints*>(&d);
        if (!picker) return;
        if (meanwhile) meanwhile();
        pvtest::PickPointsWhere(picker, [](const QString& line) { return line.contains("BRAVO"); });
      };
      s->messageAnswers = {MsgResult::No, MsgResult::Yes};
      if (done) pvtest::WhenModal(pvtest::HideViewerElseClose);
      Trigger("mnuGAdjust");
    } else if (c == "compare") {
      // ALPHA's row clicked, then Save.
      pvtest::WhenModal([meanwhile](QWidget* modal) {
        auto* list = qobject_cast<frmListView*>(modal);
        if (!list) {
          modal->close();
          return;
        }
        if (meanwhile) meanwhile();
        pvtest::ClickListRow(list, 0);
        list->cmdOkay->click();
      });
      Trigger("mnuChangeElev");
    } else if (c == "pids") {
      const fs::path restart = dir_ / "new.restart";
      pvtest::WriteBytes(restart, pvtest::Columns({{1, "  13  AB9999  CHARLIE"}, {67, "UID00013"}}) + "\r\n");
      s->textAnswers = {restart.string()};
      s->messageAnswers = {MsgResult::Yes};  // the .des file too
      mp_->at = "Open Restart File";
      mp_->meanwhile = meanwhile;
      Trigger("mnuAddPIDsRestart");
    } else if (c == "designations") {
      // The viewer holds the observation file with a line deleted; No to
      // "Save Changes?".
      frmEdit* v = EditWindow();
      v->Fill(pvtest::ReadBytes(obs_), "Linebyline", obs_, "");
      v->show();
      v->SetSelection(0, static_cast<long long>(v->Text().find('\n') + 1));
      v->mnuDelLine_Click();
      s->messageAnswers = {MsgResult::No};
      mp_->at = "Save Changes?";
      mp_->meanwhile = meanwhile;
      Trigger("mnuAddDesigToHgz");
      v->hide();
    } else if (c == "change ssns") {
      s->messageAnswers = {MsgResult::Yes};  // the pair's description file
      mp_->at = "Use this description file";
      mp_->meanwhile = meanwhile;
      Trigger("mnuChgSSN");
      if (IsEditWindowLoaded()) EditWindow()->hide();
    }
    mp_->meanwhile = {};
  }

  // The files a row's command may write, and what it said, the job's
  // folder written as <job>.
  std::string Outcome() const {
    std::string o;
    const std::pair<const char*, std::string> files[] = {
        {"hgz", obs_}, {"des", des_}, {"adj", strAdjFileName}, {"pilvor", PilvorPath()}};
    for (const auto& [name, path] : files) o += FileText(name, path);
    return o + SaidIn(dir_);
  }
  // The bytes and modification times of the files a command may write.
  std::string Written() const {
    std::string o;
    for (const std::string& path : {obs_, strAdjFileName, PilvorPath()}) {
      o += path + ": ";
      if (!fs::exists(path)) {
        o += "<none>\n";
        continue;
      }
      o += std::to_string(fs::last_write_time(path).time_since_epoch().count()) + "\n" + pvtest::ReadBytes(path) + "\n";
    }
    return o;
  }

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    dir_ = pvtest::MakeTempDir("follow");
    obs_ = (dir_ / "LINE1.hgz").string();
    des_ = marktabletest::WriteProject(dir_ / "p.des", marktabletest::Header(), ProjectMarks()).string();
    // Written well before it is opened, as a project is.
    pvtest::AgeFile(des_);
    pvtest::WriteBytes(
        obs_, pvtest::CrlfLines({kHeader, Rec30("000020", "0012", "BM TWELVE"), Rec30("000030", "0003", "BM THREE"),
                                 Running("000040", "0003", "0012")}));
    SaveSetting("Lumbrate", "Settings", "AgencyHost", "https://agency.example");
    CurrentWebHooks().wait = [](int) {};
    opened_.clear();
    InstallFileOpener([this](const std::string& path) { opened_.push_back(path); });
  }
  void cleanup() {
    // A row stopped half-way leaves no viewer text to ask about in the next.
    InstallFileOpener({});
    CloseJobWindow(dir_);
  }

  void commandsTakeTheProjectAsItIsNow_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Tools > Add/Change Designations, a mark renamed") << "designations";
    QTest::newRow("Tools > Add/Change Pos, a mark moved") << "positions";
    QTest::newRow("WebTools > Aerial View, a mark deleted and the project compressed") << "aerial";
    QTest::newRow("File > New > .hgz88, the reset window's marks") << "reset";
    QTest::newRow("nothing changed: nothing read again") << "unchanged";
  }
  void commandsTakeTheProjectAsItIsNow() {
    QFETCH(QString, command);
    const std::string c = command.toStdString();

    if (c == "reset") {
      // The reset window is loaded (and fills its lists) while the first
      // project is open; then the other program changes mark 12.
      OpenObsWithProject(obs_, des_);
      RstGenInfoForm(w.get());
      QCOMPARE(Q(pvtest::AsTheOtherProgram(des_, [] {
                 return pvtest::RewriteMark(12, [](DescRecord& r) {
                   r.PID = "ZZ9999";
                   r.OrthoHeight = "200.020";
                   r.DateSet = "1988";
                 });
               })),
               QString());
      QString pid, elev, year;
      pvtest::WhenModal([&](QWidget* modal) {
        auto* g = qobject_cast<frmRstGenInfo*>(modal);
        QVERIFY(g);
        const int twelve = g->cboOrigDesig->findText("BM TWELVE");
        QVERIFY(twelve >= 0);
        g->cboOrigDesig->setCurrentIndex(twelve);
        g->cboOrigDesig_Click(twelve);
        pid = g->txtPID->text();
        elev = g->txtOrigElev->text();
        year = g->txtYrSet->text();
        g->cmdCancel->click();
      });
      s->textAnswers = {(dir_ / "Mark1.hgz88").string(), des_};
      s->messageAnswers = {MsgResult::No, MsgResult::Ok};
      Trigger("mnuFileNewRst");
      QCOMPARE(pid, QString("ZZ9999"));
      QCOMPARE(elev.trimmed(), QString("200.020"));
      QCOMPARE(year, QString("1988"));
      return;
    }

    OpenObsWithProject(obs_, des_);
    if (c == "positions") {
      QCOMPARE(Q(pvtest::AsTheOtherProgram(des_,
                                           [] {
                                             return pvtest::RewriteMark(12, [](DescRecord& r) {
                                               r.Latitude = "384600";
                                               r.Longitude = "0771000";
                                             });
                                           })),
               QString());
    } else if (c == "designations") {
      QCOMPARE(Q(pvtest::AsTheOtherProgram(
                   des_, [] { return pvtest::RenameAndMove(12, "BM TWELVE RESET", "384600", "0771000"); })),
               QString());
    } else if (c == "aerial") {
      QCOMPARE(Q(pvtest::AsTheOtherProgram(des_, [] { return pvtest::DeleteAndCompress({2}); })), QString());
    }
    const std::string before = pvtest::ReadBytes(obs_);
    const std::string project = pvtest::ReadBytes(des_);

    if (c == "designations") {
      Trigger("mnuAddDesigToHgz");
      QVERIFY2(Asked("1 designations changed!"), Said().c_str());
      std::string want = before;
      want.replace(want.find("BM TWELVE"), 15, "BM TWELVE RESET");
      QCOMPARE(Q(pvtest::ReadBytes(obs_)), Q(want));
    } else if (c == "positions") {
      Trigger("mnuAddPos");
      QVERIFY2(Asked("Positions added/changed!"), Said().c_str());
      const std::string now = pvtest::ReadBytes(obs_);
      const std::size_t twelve = now.find("000020*30*0012");
      QCOMPARE(Q(now.substr(twelve + 67, 13)), QString("3846000771000"));
    } else if (c == "aerial") {
      Trigger("mnuViewGE");
      QCOMPARE(s->messages(), std::vector<std::string>{});
      QCOMPARE(opened_.size(), std::size_t{1});
      const std::string kml = pvtest::ReadBytes(opened_.at(0));
      QVERIFY2(kml.find("<name>BM TWELVE</name>") != std::string::npos, kml.c_str());
      QVERIFY2(kml.find("<name>BM THREE</name>") != std::string::npos, kml.c_str());
      QVERIFY(kml.find("BM TWO") == std::string::npos);
    } else if (c == "unchanged") {
      // The file as opened: the table is not read again, so what a command
      // put into it stays (a table-only PID here), and nothing is said.
      strMarkPid[3] = "QQ0003";
      Trigger("mnuAddPos");
      QCOMPARE(Q(strMarkPid[3]), QString("QQ0003"));
      QVERIFY2(Asked("Positions added/changed!"), Said().c_str());
      QCOMPARE(s->asked.size(), std::size_t{1});
    }
    // The command only read the project.
    QCOMPARE(pvtest::ReadBytes(des_), project);
  }

  // The windows that stay open read the project from their own boxes and
  // buttons: the other program rewrites it after the window opened and
  // before the box or button reads it, and what the window fills in holds
  // the project's current values. With the project unchanged nothing is
  // read again (a table-only name stays).
  void openWindowsTakeTheProjectAsItIsNow_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("reset window, a mark picked from the list") << "reset";
    QTest::newRow("reset window, a renamed mark picked by its old name") << "reset renamed";
    QTest::newRow("lvl record editor, the designation looked up") << "lvl";
    QTest::newRow("lvl record editor, nothing changed: nothing read again") << "lvl unchanged";
  }
  void openWindowsTakeTheProjectAsItIsNow() {
    QFETCH(QString, window);
    const std::string c = window.toStdString();
    OpenObsWithProject(obs_, des_);
    const std::string project = pvtest::ReadBytes(des_);
    std::string changed = project;
    const auto otherProgram = [&](const std::function<std::string()>& change) {
      QCOMPARE(Q(pvtest::AsTheOtherProgram(des_, change)), QString());
      changed = pvtest::ReadBytes(des_);
    };

    if (c.starts_with("reset")) {
      RstGenInfoForm(w.get());
      QString pid, elev, year, picked;
      pvtest::WhenModal([&](QWidget* modal) {
        auto* g = qobject_cast<frmRstGenInfo*>(modal);
        QVERIFY(g);
        // The list as the window read it when it showed.
        const int twelve = g->cboOrigDesig->findText("BM TWELVE");
        QVERIFY(twelve >= 0);
        otherProgram([c] {
          return pvtest::RewriteMark(12, [c](DescRecord& r) {
            r.PID = "ZZ9999";
            r.OrthoHeight = "200.020";
            r.DateSet = "1988";
            if (c == "reset renamed") r.Designation = "BM TWELVE RESET";
          });
        });
        g->cboOrigDesig->setCurrentIndex(twelve);
        g->cboOrigDesig_Click(twelve);
        pid = g->txtPID->text();
        elev = g->txtOrigElev->text().trimmed();
        year = g->txtYrSet->text();
        picked = g->cboOrigDesig->currentText();
        g->cmdCancel->click();
      });
      s->textAnswers = {(dir_ / "Mark1.hgz88").string(), des_};
      s->messageAnswers = {MsgResult::No, MsgResult::Ok};
      Trigger("mnuFileNewRst");
      if (c == "reset") {
        QCOMPARE(pid + " " + elev + " " + year, QString("ZZ9999 200.020 1988"));
      } else {
        // The name picked is no longer the project's: nothing of another
        // mark or of the old record is filled in, the pick is emptied and
        // the user is told to pick again.
        QCOMPARE(pid + elev + year, QString());
        QCOMPARE(picked, QString());
        bool told = false;
        for (const std::string& m : s->messages()) told = told || m.find("Pick the mark again.") != std::string::npos;
        QVERIFY(told);
      }
    } else {
      const fs::path lvl = dir_ / "LINE1.lvl";
      pvtest::WriteBytes(lvl, pvtest::kLvlI + "\r\n" + pvtest::kLvlB + "\r\n" + pvtest::kLvlE + "\r\n");
      if (c == "lvl unchanged") strMarkDesig[12] = "BM TWELVE AS HELD";
      s->textAnswers = {lvl.string()};
      Trigger("mnuEditLvl");
      frmEdit* v = EditWindow();
      pvtest::SelectViewerLines(2, 2);
      pvtest::WhenModal([&](QWidget* modal) {
        auto* ed = qobject_cast<frmlvlEditor*>(modal);
        QVERIFY(ed);
        if (c == "lvl")
          otherProgram([] { return pvtest::RewriteMark(12, [](DescRecord& r) { r.Designation = "BM TWELVE RESET"; }); });
        // The point number typed again (13, then its own 12): the
        // designation follows mark 12.
        pvtest::RetypePointNumber(ed, "13");
        ed->findChild<QPushButton*>("cmdSave")->click();
      });
      v->mnuEditLine_Click();
      const std::string want = c == "lvl" ? "BM TWELVE RESET" : "BM TWELVE AS HELD";
      const std::string b = v->Text().substr(pvtest::kLvlI.size() + 2);
      QCOMPARE(Q(b.substr(15, 25)), Q(want + std::string(25 - want.size(), ' ')));
      if (c == "lvl unchanged") QCOMPARE(Q(strMarkDesig[12]), QString("BM TWELVE AS HELD"));
    }
    QVERIFY2(s->messages().empty() || c.starts_with("reset"), Said().c_str());
    // The window only read the project.
    QCOMPARE(pvtest::ReadBytes(des_), changed);
  }

  // Check > VertObs after the other program renamed a mark of the line:
  // the check warns that the designations differ (it compared with the name
  // read at File > Open, and found nothing).
  void checkVertObsComparesWithTheProjectAsItIsNow() {
    const fs::path obs = dir_ / "line5.hgz";
    pvtest::WriteCheckableLine(obs);
    DescRecord a = marktabletest::Mark("0001", "AB1234", "A 1", "383000", "0770000");
    DescRecord b = marktabletest::Mark("0002", "AB1234", "B 2", "383100", "0770100");
    a.VOrder = "1";
    b.VOrder = "1";
    marktabletest::WriteProject(des_, marktabletest::Header(), {a, b});
    pvtest::AgeFile(des_);
    OpenObsWithProject(obs.string(), des_);
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Trigger("mnuChkVObs");
    QCOMPARE(s->messages().back(), std::string("File checking complete.\r\n 0 errors.\r\n 0 warnings."));

    QCOMPARE(Q(pvtest::AsTheOtherProgram(des_, [] {
               return pvtest::RewriteMark(2, [](DescRecord& r) { r.Designation = "B 2 RESET"; });
             })),
             QString());
    s->asked.clear();
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Trigger("mnuChkVObs");
    QCOMPARE(s->messages().back(), std::string("File checking complete.\r\n 0 errors.\r\n 1 warnings."));
    const std::string listing = pvtest::ReadBytes(strErrFileName);
    QVERIFY2(listing.find("Desig in description file (B 2 RESET) does not match") != std::string::npos,
             listing.c_str());
  }

  // The description file gone since File > Open: the command is not run on
  // what was read before; the user is told which file, and nothing changes.
  void aDescriptionFileGoneStopsTheCommand() {
    OpenObsWithProject(obs_, des_);
    const std::string before = pvtest::ReadBytes(obs_);
    fs::remove(des_);
    Trigger("mnuAddPos");
    QCOMPARE(s->messages(), std::vector<std::string>{"File " + des_ + " not found."});
    QCOMPARE(Q(pvtest::ReadBytes(obs_)), Q(before));
    QCOMPARE(Q(strMarkPos[12]), QString());
  }

  // What a command writes after its own picker, list window, file dialog
  // or question holds the project as it is then: the other program's write
  // made while that is up gives the files (and words) the command gives when
  // the write came before it started. Before, it wrote from what it had
  // read at its start: an older height, a PID given to a renamed mark, an
  // old name written back.
  void aCommandWritesTheProjectAsItIsAfterItsDialogs_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Create > Adjust > Plain adjust input file, BRAVO's height saved while the picker is up")
        << "adjust";
    QTest::newRow("Tools > Compare Elevations, ALPHA's height saved while the list is up") << "compare";
    QTest::newRow("Tools > Add Pids > From .restart File, CHARLIE renamed while the open dialog is up")
        << "pids";
    QTest::newRow("Tools > Add/Change Designations, DELTA renamed while \"Save Changes?\" is up")
        << "designations";
    QTest::newRow("Tools > Change SSNs, DELTA deleted and the project compressed while the pair is asked")
        << "change ssns";
  }
  void aCommandWritesTheProjectAsItIsAfterItsDialogs() {
    QFETCH(QString, command);
    const std::string c = command.toStdString();
    const auto otherProgram = [this, c] {
      QCOMPARE(Q(pvtest::AsTheOtherProgram(des_, TheOtherProgramsWrite(c))), QString());
    };

    // Afresh: the other program wrote before the command started.
    OpenFourMarkLine();
    otherProgram();
    RunCommand(c, {});
    const std::string afresh = Outcome();
    // The same write while the command's dialog is up.
    OpenFourMarkLine();
    const std::string untouched = pvtest::ReadBytes(obs_);
    RunCommand(c, otherProgram);
    QCOMPARE(Q(Outcome()), Q(afresh));

    // What that is, in the project's current values.
    const std::string hgz = pvtest::ReadBytes(obs_);
    if (c == "adjust") {
      const std::string adj = pvtest::ReadBytes(strAdjFileName);
      QVERIFY2(adj.find("103.99") != std::string::npos && adj.find("103.24") == std::string::npos, adj.c_str());
      const std::string pilvor = pvtest::ReadBytes(PilvorPath());
      QVERIFY2(pilvor.find("103.99") != std::string::npos, pilvor.c_str());
    } else if (c == "compare") {
      QVERIFY2(Asked("Changes saved to VERTOBS (.hgz) file."), Said().c_str());
      const std::size_t alpha = hgz.find("000020*30*0011");
      QVERIFY(alpha != std::string::npos);
      QVERIFY2(hgz.substr(alpha + 51, 10).find("100.5") != std::string::npos, hgz.c_str());
    } else if (c == "pids") {
      QVERIFY2(hgz.find("AB9999") == std::string::npos, hgz.c_str());
      QVERIFY2(Said().find("13  FOXTROT") != std::string::npos, Said().c_str());
    } else if (c == "designations") {
      QVERIFY2(Asked("1 designations changed!"), Said().c_str());
      QVERIFY2(hgz.find("000030*30*0012ECHO ") != std::string::npos, hgz.c_str());
    } else {
      QVERIFY2(Said().find("No match found for DELTA") != std::string::npos, Said().c_str());
      QVERIFY2(Said().find("No match found for ALPHA") == std::string::npos, Said().c_str());
      QCOMPARE(Q(hgz), Q(untouched));
    }
  }

  // The description file lost while a command's dialog is up (deleted,
  // renamed away, emptied or cut short between records): the command stops
  // with a message naming the file, and writes nothing from a half-read
  // project. Before, it went on with an emptied mark table (Change SSNs
  // rewrote the observation file, naming every mark "No match found").
  void aDescriptionFileLostWhileADialogIsUpStopsTheCommand_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("loss");
    QTest::newRow("Add/Change Designations, deleted") << "designations" << "deleted";
    QTest::newRow("Add/Change Designations, renamed") << "designations" << "renamed";
    QTest::newRow("Plain adjust input file, emptied") << "adjust" << "emptied";
    QTest::newRow("Add Pids > From .restart File, cut short") << "pids" << "cut short";
    QTest::newRow("Compare Elevations, deleted") << "compare" << "deleted";
    QTest::newRow("Change SSNs, emptied") << "change ssns" << "emptied";
  }
  void aDescriptionFileLostWhileADialogIsUpStopsTheCommand() {
    QFETCH(QString, command);
    QFETCH(QString, loss);
    const std::string c = command.toStdString(), how = loss.toStdString();
    OpenFourMarkLine();
    const std::string des = des_;
    const std::string before = Written();
    RunCommand(
        c,
        [des, how] {
          if (how == "deleted") fs::remove(des);
          else if (how == "renamed") fs::rename(des, des + ".old");
          else if (how == "emptied") pvtest::WriteBytes(des, "");
          else fs::resize_file(des, fs::file_size(des) - 100);
        },
        false);
    QVERIFY2(Said().find(des) != std::string::npos, Said().c_str());
    QCOMPARE(Q(Written()), Q(before));
  }

  // Compare Elevations when the project and the line both change while the
  // list is up (a mark's height saved, a running added): the click cannot
  // shift the rows shown by heights read for other rows, so it says so and
  // the observation file keeps what is on disk.
  void compareElevationsAfterTheLineChangedSaysSo() {
    OpenFourMarkLine();
    std::string changed;
    RunCommand(
        "compare",
        [this, &changed] {
          QCOMPARE(Q(pvtest::AsTheOtherProgram(des_, TheOtherProgramsWrite("compare"))), QString());
          changed = pvtest::ReadBytes(obs_) + Rec30("000090", "0014", "DELTA") + "\r\n";
          pvtest::WriteBytes(obs_, changed);
        },
        false);
    QVERIFY2(Said().find(obs_ + " changed since this list was made: open the list again.") != std::string::npos,
             Said().c_str());
    QCOMPARE(Q(pvtest::ReadBytes(obs_)), Q(changed));
  }

  // File > Open of another line whose description file is declined (No at
  // the question, Cancel at the file dialog): the job has no mark table
  // and follows no file, so the project of the job open before is neither
  // read again when it changes nor missed when it goes; and no project is
  // named (strDesFileName).
  void aDeclinedDescriptionFileLeavesNoOtherJobsMarks() {
    OpenObsWithProject(obs_, des_);
    QCOMPARE(Q(strMarkDesig[12]), QString("BM TWELVE"));
    const fs::path m3 = dir_ / "m3.hgz";
    const std::string m3Bytes = kHeader + "\r\n" + Rec30("000020", "0012", "OLD NAME") + "\r\n";
    pvtest::WriteBytes(m3, m3Bytes);
    s->textAnswers = {m3.string(), "\x18"};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(Q(strVertObsFileName), Q(m3.string()));
    // The observation file's own name of the mark; nothing of the project.
    QCOMPARE(Q(strMarkDesig[12]).trimmed(), QString("OLD NAME"));
    QCOMPARE(Q(markSourceRead.path), QString());
    QCOMPARE(Q(strDesFileName), QString());

    QCOMPARE(Q(pvtest::AsTheOtherProgram(des_, [] {
               return pvtest::RewriteMark(12, [](DescRecord& r) { r.Designation = "BM TWELVE RESET"; });
             })),
             QString());
    s->asked.clear();
    Trigger("mnuAddDesigToHgz");
    QCOMPARE(Q(strMarkDesig[12]).trimmed(), QString("OLD NAME"));
    QVERIFY2(pvtest::ReadBytes(m3).find("BM TWELVE") == std::string::npos, Said().c_str());

    fs::remove(des_);
    s->asked.clear();
    Trigger("mnuAddPos");
    QVERIFY2(Said().find("not found") == std::string::npos, Said().c_str());
  }

  // A later job paired with a description file that is no project names no
  // project: what would write the header (File > New, Edit > Defaults) or
  // read heights (Compare Elevations) by strDesFileName no longer takes
  // the earlier job's project.
  void aLaterJobWithADFileNamesNoProject() {
    OpenObsWithProject(obs_, des_);
    QCOMPARE(Q(strDesFileName), Q(des_));
    const fs::path lst = dir_ / "marks.lst";
    pvtest::WriteBytes(lst, "       10 0012\r\n       13 BM TWELVE\r\n");
    const fs::path m3 = dir_ / "m3.hgz";
    pvtest::WriteBytes(m3, kHeader + "\r\n" + Rec30("000020", "0012", "BM TWELVE") + "\r\n");
    OpenObsWithProject(m3.string(), lst.string());
    QCOMPARE(Q(strDesFileName), QString());
    QCOMPARE(Q(markSourceRead.path), Q(lst.string()));
    QCOMPARE(Q(strMarkDesig[12]), QString("BM TWELVE"));
  }
};

PV_QTEST_MAIN(FollowProjectTest)
#include "followproject_qtest.moc"
