// File > Import .lvl Files driven from Lumbrate's main window through the
// prompts seam down to the observation file and the .bok on disk, compared
// byte for byte with the fixtures of tests/fixtures/lumbrate/import
// (make_import.py): a new part from two of three field files, a part the
// file already holds extended before the next part, and every way out that
// must leave the files as they were; then Create > Abstract of the imported
// part against the golden files of tests/fixtures/lumbrate/abstract. Also the
// main window's refraction recomputation, which has no menu item.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "support/qtestmain.h"
#include "support/killtable.h"
#include "../store/startupfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/build/ui/frmAbstract.h"
#include "leveling/build/ui/frmLineInfo.h"
#include "leveling/refraction/tempmodel.h"
#include "leveling/common/marktable.h"
#include "leveling/common/obsfile.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/oldtext.h"
#include "platform/lineends.h"
#include "projectforms/ui/frmDataSet.h"
#include "store/descrecord.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "store/texthelpers.h"
#include "importstart.h"
#include "support/columns.h"
#include "support/faultwalk.h"
#include "support/otherprogram.h"
#include "support/projectrecords.h"

namespace fs = std::filesystem;

namespace {

const char* const kImportTitle = "Lumbrate";

QString Q(const std::string& s) { return QString::fromStdString(s); }

fs::path ImportFixture(const char* name) { return pvtest::FixturesDir() / "lumbrate" / "import" / name; }


}  // namespace

class ImportLvlTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> s;
  std::unique_ptr<frmMain> w;
  pvtest::StartupFolders folders;
  fs::path job, obs;
  int formsShown = 0;
  bool formOkay = true;
  // Runs in the level-line form before its Okay (the other program writing
  // the project while the form is open).
  std::function<void()> beforeFormOkay;

  // Makes a copy of a fixture observation file the open one.
  void Open(const char* fixture) {
    fs::copy_file(ImportFixture(fixture), obs, fs::copy_options::overwrite_existing);
    strVertObsFileName = obs.string();
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
  }
  std::string Obs() const { return pvtest::ReadBytes(obs); }
  std::string Bok() const { return pvtest::ReadBytes(strBokFileName); }
  std::string Fixture(const char* name) const { return pvtest::ReadBytes(ImportFixture(name)); }
  void Import() {
    QAction* a = w->action("mnuImportLvl");
    QVERIFY(a && a->isEnabled());
    a->trigger();
  }
  // The field files chosen in the picker, in the order they were clicked.
  std::string Chosen(std::initializer_list<const char*> names) const {
    std::string answer;
    for (const char* n : names) answer += (answer.empty() ? "" : "\n") + (job / n).string();
    return answer;
  }
  bool Said(const std::string& text) const {
    for (const std::string& m : s->messages())
      if (m.find(text) != std::string::npos) return true;
    return false;
  }

 private slots:
  void init() {
    s = std::make_shared<ScriptedPrompts>();
    w = pvtest::StartImportWindow(kImportTitle, s, folders);
    formsShown = 0;
    formOkay = true;
    beforeFormOkay = {};
    w->showModal = [this](QDialog& d) {
      auto* form = qobject_cast<frmLineInfo*>(&d);
      if (!form) return;
      ++formsShown;
      LineInfoBoxes b = form->Boxes();
      b.txtState = "VA";
      b.txtChief = "ABC";
      form->SetBoxes(b);
      if (beforeFormOkay) beforeFormOkay();
      if (formOkay)
        form->cmdOkay_Click();
      else
        form->cmdCancel_Click();
    };
    QVERIFY(w->Form_Load());
    s->asked.clear();
    w->EnableObsFileMenus();
    DataSetForm(w.get())->cboAgency->setEditText("QZV");
    intAppMajor = 3;
    intAppMinor = 5;
    job = pvtest::MakeTempDir("import");
    for (const char* name : {"A.lvl", "B.lvl", "C.lvl"}) fs::copy_file(ImportFixture(name), job / name);
    obs = job / "LINE1.hgz";
    SaveSetting(kImportTitle, "Settings", "TvlDirectory", job.string() + "/");
  }

  void cleanup() {
    w.reset();
    InstallPrompts(nullptr);
    ResetProgramState();
  }

  // A.lvl and C.lvl of A, B and C, chosen C first: the .bok is A then C; a
  // new part 1 gets its header records from the level-line form, then the
  // running records with rod corrections, renumbered, one terminator.
  void newPartFromTwoOfThreeFiles() {
    Open("new.hgz");
    s->textAnswers = {Chosen({"C.lvl", "A.lvl"}), "1"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->fileRequests.at(0).title), QString("Select Field Files to Load and Combine"));
    QCOMPARE(Q(s->fileRequests.at(0).folder), Q(job.string() + "/"));
    QCOMPARE(Q(Bok()), Q(Fixture("A.lvl") + Fixture("C.lvl")));
    QCOMPARE(formsShown, 1);
    QCOMPARE(Q(Obs()), Q(Fixture("newpart.hgz")));
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    QVERIFY(Said("Include rod corrections?"));
    // No is the default button: Enter leaves the corrections out.
    const auto rod = std::find_if(s->asked.begin(), s->asked.end(), [](const ScriptedPrompts::Asked& a) {
      return a.text.find("Include rod corrections?") != std::string::npos;
    });
    QVERIFY(rod != s->asked.end());
    QCOMPARE(Q(rod->title), QString("Rod Corrections"));
    QCOMPARE(rod->buttons, MsgButtons::YesNoDefaultNo);
    QVERIFY(blnIncludeRodCorr);
    QVERIFY(blnPartInObs[1]);
    QVERIFY(w->action("mnuView")->isEnabled());
    QCOMPARE(lngSeqNo, 110);
  }

  // The other program changed the project's agency after File > Open read
  // the header, before the command or while the level-line form is open:
  // the new part's identification record takes the agency the project holds
  // now (it took the one read at the open, or when the command began).
  void importTakesTheProjectsAgencyAsItIsNow_data() {
    QTest::addColumn<bool>("whileFormOpen");
    QTest::newRow("changed before Import .lvl") << false;
    QTest::newRow("changed while the level-line form is open") << true;
  }
  void importTakesTheProjectsAgencyAsItIsNow() {
    QFETCH(bool, whileFormOpen);
    Open("new.hgz");
    const std::string des = (job / "p.des").string();
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), {}));
    pvtest::AgeFile(des);
    s->textAnswers = {obs.string(), des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(DataSetForm(w.get())->cboAgency->currentText(), QString("QZV"));
    const auto change = [des] {
      QCOMPARE(Q(pvtest::AsTheOtherProgram(des, [] { return pvtest::ChangeAgency("QZW"); })), QString());
    };
    if (whileFormOpen)
      beforeFormOkay = change;
    else
      change();
    s->asked.clear();
    s->textAnswers = {Chosen({"C.lvl", "A.lvl"}), "1"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Import();
    std::string want = Fixture("newpart.hgz");
    want.replace(want.find("ABCQZV"), 6, "ABCQZW");
    QCOMPARE(Q(Obs()), Q(want));
  }

  // Create > Abstract after the other program renamed and moved a mark of
  // the part, before the command or while its dialog is open: its mark
  // record holds the name and position the project holds now, and the
  // starting elevation offered is the one stored now (they were those read
  // at File > Open, or when the command began).
  void abstractTakesTheMarksAsTheProjectHoldsThemNow_data() {
    QTest::addColumn<bool>("whileFormOpen");
    QTest::newRow("changed before Create > Abstract") << false;
    QTest::newRow("changed while the abstract dialog is open") << true;
  }
  void abstractTakesTheMarksAsTheProjectHoldsThemNow() {
    QFETCH(bool, whileFormOpen);
    Open("new.hgz");
    const std::string des = (job / "p.des").string();
    const char* names[] = {"FIRST MARK", "SECOND MARK", "THIRD MARK"};
    const char* lons[] = {"0770000", "0770033", "0770114"};
    std::vector<DescRecord> marks;
    for (int i = 0; i < 3; ++i) {
      marks.push_back(pvtest::PositionedMark("001" + std::to_string(2 + i), "AA000" + std::to_string(i + 1),
                                             names[i], "380000", lons[i]));
    }
    marks[0].OrthoHeight = "50.000";
    marks[0].VOrder = "1";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), marks));
    pvtest::AgeFile(des);
    s->textAnswers = {obs.string(), des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    s->textAnswers = {Chosen({"C.lvl", "A.lvl"}), "1"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));

    const auto change = [des] {
      QCOMPARE(Q(pvtest::AsTheOtherProgram(des, [] {
                 std::string err = pvtest::RenameAndMove(13, "SECOND MARK MOVED", "380010", "0770043");
                 if (err.empty()) err = pvtest::RewriteMark(12, [](DescRecord& r) { r.OrthoHeight = "51.000"; });
                 return err;
               })),
               QString());
    };
    if (!whileFormOpen) change();
    QString offered;
    w->showModal = [&offered, &change, whileFormOpen](QDialog& d) {
      auto* a = qobject_cast<frmAbstract*>(&d);
      if (!a) return;
      if (whileFormOpen) change();
      a->cboLevLineNumber->setEditText("1");
      a->cboStartMk->setEditText("0012 FIRST MARK");
      a->cboStartMk_LostFocus();
      offered = a->txtStartEl->text();
      a->cboEndMk->setEditText("0014 THIRD MARK");
      a->cmdOkay_Click();
    };
    w->now = [] { return DateSerial(2026, 12, 12) + 0.5; };
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    w->action("mnuCreateAbs")->trigger();
    // The starting elevation offered is the one stored now.
    QCOMPARE(offered.trimmed(), QString("51.000"));
    const std::string hgz = Obs();
    const std::size_t at = hgz.find("*30*0013");
    QVERIFY2(at != std::string::npos, hgz.c_str());
    const std::string rec = hgz.substr(at - 6, hgz.find("\r\n", at) - (at - 6));
    QCOMPARE(Q(rec.substr(14, 25)), Q(PadField("SECOND MARK MOVED", 25)));
    QCOMPARE(Q(rec.substr(67, 13)), QString("3800100770043"));
    ResetMarkTable();
  }

  // Create > Abstract over a mark that only the observation file describes
  // (the project no longer holds it; its *30* record names and places it),
  // with the project saved by the other program while the dialog is open,
  // or not at all: the mark's record keeps its designation and position
  // either way, and the abstract finishes. (The read again of the project
  // dropped what the observation file had filled in: the record lost its
  // designation, and the abstract stopped "No geographic position found
  // for 0014".)
  void abstractKeepsWhatTheObservationFileFilledIn_data() {
    QTest::addColumn<bool>("savedWhileFormOpen");
    QTest::newRow("nothing changed") << false;
    QTest::newRow("the project saved while the abstract dialog is open") << true;
  }
  void abstractKeepsWhatTheObservationFileFilledIn() {
    QFETCH(bool, savedWhileFormOpen);
    Open("new.hgz");
    const std::string des = (job / "p.des").string();
    const char* names[] = {"FIRST MARK", "SECOND MARK", "THIRD MARK"};
    const char* lons[] = {"0770000", "0770033", "0770114"};
    std::vector<DescRecord> marks;
    for (int i = 0; i < 3; ++i) {
      marks.push_back(pvtest::PositionedMark("001" + std::to_string(2 + i), "AA000" + std::to_string(i + 1),
                                             names[i], "380000", lons[i]));
    }
    marks[0].OrthoHeight = "50.000";
    marks[0].VOrder = "1";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), marks));
    pvtest::AgeFile(des);
    s->textAnswers = {obs.string(), des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    s->textAnswers = {Chosen({"C.lvl", "A.lvl"}), "1"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    bool saveNow = false;
    w->showModal = [&des, &saveNow](QDialog& d) {
      auto* a = qobject_cast<frmAbstract*>(&d);
      if (!a) return;
      if (saveNow) fs::last_write_time(des, fs::file_time_type::clock::now());
      a->cboLevLineNumber->setEditText("1");
      a->cboStartMk->setEditText("0012 FIRST MARK");
      a->cboStartMk_LostFocus();
      a->cboEndMk->setEditText("0014 THIRD MARK");
      a->cmdOkay_Click();
    };
    w->now = [] { return DateSerial(2026, 12, 12) + 0.5; };
    // A first abstract writes the mark records from the project.
    s->messageAnswers = {MsgResult::Yes};
    w->action("mnuCreateAbs")->trigger();
    QVERIFY2(Obs().find("*30*0014THIRD MARK") != std::string::npos, Obs().c_str());
    // The project now describes 12 and 13 only.
    marks.pop_back();
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), marks));
    pvtest::AgeFile(des);

    saveNow = savedWhileFormOpen;
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    w->action("mnuCreateAbs")->trigger();
    QVERIFY2(!Said("No geographic position"), s->messages().back().c_str());
    const std::string hgz = Obs();
    const std::size_t at = hgz.find("*30*0014");
    QVERIFY2(at != std::string::npos, hgz.c_str());
    const std::string rec = hgz.substr(at - 6, hgz.find("\r\n", at) - (at - 6));
    QCOMPARE(Q(rec.substr(14, 25)), Q(PadField("THIRD MARK", 25)));
    QCOMPARE(Q(rec.substr(67, 13)), QString("3800000770114"));
    ResetMarkTable();
  }

  // Create > Abstract after the project gave a mark's SSN to another mark
  // (one deleted, another renumbered onto its number): the *30* record of
  // the old mark was rewritten as the other one ("ZERO ZERO", its
  // position), and its section listed that mark's published elevation
  // without a word. A record whose PID (or, without PIDs, designation) is
  // another mark's is named and kept; its section takes no height. The
  // control: a mark renamed and moved under its own PID is rewritten.
  void abstractKeepsAPointRecordOfAnotherMark() {
    Open("new.hgz");
    const std::string des = (job / "p.des").string();
    const char* names[] = {"FIRST MARK", "SECOND MARK", "THIRD MARK"};
    const char* lons[] = {"0770000", "0770033", "0770114"};
    std::vector<DescRecord> marks;
    for (int i = 0; i < 3; ++i)
      marks.push_back(pvtest::PositionedMark("001" + std::to_string(2 + i), "AA000" + std::to_string(i + 1),
                                             names[i], "380000", lons[i]));
    marks[0].OrthoHeight = "50.000";
    marks[0].VOrder = "1";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), marks));
    pvtest::AgeFile(des);
    s->textAnswers = {obs.string(), des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    s->textAnswers = {Chosen({"C.lvl", "A.lvl"}), "1"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    std::string endMark = "0014 THIRD MARK";
    w->showModal = [&endMark](QDialog& d) {
      auto* a = qobject_cast<frmAbstract*>(&d);
      if (!a) return;
      a->cboLevLineNumber->setEditText("1");
      a->cboStartMk->setEditText("0012 FIRST MARK");
      a->cboStartMk_LostFocus();
      a->cboEndMk->setEditText(QString::fromStdString(endMark));
      a->cmdOkay_Click();
    };
    w->now = [] { return DateSerial(2026, 12, 12) + 0.5; };
    s->messageAnswers = {MsgResult::Yes};
    w->action("mnuCreateAbs")->trigger();
    QVERIFY2(Obs().find("*30*0013SECOND MARK") != std::string::npos, Obs().c_str());
    endMark = "0014 THIRD MARK RENAMED";

    QCOMPARE(Q(pvtest::AsTheOtherProgram(des, [] {
               std::string err = pvtest::RewriteMark(13, [](DescRecord& r) {
                 r.Designation = "ZERO ZERO";
                 r.PID = "AA0009";
                 r.OrthoHeight = "10.000";
                 r.VOrder = "1";
               });
               if (err.empty()) err = pvtest::RenameAndMove(14, "THIRD MARK RENAMED", "380010", "0770124");
               return err;
             })),
             QString());
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    w->action("mnuCreateAbs")->trigger();
    const std::string hgz = Obs();
    const auto record = [&hgz](const char* code) {
      const std::size_t at = hgz.find(code);
      return at == std::string::npos ? std::string() : hgz.substr(at - 6, hgz.find("\r\n", at) - (at - 6));
    };
    const std::string thirteen = record("*30*0013"), fourteen = record("*30*0014");
    QCOMPARE(Q(thirteen.substr(14, 25)), Q(PadField("SECOND MARK", 25)));
    QCOMPARE(Q(thirteen.substr(61, 19)), QString("AA00023800000770033"));
    QCOMPARE(Q(fourteen.substr(14, 25)), Q(PadField("THIRD MARK RENAMED", 25)));
    QCOMPARE(Q(fourteen.substr(67, 13)), QString("3800100770124"));
    QVERIFY2(pvtest::ReadBytes(strErrFileName).find("Point 0013: its *30* record names \"SECOND MARK\" PID AA0002, "
                                                   "the description file \"ZERO ZERO\" PID AA0009") !=
                 std::string::npos,
             pvtest::ReadBytes(strErrFileName).c_str());
    QVERIFY(pvtest::ReadBytes(strAbsFileName).find("10.0000") == std::string::npos);
    ResetMarkTable();
  }

  // The observation file changed on disk after the command read it (the
  // other program added a comment while the level-line form was open, or
  // while the abstract's sections were reduced): the write at the end is
  // refused and the file keeps the other's change. The message names what
  // the command wrote before it (the .bok, the abstract's listings) instead
  // of saying "Nothing was written".
  void aRefusedWriteNamesWhatTheCommandWrote_data() {
    QTest::addColumn<bool>("abstract");
    QTest::newRow("File > Import .lvl Files") << false;
    QTest::newRow("Create > Abstract") << true;
  }
  void aRefusedWriteNamesWhatTheCommandWrote() {
    QFETCH(bool, abstract);
    const std::string comment = "000990*15*THE OTHER PROGRAM'S COMMENT\r\n";
    Open("new.hgz");
    std::string changed;
    const auto otherWrites = [&] {
      changed = Obs() + comment;
      pvtest::WriteBytes(obs, changed);
    };
    if (!abstract) {
      beforeFormOkay = otherWrites;
      s->textAnswers = {Chosen({"C.lvl", "A.lvl"}), "1"};
      s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      Import();
      QCOMPARE(Q(Obs()), Q(changed));
      const std::string said = s->messages().back();
      QCOMPARE(Q(said), Q(obs.string() + " changed on disk since it was read.\nIt was not written: try again.\n" +
                          strBokFileName +
                          " was written: it holds the chosen field files, the new part's A, P and L records "
                          "at its head.\r\n"));
      return;
    }
    const std::string des = (job / "p.des").string();
    const char* names[] = {"FIRST MARK", "SECOND MARK", "THIRD MARK"};
    const char* lons[] = {"0770000", "0770033", "0770114"};
    std::vector<DescRecord> marks;
    for (int i = 0; i < 3; ++i)
      marks.push_back(pvtest::PositionedMark("001" + std::to_string(2 + i), "AA000" + std::to_string(i + 1),
                                             names[i], "380000", lons[i]));
    marks[0].OrthoHeight = "50.000";
    marks[0].VOrder = "1";
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), marks));
    pvtest::AgeFile(des);
    s->textAnswers = {obs.string(), des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    s->textAnswers = {Chosen({"C.lvl", "A.lvl"}), "1"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    const std::string absBefore = fs::exists(strAbsFileName) ? pvtest::ReadBytes(strAbsFileName) : "<none>";
    bool hooked = false;
    w->showModal = [&](QDialog& d) {
      auto* a = qobject_cast<frmAbstract*>(&d);
      if (!a) return;
      a->cboLevLineNumber->setEditText("1");
      a->cboStartMk->setEditText("0012 FIRST MARK");
      a->cboStartMk_LostFocus();
      a->cboEndMk->setEditText("0014 THIRD MARK");
      a->cmdOkay_Click();
      // The first file the run writes after reading the observation file:
      // the other program's write lands meanwhile.
      SetReplaceFailHook([&](std::string_view step) {
        if (step == "write" && !hooked) {
          hooked = true;
          otherWrites();
        }
        return std::string();
      });
    };
    w->now = [] { return DateSerial(2026, 12, 12) + 0.5; };
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    w->action("mnuCreateAbs")->trigger();
    SetReplaceFailHook({});
    QVERIFY(hooked);
    QCOMPARE(Q(Obs()), Q(changed));
    QCOMPARE(Q(fs::exists(strAbsFileName) ? pvtest::ReadBytes(strAbsFileName) : "<none>"), Q(absBefore));
    const std::string said = s->messages().back();
    QCOMPARE(Q(said), Q(obs.string() + " changed on disk since it was read.\nIt was not written, nor " +
                        strAbsFileName + ": try again.\nThis run's listings were written: " + strErrFileName +
                        " and its work files in " + ScratchFolder().string() + "."));
    ResetMarkTable();
  }

  // The .bok of an observation file from the old system is "LINE1.BOK":
  // the import replaces it, keeping its spelling, and makes no second one.
  void anUpperCaseBokIsReplacedInPlace() {
    pvtest::WriteBytes(job / "LINE1.BOK", "OLD BOK\r\n");
    Open("new.hgz");
    QCOMPARE(Q(strBokFileName), Q((job / "LINE1.BOK").string()));
    s->textAnswers = {Chosen({"C.lvl", "A.lvl"}), "1"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Import();
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.BOK")), Q(Fixture("A.lvl") + Fixture("C.lvl")));
    QVERIFY(!fs::exists(job / "LINE1.bok"));
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
  }

  // Part 1 is in the file: no form, the new records right after its last
  // running records and before part 2, today's date in the identification
  // record, exactly one terminator.
  void extendingAPartGoesBeforeTheNextPart() {
    Open("twoparts.hgz");
    s->textAnswers = {Chosen({"A.lvl", "C.lvl"}), "1"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Import();
    QCOMPARE(formsShown, 0);
    QCOMPARE(Q(Obs()), Q(Fixture("extended.hgz")));
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    QVERIFY(!blnIncludeRodCorr);
  }

  // The runnings of the observation file's part 1, from column 11 on.
  static std::vector<std::string> Runnings(const std::string& obsText) {
    std::vector<std::string> out;
    for (const std::string& line : SplitLines(obsText))
      if (line.size() > 10 && line.compare(6, 4, "*41*") == 0) out.push_back(TrimTrailingBlanks(line.substr(10)));
    return out;
  }

  // A field file imported again into the part that holds its runnings: each
  // was added a second time ("Processing Complete!", 8 runnings became 16).
  // A running the part holds is named and not added; with nothing else to
  // add, the file stays as it was. Control: a new file's runnings go in.
  void aRunningThePartHoldsIsNotAddedAgain() {
    Open("new.hgz");
    s->textAnswers = {Chosen({"A.lvl"}), "1"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    const std::string once = Obs();
    const std::vector<std::string> fromA = Runnings(once);
    QVERIFY(!fromA.empty());

    s->asked.clear();
    s->textAnswers = {Chosen({"A.lvl"}), "1"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Import();
    QVERIFY(!Said("Processing Complete!"));
    QVERIFY(Said("Every running of the field files is already in the part; nothing was added:"));
    QCOMPARE(Q(Obs()), Q(once));

    s->asked.clear();
    s->textAnswers = {Chosen({"A.lvl", "C.lvl"}), "1"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    QVERIFY(Said("These runnings are already in part 1; they were not added again:\r\nRunning "));
    std::vector<std::string> all = Runnings(Obs());
    QVERIFY(all.size() > fromA.size());
    std::sort(all.begin(), all.end());
    QVERIFY(std::adjacent_find(all.begin(), all.end()) == all.end());
  }

  // A field file shown in the viewer with a change not saved (Edit > Lvl,
  // its first line deleted): the import asks "Save Changes?" for it before
  // it reads it, and Yes puts the change into the file and the .bok (the
  // import took the file as it was on disk and said "Processing Complete!").
  void anEditedFieldFileIsSavedBeforeItIsRead() {
    Open("twoparts.hgz");
    w->show();
    s->textAnswers = {(job / "A.lvl").string()};
    w->action("mnuEditLvl")->trigger();
    frmEdit* v = EditWindow();
    QVERIFY(v->isVisible());
    const std::string a = Fixture("A.lvl");
    const std::string edited = a.substr(a.find("\r\n") + 2);
    v->SetSelection(0, static_cast<long long>(v->Text().find('\n') + 1));
    v->mnuDelLine_Click();
    QVERIFY(v->ChangesNotSaved);
    s->asked.clear();
    s->textAnswers = {Chosen({"A.lvl", "C.lvl"}), "1"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().at(0)), QString("Save Changes?"));
    QCOMPARE(Q(pvtest::ReadBytes(job / "A.lvl")), Q(edited));
    QCOMPARE(Q(Bok()), Q(edited + Fixture("C.lvl")));
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    v->hide();
  }

  // A record without text of its own (an empty *15* comment, an empty *12*
  // title) is no terminator: the extension keeps it and every record after
  // it. (The import cut the file at the first such record and lost the
  // rest of part 1 and all of part 2.)
  void aRecordWithoutTextIsNoTerminator_data() {
    QTest::addColumn<QString>("empty");
    QTest::newRow("empty comment") << QString("*15*");
    QTest::newRow("empty title") << QString("*12*");
  }
  void aRecordWithoutTextIsNoTerminator() {
    QFETCH(QString, empty);
    const std::string after = "000030*11*TEST LINE\r\n";
    std::string before = Fixture("twoparts.hgz");
    before.insert(before.find(after) + after.size(), "000035" + empty.toStdString() + "\r\n");
    pvtest::WriteBytes(obs, before);
    strVertObsFileName = obs.string();
    SetObsFileNames(strVertObsFileName, ObsFileEvent::Opened);
    s->textAnswers = {Chosen({"A.lvl", "C.lvl"}), "1"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    // The extended file of the fixtures with the empty record in its place,
    // renumbered.
    std::vector<std::string> lines = SplitLines(Fixture("extended.hgz"));
    lines.insert(lines.begin() + 3, "000000" + empty.toStdString());
    std::string want;
    for (std::size_t i = 0; i < lines.size(); ++i)
      want += FormatNumber(static_cast<double>(10 * (i + 1)), "000000") + lines[i].substr(6) + "\r\n";
    QCOMPARE(Q(Obs()), Q(want));
  }

  // A stray line in a field file (a line that begins no field record) is
  // copied into the .bok with the rest and passed over by the running
  // records; the field-file check names it. (It refused the whole import.)
  void aStrayLineIsCopiedAndPassedOver() {
    Open("twoparts.hgz");
    pvtest::WriteBytes(job / "A.lvl", Fixture("A.lvl") + "X STRAY LINE\r\n");
    s->textAnswers = {Chosen({"A.lvl", "C.lvl"}), "1"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    QCOMPARE(Q(Bok()), Q(Fixture("A.lvl") + "X STRAY LINE\r\n" + Fixture("C.lvl")));
    QCOMPARE(Q(Obs()), Q(Fixture("extended.hgz")));
  }

  // A kill at any file call of the import leaves the observation file as
  // it was or as the whole import makes it (it is replaced once, never left
  // without its terminator and nothing added), and its next opening removes
  // the scratch files the kill left beside it.
  void aKillLeavesTheOldOrTheNewFile() {
    for (const bool newPart : {false, true}) {
      const auto run = [&] {
        s->asked.clear();
        s->textAnswers = {Chosen({"A.lvl", "C.lvl"}), newPart ? "3" : "1"};
        s->messageAnswers = {MsgResult::No, MsgResult::Ok};
        Import();
      };
      Open("twoparts.hgz");
      const std::string old = Obs();
      const long calls = pvtest::CountFileCalls(run);
      QVERIFY(calls > 3);
      const std::string fresh = Obs();
      QVERIFY(fresh != old);
      if (!newPart) QCOMPARE(Q(fresh), Q(Fixture("extended.hgz")));
      // Every failing file call: the old file and no "Processing Complete!",
      // or the new one.
      int walked = 0;
      for (FileCall kind : kAllFileCalls)
        for (long n = 1;; ++n) {
          Open("twoparts.hgz");
          fs::remove(strBokFileName);
          bool fired = false;
          {
            FileFault fault(kind, n);
            run();
            fired = fault.fired();
          }
          if (!fired) break;
          ++walked;
          const QString where = QString("%1 part, %2 #%3").arg(newPart ? "new" : "old").arg(FileCallName(kind)).arg(n);
          const bool complete = Said("Processing Complete!");
          QVERIFY2(Obs() == (complete ? fresh : old), qPrintable(where));
        }
      QVERIFY(walked >= 5);
      for (long n = 1; n <= calls; ++n) {
        const QString where = QString("%1 part, kill #%2 of %3").arg(newPart ? "new" : "old").arg(n).arg(calls);
        Open("twoparts.hgz");
        fs::remove(strBokFileName);
        QVERIFY2(pvtest::RunKilledAt(n, run), qPrintable(where));
        const std::string now = Obs();
        QVERIFY2(now == old || now == fresh, qPrintable(where));
        w->OpenVertObsFile(obs.string());
        for (const auto& e : fs::directory_iterator(job))
          QVERIFY2(e.path().filename().string().rfind(".LINE1.hgz.", 0) != 0, qPrintable(where));
      }
    }
  }

  // The kill table of File > Import .lvl (the observation file replaced):
  // killed at each file call, then, as the next run, Tools > Renumber of the
  // file or its opening; at last its opening. The file is as the import had
  // it before or after, or as the renumbering made it of one of those, and
  // stays so, with nothing hidden left beside it.
  void importKilledAtEachStepThenTheNextWriter() {
    const pvtest::KillRow import{"File > Import .lvl",
                                 [&] {
                                   Open("twoparts.hgz");
                                   fs::remove(strBokFileName);
                                 },
                                 [&] {
                                   s->asked.clear();
                                   s->textAnswers = {Chosen({"A.lvl", "C.lvl"}), "1"};
                                   s->messageAnswers = {MsgResult::No, MsgResult::Ok};
                                   Import();
                                 }};
    const auto opening = [&] {
      s->asked.clear();
      w->OpenVertObsFile(obs.string());
      return strVertObsFileName == obs.string() ? std::string() : std::string("the file was not opened");
    };
    const std::vector<pvtest::NextRun> nexts = {
        {"Tools > Renumber",
         [&] {
           s->asked.clear();
           w->mnuRenumber_Click();
           return Said("VERTOBS Renumbered!") ? std::string() : std::string("not renumbered");
         }},
        {"File > Open of the .hgz", opening},
    };
    for (const std::string& fault : pvtest::RunKillTable({obs}, import, nexts, opening)) QFAIL(fault.c_str());
  }

  // A .bok without a C record: the collimation flag is the observation
  // file's, set by its last *15* comment (here the version line after the
  // "not applied" one), so the new running gives "KM" and its length. The
  // flag once followed the collimation comments only, and the running
  // carried stadia sums.
  void withoutACRecordTheLastCommentDecides() {
    Open("newpart.hgz");
    s->textAnswers = {Chosen({"C.lvl"}), "1"};
    s->messageAnswers = {MsgResult::No, MsgResult::Ok};
    Import();
    QCOMPARE(Q(s->messages().back()), QString("Processing Complete!"));
    QVERIFY(blnCollApplied);
    const std::string obsNow = Obs();
    const std::string old = Fixture("newpart.hgz");
    // The file's own lines before the new ones stay (today's date goes in
    // the identification record).
    const std::size_t from = old.find("\r\n"), to = old.find("000110*A *");
    QCOMPARE(Q(obsNow.substr(from, to - from)), Q(old.substr(from, to - from)));
    const std::size_t at = obsNow.find("*41*", old.find("000110*A *"));
    QVERIFY2(at != std::string::npos, obsNow.c_str());
    const std::string running = obsNow.substr(at - 6, 80);
    QCOMPARE(Q(running.substr(58, 7)), QString("KM1.000"));
    QCOMPARE(Q(running.substr(47, 11)), QString(11, ' '));
  }

  void cancelInThePickerChangesNothing() {
    Open("twoparts.hgz");
    s->textAnswers = {"\x18"};
    Import();
    QCOMPARE(Q(Obs()), Q(Fixture("twoparts.hgz")));
    QVERIFY(!fs::exists(strBokFileName));
    QVERIFY(s->messages().empty());
  }

  // Cancel in the level-line form of a new part: the terminator is back, no
  // record is added; the .bok stays replaced by the joined files.
  void cancelInTheLineFormLeavesTheFile() {
    Open("twoparts.hgz");
    formOkay = false;
    s->textAnswers = {Chosen({"A.lvl"}), "3"};
    s->messageAnswers = {MsgResult::No};
    Import();
    QCOMPARE(formsShown, 1);
    QCOMPARE(Q(Obs()), Q(Fixture("twoparts.hgz")));
    QCOMPARE(Q(Bok()), Q(Fixture("A.lvl")));
    QVERIFY(!Said("Processing Complete!"));
  }

  // Bad input gets a message and changes nothing on disk: a file that
  // holds binary data (chosen with a good one), and a choice without
  // records.
  void badFieldFilesChangeNothing() {
    struct Case {
      const char* name;
      std::string bytes;
      const char* message;
    } cases[] = {
        {"BIN.lvl", std::string("B JQP\0\1\2", 8), "it holds binary data"},
        {"EMPTY.lvl", "\r\n  \r\n", "The chosen field files hold no records."},
    };
    Open("twoparts.hgz");
    for (const Case& c : cases) {
      pvtest::WriteBytes(job / c.name, c.bytes);
      s->asked.clear();
      s->textAnswers = {std::string(c.name) == "EMPTY.lvl" ? Chosen({c.name}) : Chosen({"A.lvl", c.name})};
      Import();
      QVERIFY2(Said(c.message), c.name);
      QCOMPARE(Q(s->asked.back().title), QString("Import .lvl File(s)"));
      QCOMPARE(Q(Obs()), Q(Fixture("twoparts.hgz")));
      QVERIFY(!fs::exists(strBokFileName));
    }
  }

  // A stop of the running-record writer appends nothing: an instrument
  // missing from inst.dat in a new part (its header records go too), and
  // two-scale rods without their calibration lists in a part extended.
  void writerStopsLeaveTheFileAsItWas() {
    using pvtest::Columns;
    const std::string running = Columns({{1, "B"}, {3, "JQP"}, {11, "0012"}, {42, " 20.0"}, {52, "0815"},
                                         {57, "260612"}, {64, "1"}, {66, "0.00"}}) +
                                "\r\n" +
                                Columns({{1, "S"}, {6, "1.50000"}, {22, " 50.0"}, {28, "0.50000"},
                                         {44, " 50.0"}, {62, "4.51550"}, {70, "3.51550"}}) +
                                "\r\n" + Columns({{1, "E"}, {3, "0013"}, {34, " 20.0"}, {44, "0930"}}) +
                                "\r\n";
    pvtest::WriteBytes(job / "ODD.lvl", Columns({{1, "I"}, {3, "221"}, {7, "999"}, {20, "H"}, {22, "335"},
                                                 {26, "R1001"}}) +
                                            "\r\n" + running);
    pvtest::WriteBytes(job / "TWO.lvl", Columns({{1, "I"}, {3, "221"}, {7, "123456"}, {16, "100"}, {20, "H"},
                                                 {22, "316"}, {26, "3161"}, {35, "603.10"}, {42, "316"},
                                                 {46, "3162"}, {55, "603.10"}}) +
                                            "\r\n" + running);
    Open("twoparts.hgz");
    s->textAnswers = {Chosen({"ODD.lvl"}), "3"};
    s->messageAnswers = {MsgResult::Yes};
    Import();
    QCOMPARE(formsShown, 1);
    QVERIFY(Said("Instrument data for 999 not found in inst.dat file!"));
    QCOMPARE(Q(s->asked.back().title), QString("Write Running Record"));
    QVERIFY(!Said("Processing Complete!"));
    QCOMPARE(Q(Obs()), Q(Fixture("twoparts.hgz")));
    QVERIFY(!blnPartInObs[3]);
    QCOMPARE(lngSeqNo, 120);  // the file's last record, header records gone too

    s->asked.clear();
    s->textAnswers = {Chosen({"TWO.lvl"}), "1"};
    s->messageAnswers = {MsgResult::Yes};
    Import();
    // The first setup's backsight is on rod 1, the rod on the starting
    // mark: both rods' lists are missing.
    QVERIFY(Said("Rod calibration failed for 4 reading(s). Nothing was written.\r\n"
                 ".bok line 3: rod 1 (3161), backsight low reading 1.5: Rod calibration file not found!\r\n"));
    QVERIFY(!Said("Processing Complete!"));
    QCOMPARE(Q(Obs()), Q(Fixture("twoparts.hgz")));
  }

  // An I record naming an instrument inst.dat does not hold stops the
  // import of a new part (at the collimation record when the C record says
  // collimation was applied, else in the running-record writer): the .bok
  // the join had replaced is put back and no file of the job changes (the
  // .bok was left holding the chosen files). A .bok that was not there is
  // not left behind.
  void anInstrumentNotInInstDatChangesNoFile_data() {
    QTest::addColumn<QString>("collimation");
    QTest::addColumn<bool>("bokThere");
    QTest::newRow("collimation applied") << "Y" << true;
    QTest::newRow("not applied") << "N" << true;
    QTest::newRow("no .bok before") << "Y" << false;
  }
  void anInstrumentNotInInstDatChangesNoFile() {
    QFETCH(QString, collimation);
    QFETCH(bool, bokThere);
    using pvtest::Columns;
    pvtest::WriteBytes(
        job / "ODD.lvl",
        Columns({{1, "I"}, {3, "221"}, {7, "999"}, {16, "100"}, {20, "H"}, {22, "335"}, {26, "R1001"},
                 {42, "335"}, {46, "R1002"}, {62, "CM"}, {70, "C"}, {72, "R"}, {74, "1"}, {76, "2"}}) +
            "\r\n" +
            Columns({{1, "C"}, {3, "221"}, {7, "999"}, {16, "0800"}, {21, "260612"}, {29, "0.012"},
                     {35, collimation.toStdString()}}) +
            "\r\n" + Columns({{1, "B"}, {3, "JQP"}, {11, "0012"}, {42, " 20.0"}, {52, "0815"}, {57, "260612"},
                              {64, "1"}, {66, "0.00"}}) +
            "\r\n" +
            Columns({{1, "S"}, {6, "1.50000"}, {22, " 50.0"}, {28, "0.50000"}, {44, " 50.0"}, {62, "4.51550"},
                     {70, "3.51550"}}) +
            "\r\n" + Columns({{1, "E"}, {3, "0013"}, {34, " 20.0"}, {44, "0930"}}) + "\r\n");
    Open("twoparts.hgz");
    if (bokThere) pvtest::WriteBytes(strBokFileName, "A EARLIER FIELD FILES\r\n");
    const auto filesOf = [this] {
      std::map<std::string, std::string> files;
      for (const auto& e : fs::recursive_directory_iterator(job))
        if (e.is_regular_file()) files[e.path().string()] = pvtest::ReadBytes(e.path());
      return files;
    };
    const auto before = filesOf();
    s->textAnswers = {Chosen({"ODD.lvl"}), "3"};
    s->messageAnswers = {MsgResult::No};
    Import();
    QCOMPARE(formsShown, 1);
    QVERIFY(Said("999"));
    QVERIFY(!Said("Processing Complete!"));
    QVERIFY(!blnPartInObs[3]);
    const auto after = filesOf();
    QCOMPARE(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
      QVERIFY2(after.count(name), name.c_str());
      QVERIFY2(after.at(name) == bytes, name.c_str());
    }
  }

  // A part number outside 0-9999 is refused; the file keeps its terminator.
  void partNumberOutOfRange() {
    Open("twoparts.hgz");
    s->textAnswers = {Chosen({"A.lvl"}), "10000"};
    s->messageAnswers = {MsgResult::No};
    Import();
    QVERIFY(Said("Level part number 10000 is outside 0-9999."));
    QCOMPARE(Q(Obs()), Q(Fixture("twoparts.hgz")));
    QCOMPARE(formsShown, 0);
  }

  // The imported part goes on through Create > Abstract: the field abstract,
  // its error listing and the observation file with the part's *30* records
  // and rebuilt *43* records, byte for byte.
  void importedPartMakesItsAbstract() {
    newPartFromTwoOfThreeFiles();
    const char* names[] = {"FIRST MARK", "SECOND MARK", "THIRD MARK"};
    const char* positions[] = {"3800000770000", "3800000770033", "3800000770114"};
    for (int i = 0; i < 3; ++i) {
      strMarkDesig[12 + i] = names[i];
      strMarkPos[12 + i] = positions[i];
      strMarkPid[12 + i] = "AA000" + std::to_string(i + 1);
    }
    strMarkElev[12] = "50.000";
    blnMarkHasPubElev[12] = true;
    w->showModal = [](QDialog& d) {
      auto* a = qobject_cast<frmAbstract*>(&d);
      if (!a) return;
      a->cboLevLineNumber->setEditText("1");
      a->cboStartMk->setEditText("0012 FIRST MARK");
      a->cboEndMk->setEditText("0014 THIRD MARK");
      a->txtStartEl->setText("50.000");
      a->cmdOkay_Click();
    };
    w->now = [] { return DateSerial(2026, 12, 12) + 0.5; };
    s->asked.clear();
    s->messageAnswers = {MsgResult::Yes};
    w->action("mnuCreateAbs")->trigger();
    QCOMPARE(s->messages().size(), std::size_t(1));  // the rods question
    const fs::path golden = pvtest::FixturesDir() / "lumbrate" / "abstract";
    const std::string base = obs.string().substr(0, obs.string().size() - 4);
    const std::pair<std::string, std::string> files[] = {{base + ".abs", "imported.abs"},
                                                         {base + "_abs.err", "imported_abs.err"},
                                                         {obs.string(), "imported.hgz"}};
    for (const auto& [made, name] : files) {
      if (qEnvironmentVariableIsSet("PV_WRITE_GOLDEN"))
        pvtest::WriteBytes(golden / name, pvtest::ReadBytes(made));
      QCOMPARE(Q(pvtest::ReadBytes(made)), Q(pvtest::ReadBytes(golden / name)));
    }
    ResetMarkTable();
  }

  // Regression: a running without its *43* record met before any abstract
  // stopped the recomputation (no point heights); the mark table's
  // elevations now feed the temperature model, and the file is rewritten.
  void recomputeRefractionWithoutAnAbstract() {
    using pvtest::Columns;
    strMarkElev[12] = "100.000";
    strMarkElev[13] = "120.000";
    for (int p : {12, 13}) {
      dblMarkLat[p] = 0.6807 + p * 1e-4;
      dblMarkLon[p] = 1.3439 + p * 1e-4;
    }
    const std::string running =
        Columns({{1, "000030*41*26061300130012R10001100C24.026.012  4"}, {59, "KM0.400MT-0.80000"}, {78, "JQP"}});
    pvtest::WriteBytes(obs, Columns({{1, "000010*40*260613221123456   335R1001"}, {51, "150"}}) + "\r\n" +
                                running + "\r\n000040*A *\r\n");
    strVertObsFileName = obs.string();
    QVERIFY(w->LastAbstract() == nullptr);
    s->messageAnswers = {MsgResult::Ok};
    w->RecomputeRefraction();
    QCOMPARE(Q(s->messages().back()), QString("The partial refractions have been re-computed.\r\n"
                                              "Re-run the abstract to complete the refraction corrections."));
    QCOMPARE(Q(s->asked.back().title), QString("Lumbrate"));
    double upper = 0, lower = 0;
    QCOMPARE(Q(PredictTempDifference(dblMarkLat[13], dblMarkLon[13], dblMarkLat[12], dblMarkLon[12],
                                     DateSerial(2026, 6, 13), "R", 10.0, 11.0, 25.0, 110.0, 1, 2, upper,
                                     lower)),
             QString());
    std::string up = FormatNumber(upper, "#0.0"), low = FormatNumber(lower, "#0.0");
    up.resize(5, ' ');
    low.resize(5, ' ');
    const std::string text = Obs();
    const std::string made = Columns({{1, "000031*43*260613001300121000"}, {44, "C" + up + low}, {60, "P"},
                                      {72, "  -14.405"}});
    QVERIFY2(text.find(running + "\r\n" + made + "\r\n000040*A *\r\n") != std::string::npos, text.c_str());
  }
};

PV_QTEST_MAIN(ImportLvlTest)
#include "importlvl_qtest.moc"
