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
#include "gsirunning.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "leveling/translate/leveldefaults.h"
#include "projectforms/projectheader.h"
#include "resetfixture.h"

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

  // --- A viewer's Save after a command that rewrote its file -----------------
  // Commands that rewrite a file the viewer may hold without refilling it
  // (the translation of a raw file again, a reset mark added to the reset
  // file, Check > Lvl File, the adjusted marks' listing) and three that do:
  // the viewer is opened from its menu, left unedited or with a line deleted,
  // then the command. The viewer's File > Save never brings the old bytes
  // back without "<file> was changed on disk after this window opened it.";
  // No shows the file as the command left it. (The Save said "Changes
  // Saved!" and the old .lvl, the old reset lines or the old listing were
  // back.)
 private:
  struct SaveRow {
    // Writes the files, opens the viewer on one of them as a user does;
    // the file it holds.
    std::function<fs::path()> hold;
    // The command from its menu, with its answers.
    std::function<void()> run;
    // Other files the command wrote, which no Save may bring back either.
    std::vector<fs::path> also = {};
  };

  // The field file translated from `running` (Translate > Wild/Leica .gsi,
  // No at "check now?", Yes at "LVL FILE EXISTS").
  void TranslateGsi(const std::string& running) {
    pvtest::WriteBytes(job / "LINE1.gsi", running);
    prompts->textAnswers = {(job / "LINE1.gsi").string()};
    prompts->answers = {{"check it now", MsgResult::No}, {"LVL FILE EXISTS", MsgResult::Yes}};
    Trigger("mnuTransRaw");
  }

  // File > New > .hgz88 (Reset) or File > Open > .hgz88 (Reset) adding a
  // mark, the windows filled and their Okay pressed.
  void AddResetMark(const char* menu, const fs::path& file, const char* origDesig) {
    prompts->textAnswers = {file.string(), "\x18"};
    prompts->answers = {{"Add another reset mark to file?", MsgResult::Yes},
                        {"File exists.  Overwrite?", MsgResult::Yes}};
    pvtest::WhenModal([origDesig](QWidget* m) { pvtest::RstFillGeneral(m, origDesig); });
    pvtest::RstRunnings("F", "1.234", "-1.226", origDesig);
    Trigger(menu);
  }

  // The viewer opened on a file by a menu item that picks it in a dialog.
  fs::path OpenFromMenu(const char* menu, const fs::path& file) {
    prompts->textAnswers = {file.string()};
    Trigger(menu);
    return file;
  }

  std::map<QString, SaveRow> SaveRows() {
    const auto resetFile = [this] {
      SaveSetting("Lumbrate", "Settings", "RstDirectory", job.string() + "/");
      w->today = [] { return QDate(2026, 6, 12); };
      const fs::path file = job / "Mark1.hgz88";
      AddResetMark("mnuFileNewRst", file, "K 123");
      return OpenFromMenu("mnuEditRstFile", file);
    };
    const auto fieldFile = [this](const std::string& running) {
      w->showLevelingDefaults = [] { return QString("Okay"); };
      pvtest::SetRunningDefaults();
      SaveSetting("Lumbrate", "Settings", "TvlDirectory", job.string() + "/");
      TranslateGsi(running);
      return OpenFromMenu("mnuEditLvl", job / "LINE1.lvl");
    };
    const auto heldAs = [this](const char* menu) {
      return [this, menu] {
        const Row row = Rows().at(menu);
        row.setup();
        const fs::path file = row.file();
        Hold(file, row.mode, false);
        return file;
      };
    };
    return {
        {"Translate > Wild/Leica .gsi File, again",
         {[=] { return fieldFile(pvtest::JoinLf(pvtest::Gsi16TwoSetups(), 13)); },
          [this] { TranslateGsi(pvtest::JoinLf(pvtest::Gsi16Running(), 10)); }}},
        {"File > Open > .hgz88 (Reset), another mark",
         {resetFile, [this] { AddResetMark("mnuFileOpenRst", job / "Mark1.hgz88", "L 5"); },
          {job / "Mark1.rpt"}}},
        {"File > New > .hgz88 (Reset) over the file",
         {resetFile, [this] { AddResetMark("mnuFileNewRst", job / "Mark1.hgz88", "L 5"); },
          {job / "Mark1.rpt"}}},
        {"Check > Lvl File, no findings",
         {[this] {
            // Line numbers left in columns 93-97 by an earlier check.
            pvtest::WriteBytes(job / "CHK.lvl", "A  SAMPLE AGENCY" + std::string(76, ' ') + "    1\r\n");
            pvtest::WriteBytes(job / "CHK_lvl.err", "LINE  COL   ERROR/WARNING\r\n    1 03-80 OLD FINDING\r\n");
            SaveSetting("Lumbrate", "Settings", "TvlDirectory", job.string() + "/");
            return OpenFromMenu("mnuEditLvl", job / "CHK.lvl");
          },
          [this] { OpenFromMenu("mnuChkLvl", job / "CHK.lvl"); },
          {job / "CHK_lvl.err"}}},
        {"Another program rewrites the .lvl and its listing",
         {[this] {
            pvtest::WriteBytes(job / "CHK.lvl", "A  SAMPLE AGENCY" + std::string(76, ' ') + "    1\r\n");
            pvtest::WriteBytes(job / "CHK_lvl.err", "LINE  COL   ERROR/WARNING\r\n    1 03-80 OLD FINDING\r\n");
            SaveSetting("Lumbrate", "Settings", "TvlDirectory", job.string() + "/");
            return OpenFromMenu("mnuEditLvl", job / "CHK.lvl");
          },
          [this] {
            pvtest::WriteBytes(job / "CHK.lvl", "A  OTHER AGENCY\r\n");
            pvtest::WriteBytes(job / "CHK_lvl.err", "LINE  COL   ERROR/WARNING\r\n");
          },
          {job / "CHK_lvl.err"}}},
        {"Create > Listing of Adj Bms",
         {[this] {
            strBmsFileName = (job / "LINE1.bms").string();
            pvtest::WriteBytes(strBmsFileName, "AN OLD LISTING\r\n\r\n0012  TEST MARK   99.000\r\n");
            Trigger("mnuViewBms");
            return fs::path(strBmsFileName);
          },
          [this] {
            pvtest::WriteBytes(job / "marks.lst", "       10 0012\r\n       13 TEST MARK\r\n");
            pvtest::WriteBytes(job / "LINE1.out", "Adjusted Elevations\r\n      0012     100.000\r\n");
            prompts->textAnswers = {(job / "marks.lst").string(), (job / "LINE1.out").string()};
            Trigger("mnuCreateBmList");
          }}},
        // Three that refill the viewer themselves.
        {"Tools > Renumber > Lines in .hgz",
         {heldAs("Tools > Renumber > Lines in .hgz"), [this] { Trigger("mnuRenumber"); }}},
        {"Translate > Dos to Unix",
         {heldAs("Translate > Dos to Unix"), [this] {
            Rows().at("Translate > Dos to Unix").setup();
            Trigger("mnuDosToUnix");
          }}},
        {"Create > Transmittal", {heldAs("Create > Transmittal"), [this] { Trigger("mnuCreTrans"); }}},
    };
  }

 private slots:
  void theViewersSaveNeverRestoresWhatACommandReplaced_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("edited");
    for (const auto& [name, row] : SaveRows())
      for (const bool edited : {false, true})
        QTest::addRow("%s, %s", qPrintable(name), edited ? "edited" : "unedited") << name << edited;
  }

  void theViewersSaveNeverRestoresWhatACommandReplaced() {
    QFETCH(QString, command);
    QFETCH(bool, edited);
    const SaveRow row = SaveRows().at(command);
    const fs::path file = row.hold();
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    QCOMPARE(Bytes(v->EditFileName), Bytes(file.string()));
    const std::string before = pvtest::ReadBytes(file);
    QCOMPARE(Bytes(v->Text()), Bytes(before));
    if (edited) {
      // A line deleted, as the record menus delete it.
      v->SetSelection(0, static_cast<long long>(v->Text().find('\n') + 1));
      v->mnuDelLine_Click();
      QVERIFY(v->Text() != before);
    }

    // "Save Changes?" before a command, where one asks, gives the change up.
    prompts->save = MsgResult::No;
    row.run();
    const std::string after = pvtest::ReadBytes(file);
    QVERIFY2(after != before, "the command changed nothing");
    std::map<fs::path, std::string> alsoAfter;
    for (const fs::path& f : row.also) alsoAfter[f] = pvtest::ReadBytes(f);
    if (!v->isVisible()) return;  // closed by the command: nothing left to save

    const std::string changedOnDisk = file.string() + " was changed on disk after this window opened it.";
    prompts->answers = {{"was changed on disk after this window opened it.", MsgResult::No}};
    prompts->asked.clear();
    const bool shownAsWritten = v->Text() == after;
    v->action("mnuSaveFile")->trigger();
    int asked = 0;
    for (const std::string& m : prompts->messages()) asked += m.starts_with(changedOnDisk);
    QCOMPARE(asked, shownAsWritten ? 0 : 1);
    // The command's result stays, and the viewer shows it with nothing to save.
    QCOMPARE(Bytes(pvtest::ReadBytes(file)), Bytes(after));
    QVERIFY(v->isVisible());
    QCOMPARE(Bytes(v->Text()), Bytes(after));
    QVERIFY(!v->ChangesNotSaved);
    // A field file's listing box follows the viewer at once: no listing of
    // the old text waits in it for the next Save.
    for (const auto& [f, bytes] : alsoAfter)
      if (f.extension() == ".err") QCOMPARE(Bytes(LvlEditorWindow()->ViewErrorText()), Bytes(bytes));
    // The next Save asks nothing more of the file and keeps it; the other
    // files the command wrote are as it left them.
    prompts->asked.clear();
    v->action("mnuSaveFile")->trigger();
    for (const std::string& m : prompts->messages()) QVERIFY2(!m.starts_with(file.string()), m.c_str());
    QCOMPARE(Bytes(pvtest::ReadBytes(file)), Bytes(after));
    for (const auto& [f, bytes] : alsoAfter) {
      QCOMPARE(Bytes(pvtest::ReadBytes(f)), Bytes(bytes));
      if (f.extension() == ".err") QCOMPARE(Bytes(LvlEditorWindow()->ViewErrorText()), Bytes(bytes));
    }
  }
};

PV_QTEST_MAIN(ViewedRewritesTest)
#include "viewedrewrites_qtest.moc"
