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
#include <QPushButton>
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
#include "filetools/ui/frmEdit.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/ui/desktopopen.h"
#include "store/projectfile.h"
#include "store/projectopen.h"
#include "support/columns.h"
#include "support/otherprogram.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A mark record (*30*) of the observation file: SSN, designation, PID and
// packed position in their columns.
std::string Rec30(const std::string& seq, const std::string& ssn, const std::string& desig,
                  const std::string& pos = "") {
  std::string line = pvtest::Columns({{1, seq + "*30*" + ssn + desig}, {52, "  100.0000"}});
  line.resize(80, ' ');
  line.replace(67, pos.size(), pos);
  return line;
}

// A running record from `from` to `to`.
std::string Running(const std::string& seq, const char* from, const char* to) {
  return seq + "*41*260611" + from + to + "R08150930C20.022.012  2H 2100 2050       MT0.25000   JQP";
}

const std::string kHeader = "000010*A *VERTOBS ABC   SAMPLE AGENCY";

// The marks of the project: 0002 (never observed), 0003 and 0012.
std::vector<DescRecord> ProjectMarks() {
  DescRecord twelve = marktabletest::Mark("0012", "AB1234", "BM TWELVE", "384501", "0770931");
  twelve.OrthoHeight = "100.010";
  twelve.DateSet = "1934";
  return {marktabletest::Mark("0002", "AB0002", "BM TWO", "384400", "0770830"),
          marktabletest::Mark("0003", "AB0003", "BM THREE", "384500", "0770930"), twelve};
}

}  // namespace

class FollowProjectTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  fs::path dir_;
  std::string obs_, des_;
  std::vector<std::string> opened_;

  bool Asked(const std::string& text) const {
    for (const auto& a : s->asked)
      if (a.text == text) return true;
    return false;
  }
  std::string Said() const {
    std::string all;
    for (const auto& a : s->asked) all += a.text + " | ";
    return all;
  }

 private slots:
  void init() {
    LoadMainWindow("Lumbrate");
    dir_ = pvtest::MakeTempDir("follow");
    obs_ = (dir_ / "LINE1.hgz").string();
    des_ = marktabletest::WriteProject(dir_ / "p.des", marktabletest::Header(), ProjectMarks()).string();
    // Written well before it is opened, as a project is.
    pvtest::AgeFile(des_);
    pvtest::WriteBytes(obs_, kHeader + "\r\n" + Rec30("000020", "0012", "BM TWELVE") + "\r\n" +
                                 Rec30("000030", "0003", "BM THREE") + "\r\n" +
                                 Running("000040", "0003", "0012") + "\r\n");
    SaveSetting("Lumbrate", "Settings", "AgencyHost", "https://agency.example");
    CurrentWebHooks().wait = [](int) {};
    opened_.clear();
    InstallFileOpener([this](const std::string& path) { opened_.push_back(path); });
  }
  void cleanup() {
    // A row stopped half-way leaves no viewer text to ask about in the next.
    if (IsEditWindowLoaded()) EditWindow()->hide();
    InstallFileOpener({});
    CloseMainWindow();
    fs::remove_all(dir_);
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
        // mark or of the old record is filled in.
        QCOMPARE(pid + elev + year, QString());
        QCOMPARE(picked, QString("BM TWELVE"));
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
        ed->findChild<QLineEdit*>("txtItem(7)")->setFocus();
        ed->findChild<QLineEdit*>("txtItem(8)")->setFocus();  // the designation follows mark 12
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
};

PV_QTEST_MAIN(FollowProjectTest)
#include "followproject_qtest.moc"
