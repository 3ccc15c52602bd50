// A command never rewrites a file that an open viewer will save over. Each
// command that rewrites a file the viewer can hold (the observation file, a
// field file, a support table, the transmittal or the project report, a file
// chosen for a line-end conversion) is run from its menu while the viewer
// holds that file:
//  - with a line deleted (not saved): "Save Changes?" comes first. Cancel
//    ends the command with the file and the viewer's text as they were; No
//    lets the command write, and the viewer then shows the file as written
//    (or is closed), so its File > Save keeps the command's result;
//  - unchanged: nothing is asked, and the viewer shows the file as written.
// (The viewer's Save once wrote the old text back over the command's work
// without a word: "VERTOBS Renumbered!", then "Changes Saved!" and the old
// numbers.)
#include <QAction>
#include <QDialog>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "datasheet/webrequest.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "leveling/translate/equipment.h"
#include "lumbrate/ui/frmRptData.h"
#include "lumbrate/ui/frmTrans.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "servers/httpstub.h"
#include "store/programwide.h"
#include "store/projectfile.h"
#include "support/columns.h"
#include "support/viewerquestion.h"

namespace fs = std::filesystem;

namespace {

QString Bytes(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

fs::path ImportFixture(const char* name) { return pvtest::FixturesDir() / "lumbrate" / "import" / name; }

// The viewer holds the file with a line deleted; holds it unchanged.
enum class Held { EditedCancel, EditedNo, Unedited };

}  // namespace

Q_DECLARE_METATYPE(Held)

class ViewedRewritesTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  std::shared_ptr<pvtest::ViewerQuestionPrompts> prompts;
  std::unique_ptr<pvtest::HttpStub> stub;
  fs::path job, obs;

  struct Row {
    const char* menu;
    // The file the viewer holds (after the setup ran).
    std::function<fs::path()> file;
    // The answers and files the command needs.
    std::function<void()> setup;
    const char* mode = "Linebyline";
    bool changes = true;  // the fixture gives the command something to change
  };

  std::map<QString, Row> Rows() {
    const auto obsFile = [this] { return obs; };
    const auto lvlFile = [this] { return job / "A.lvl"; };
    const auto pickLvl = [this] { prompts->textAnswers = {(job / "A.lvl").string()}; };
    return {
        {"Tools > Renumber > Lines in .hgz", {"mnuRenumber", obsFile, [] {}}},
        {"File > Sort", {"mnuSortFile", obsFile, [] {}, "Linebyline", false}},
        {"Tools > Change Time Zone",
         {"mnuChgTZ", obsFile,
          [this] {
            strDesFileName.clear();
            prompts->inputs = {{"COUNTRY", "US"}, {"STATE", "VA"}, {"COUNTY", "FAIRFAX"}};
          }}},
        {"Tools > Convert 12 to 24 Hr > .hgz", {"mnuConvTimeHGZ", obsFile, [] {}, "Linebyline", false}},
        {"Tools > Add Designations", {"mnuAddDesigToHgz", obsFile, [] {}, "Linebyline", false}},
        {"Tools > Add Positions", {"mnuAddPos", obsFile, [] {}, "Linebyline", false}},
        {"Tools > Renumber > Lines in Inst.dat",
         {"RenumInstDat", [this] { return fs::path(SupportTablePath("inst.dat")); }, [] {}}},
        {"Tools > Renumber > Lines in Rods.dat",
         {"RenumRodsDat", [this] { return fs::path(SupportTablePath("rods.dat")); }, [] {}}},
        {"Translate > Convert 12 to 24 Hr > .lvl", {"mnuConvTimeLVL", lvlFile, pickLvl, "Linebyline", false}},
        {"Tools > Predict Temps", {"mnuPredictTemps", lvlFile, pickLvl, "Linebyline", false}},
        {"Translate > Dos to Unix",
         {"mnuDosToUnix", obsFile, [this] { prompts->textAnswers = {obs.string()}; }}},
        {"Translate > UnixToDos",
         {"mnuUnixToDos", [this] { return job / "notes.txt"; },
          [this] {
            pvtest::WriteBytes(job / "notes.txt", "FIRST\nSECOND\nTHIRD\n");
            prompts->textAnswers = {(job / "notes.txt").string()};
          },
          "Edit"}},
        {"File > Import .lvl Files",
         {"mnuImportLvl", obsFile,
          [this] {
            prompts->textAnswers = {(job / "A.lvl").string() + "\n" + (job / "C.lvl").string()};
            prompts->inputs = {{"Level Part Number?", "1"}};
          }}},
        {"Create > Transmittal",
         {"mnuCreTrans", [] { return fs::path(strTransmitFileName); },
          [] { pvtest::WriteBytes(strTransmitFileName, "AN OLD LETTER\r\nSECOND LINE\r\n"); }, "Edit"}},
        {"Create > Project Report",
         {"mnuCreProjRpt", [] { return fs::path(strProjRptFileName); },
          [] { pvtest::WriteBytes(strProjRptFileName, "AN OLD REPORT\r\nSECOND LINE\r\n"); }, "Edit"}},
        {"WebTools > Update > Inst.dat",
         {"mnuUpdtInst", [this] { return fs::path(SupportTablePath("inst.dat")); }, [this] { Serve(); }}},
        {"WebTools > Update > Rods.dat",
         {"mnuUpDtRods", [this] { return fs::path(SupportTablePath("rods.dat")); }, [this] { Serve(); },
          "Linebyline", false}},
    };
  }

  void Serve() {
    stub = std::make_unique<pvtest::HttpStub>();
    stub->route("/CORS-Proxy/get_rilist/rilist",
                {{.body = "<tr><td>244<td>S9<td>MAKER<td>MODEL<td>5<td>6<td>7<td>8<td>9<td>10<td>11<td>12<td>13"
                          "<td>14<td>AGENCY<td>2010-02-03<td>200</td></tr>\r\n"}});
    QVERIFY2(stub->start(60), stub->error().c_str());
    SaveSetting("Lumbrate", "Settings", "AgencyHost", stub->base());
  }

  // The shared viewer holding `path` in `mode`, shown beside the main window
  // as the Edit menu leaves it; with its first line deleted when `edit`.
  // The text it shows.
  std::string Hold(const fs::path& path, const char* mode, bool edit) {
    frmEdit* v = EditWindow();
    v->Fill(pvtest::ReadBytes(path), mode, path.string(), "");
    v->show();
    if (edit) {
      v->SetSelection(0, static_cast<long long>(v->Text().find('\n') + 1));
      v->mnuDelLine_Click();
    }
    return v->Text();
  }

 private slots:
  void init() {
    LoadMainWindow("Lumbrate", {"Defaults", "frmLineInfo", "frmRptData", "frmTrans"});
    prompts = std::make_shared<pvtest::ViewerQuestionPrompts>();
    s = prompts;
    InstallPrompts(prompts);
    CurrentWebHooks().wait = [](int) {};
    CurrentWebHooks().login = [] { return LoginAnswer{}; };
    // The windows a command shows modally are ended by their Okay.
    w->showModal = [](QDialog& d) {
      if (auto* report = qobject_cast<frmRptData*>(&d)) report->mnuOkay_Click();
      else if (auto* letter = qobject_cast<frmTrans*>(&d)) letter->cmdOkay_Click();
    };
    if (IsEditWindowLoaded()) delete EditWindow();
    job = pvtest::MakeTempDir("rewrites");
    SaveSetting("Lumbrate", "Settings", "TvlDirectory", job.string() + "/");
    SaveSetting("Lumbrate", "Settings", "LastDirectory", job.string() + "/");
    for (const char* name : {"A.lvl", "C.lvl"}) fs::copy_file(ImportFixture(name), job / name);
    // Part 1 and part 2 of a line, one record out of step.
    std::string bytes = pvtest::ReadBytes(ImportFixture("twoparts.hgz"));
    bytes.replace(bytes.find("000030*11*"), 6, "000033");
    obs = job / "LINE1.hgz";
    pvtest::WriteBytes(obs, bytes);
    strVertObsFileName = obs.string();
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
    // Equipment tables out of step too.
    std::string inst = pvtest::EquipmentLine("221", "123456", "100");
    inst.replace(0, 6, "000015");
    pvtest::WriteBytes(SupportTablePath("inst.dat"), inst);
    std::string rods = pvtest::RodsDatLine("335", "R1001", "  10.0") + pvtest::RodsDatLine("335", "R1002", "  20.0");
    rods.replace(0, 6, "000015");
    pvtest::WriteBytes(SupportTablePath("rods.dat"), rods);
    prompts->answers = {{"Continue?", MsgResult::Yes}};
  }

  void cleanup() {
    for (frmEdit* v : EditWindows()) delete v;
    CloseMainWindow();
    stub.reset();
    fs::remove_all(job);
  }

  void aCommandAsksBeforeItRewritesAFileTheViewerHolds_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<Held>("held");
    for (const auto& [name, row] : Rows())
      for (const auto& [held, heldName] : {std::pair{Held::EditedCancel, "edited, Cancel"},
                                           std::pair{Held::EditedNo, "edited, No"},
                                           std::pair{Held::Unedited, "unedited"}})
        QTest::addRow("%s, %s", qPrintable(name), heldName) << name << held;
  }

  void aCommandAsksBeforeItRewritesAFileTheViewerHolds() {
    QFETCH(QString, command);
    QFETCH(Held, held);
    const Row row = Rows().at(command);
    row.setup();
    const fs::path file = row.file();
    const std::string before = pvtest::ReadBytes(file);
    QVERIFY2(!before.empty(), qPrintable(Bytes(file.string())));
    const std::string shown = Hold(file, row.mode, held != Held::Unedited);
    frmEdit* v = EditWindow();
    QVERIFY(held == Held::Unedited || shown != before);

    prompts->save = held == Held::EditedCancel ? MsgResult::Cancel : MsgResult::No;
    prompts->asked.clear();
    Trigger(row.menu);
    QVERIFY(!prompts->asked.empty());
    const std::vector<std::string> messages = prompts->messages();
    QCOMPARE(std::count(messages.begin(), messages.end(), "Save Changes?"), held == Held::Unedited ? 0 : 1);

    const std::string after = pvtest::ReadBytes(file);
    if (held == Held::EditedCancel) {
      QCOMPARE(Bytes(after), Bytes(before));
      QVERIFY(v->isVisible());
      QCOMPARE(Bytes(v->Text()), Bytes(shown));
      QVERIFY(v->ChangesNotSaved);
      return;
    }
    if (row.changes) QVERIFY2(after != before, "the command changed nothing");
    // The viewer shows the file as the command left it (or the listing the
    // command showed in it), or is gone.
    if (!v->isVisible()) return;
    QCOMPARE(Bytes(v->Text()), Bytes(pvtest::ReadBytes(v->EditFileName)));
    QVERIFY(!v->ChangesNotSaved);
    // A later Save keeps the command's result.
    v->action("mnuSaveFile")->trigger();
    QCOMPARE(Bytes(pvtest::ReadBytes(file)), Bytes(after));
  }
};

PV_QTEST_MAIN(ViewedRewritesTest)
#include "viewedrewrites_qtest.moc"
