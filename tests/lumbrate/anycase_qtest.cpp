// Lumbrate's commands on files whose names are given in another letter case
// than they stand on disk (a name typed in lower case, files from a system
// where case did not count, a recent entry, a folder spelled otherwise),
// driven from the main window through the prompts.
//
// Each command runs twice on the same files: once with every name given as
// it stands on disk, once with the names in another case. The second run
// must ask the same questions, say the same and leave the same files on
// disk as the first: no "not found", no file cut, no second spelling of a
// file beside the first. (A name is resolved where it enters, so captions,
// recent entries and questions show the file's own spelling.)
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/qtestmain.h"
#include "viewerfixture.h"
#include "filetools/ui/frmEdit.h"
#include "leveling/check/calibrationcheck.h"
#include "leveling/check/vertobscheck.h"
#include "leveling/common/marktable.h"
#include "leveling/common/marktabletestutil.h"
#include "leveling/common/programwide.h"
#include "leveling/editors/ui/frmlvlEditor.h"
#include "lumbrate/ui/frmTarvel6.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/descrecord.h"
#include "store/headerrecord.h"
#include "store/programwide.h"
#include "store/startup.h"
#include "store/texthelpers.h"
#include "support/answerprompts.h"
#include "support/filecase.h"
#include "support/testenv.h"
#include "support/whenmodal.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

std::string Upper(std::string_view s) { return UpperAscii(s); }
std::string Lower(std::string_view s) { return LowerAscii(s); }
// "Job/Line1.Hgz": a capital at the start of each part and after each point.
std::string Capitalised(std::string_view name) {
  std::string s = Lower(name);
  bool start = true;
  for (char& c : s) {
    if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    start = c == '/' || c == '.';
  }
  return s;
}
std::string Flipped(std::string_view name) {
  std::string s(name);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}
std::string FlippedCapitalised(std::string_view s) { return Flipped(Capitalised(s)); }

// How the files stand on disk and how the user names them; every name is
// under the folder "job", which is spelled so too.
struct Spelling {
  const char* name;
  std::string (*disk)(std::string_view);
  std::string (*typed)(std::string_view);
};
const Spelling kSpellings[] = {
    {"upper case on disk, named in lower case", Upper, Lower},
    {"lower case on disk, named in upper case", Lower, Upper},
    {"mixed case on disk, named with every letter flipped", Capitalised, FlippedCapitalised},
};

// `text` with every time of day ("14:05:09", as a check listing's start)
// made "hh:mm:ss": two runs a second apart compare equal.
std::string WithoutTimes(std::string text) {
  auto digit = [&text](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  for (std::size_t i = 0; i + 8 <= text.size(); ++i)
    if (digit(i) && digit(i + 1) && text[i + 2] == ':' && digit(i + 3) && digit(i + 4) && text[i + 5] == ':' &&
        digit(i + 6) && digit(i + 7))
      text.replace(i, 8, "hh:mm:ss");
  return text;
}

// Every regular file below `dir`: its path from `dir` -> its bytes (times
// of day left out).
std::map<std::string, std::string> FilesBelow(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = WithoutTimes(pvtest::ReadBytes(e.path()));
  return out;
}

// The observation file the check passes, and the equipment tables beside it.
std::map<std::string, std::string> CheckableLineFiles() {
  const fs::path scratch = pvtest::MakeTempDir("anycase-line");
  pvtest::WriteCheckableLine(scratch / "LINE1.hgz");
  std::map<std::string, std::string> files = {{"job/line1.hgz", pvtest::ReadBytes(scratch / "LINE1.hgz")},
                                              {"job/inst.dat", pvtest::ReadBytes(scratch / "inst.dat")},
                                              {"job/rods.dat", pvtest::ReadBytes(scratch / "Rods.dat")}};
  fs::remove_all(scratch);
  return files;
}

// The project: the two marks of the line, with published heights, in a
// county the time-zone table knows.
std::string ProjectBytes() {
  std::vector<DescRecord> marks = {marktabletest::Mark("0001", "AB1234", "A 1", "383000", "0770000"),
                                   marktabletest::Mark("0002", "AB1234", "B 2", "383100", "0770100")};
  for (DescRecord& m : marks) {
    m.Country = "US";
    m.State = "VA";
    m.County = "FAIRFAX";
    m.VOrder = "1";
  }
  return pvtest::ProjectBytes(marktabletest::Header(), marks);
}

fs::path DummyDescFixture(const std::string& name) { return pvtest::FixturesDir() / "leveling" / "dummydesc" / name; }

}  // namespace

// What a run said, one message a line, for a failure's text.
std::string JoinedMessages(const std::vector<std::string>& messages) {
  std::string all;
  for (const std::string& m : messages) all += "[" + m + "] ";
  return all;
}

class AnyCaseTest : public QObject, pvtest::LumbrateMainWindow {
  Q_OBJECT

  std::shared_ptr<pvtest::AnsweringPrompts> prompts;
  fs::path root;
  const Spelling* spelling = &kSpellings[0];
  bool typedOtherwise = false;

 public:
  // The file `name` ("job/line1.hgz") as it stands on disk, and as this run
  // names it.
  std::string OnDisk(const std::string& name) const { return (root / spelling->disk(name)).string(); }
  std::string Named(const std::string& name) const {
    return (root / (typedOtherwise ? spelling->typed(name) : spelling->disk(name))).string();
  }

  struct Row {
    const char* name;
    std::map<std::string, std::string> files;  // besides the line and its project
    std::function<void(AnyCaseTest&)> run;
    const char* said;  // what the command says when it went right ("" for nothing)
    // What must hold after the command, in both runs.
    std::function<void(AnyCaseTest&)> check = nullptr;
  };

  // What a run left: every question and message, the files, the window's
  // caption and the viewer's file.
  struct Outcome {
    std::vector<std::string> messages;
    std::map<std::string, std::string> files;
    QString caption;
    std::string viewed;
  };

 private:
  void StartWindow(const std::map<std::string, std::string>& files) {
    LoadMainWindow(kTitle, {"Defaults"});
    prompts = std::make_shared<pvtest::AnsweringPrompts>();
    s = prompts;
    InstallPrompts(prompts);
    w->showModal = [](QDialog&) {};
    w->showLevelingDefaults = [] { return QString(); };
    SaveSetting(kTitle, "Settings", "Tarvel6Library", PV_FAKE_TARVEL6_COPY);
    SyncSettings(kTitle);
    fs::remove_all(root);
    fs::create_directories(root / spelling->disk("job"));
    for (const auto& [name, bytes] : files) pvtest::WriteBytes(OnDisk(name), bytes);
  }
  void StopWindow() {
    for (frmEdit* v : EditWindows()) delete v;
    CloseMainWindow();
  }

  // File > Open of the line with its project, then the command.
  Outcome Run(const Row& r) {
    std::map<std::string, std::string> files = CheckableLineFiles();
    files["job/proj.des"] = ProjectBytes();
    for (const auto& [name, bytes] : r.files) files[name] = bytes;
    StartWindow(files);
    Outcome out;
    if (QTest::currentTestFailed()) return out;
    prompts->textAnswers = {Named("job/line1.hgz"), Named("job/proj.des")};
    prompts->answers = {{"Use this description file", MsgResult::No}};
    w->mnuFileOpenhgz_Click();
    [&] {
      QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString(OnDisk("job/line1.hgz")));
      QCOMPARE(QString::fromStdString(strDesFileName), QString::fromStdString(OnDisk("job/proj.des")));
    }();
    out.caption = w->windowTitle();
    prompts->textAnswers.clear();
    prompts->answers = {{"Use this description file", MsgResult::Yes}, {kInHouseQuestion, MsgResult::Yes}};
    {
      // A window the command shows modally is closed as it comes up.
      pvtest::ModalAnswerer closer([](QWidget* modal) { modal->close(); });
      r.run(*this);
    }
    if (r.check && !QTest::currentTestFailed()) r.check(*this);
    for (const std::string& m : prompts->messages()) out.messages.push_back(WithoutTimes(m));
    out.files = FilesBelow(root);
    if (IsEditWindowLoaded() && EditWindow()->isVisible()) out.viewed = EditWindow()->EditFileName;
    StopWindow();
    return out;
  }

  static void Menu(AnyCaseTest& t, const char* item) { t.Trigger(item); }

  static const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"Create > Statistics", {}, [](AnyCaseTest& t) { Menu(t, "mnuStats"); }, "",
         [](AnyCaseTest&) { QVERIFY(fs::exists(strSttFileName)); }},
        {"Tools > Convert 12 Hr to 24 Hr > .hgz File", {}, [](AnyCaseTest& t) { Menu(t, "mnuConvTimeHGZ"); },
         " Changed."},
        {"File > Sort", {}, [](AnyCaseTest& t) { Menu(t, "mnuSortFile"); }, "Sorting complete!"},
        {"Tools > Add/Change Designations", {}, [](AnyCaseTest& t) { Menu(t, "mnuAddDesigToHgz"); },
         "designations changed!"},
        {"Tools > Add Pids > From .des File", {}, [](AnyCaseTest& t) { Menu(t, "mnuAddPIDsdes"); },
         "PIDs added!"},
        {"Tools > Add/Change Pos", {}, [](AnyCaseTest& t) { Menu(t, "mnuAddPos"); }, "Positions added/changed!"},
        {"Tools > Change SSNs", {}, [](AnyCaseTest& t) { Menu(t, "mnuChgSSN"); }, "SSNs changed!"},
        {"Tools > Compare Elevations", {}, [](AnyCaseTest& t) { Menu(t, "mnuChangeElev"); }, ""},
        {"Tools > Change Time Zone", {}, [](AnyCaseTest& t) { Menu(t, "mnuChgTZ"); },
         "Timezone characters changed."},
        {"Tools > Renumber > Lines in .hgz", {}, [](AnyCaseTest& t) { Menu(t, "mnuRenumber"); },
         "VERTOBS Renumbered!"},
        {"Tools > Add Dummy Descriptions",
         {{"job/line1.hgz", pvtest::ReadBytes(DummyDescFixture("line1.hgz"))},
          {"job/marks.dsc", pvtest::ReadBytes(DummyDescFixture("before.dsc"))}},
         [](AnyCaseTest& t) {
           t.prompts->inputs = {{"Enter level part number:", "1"}};
           t.prompts->textAnswers = {t.Named("job/marks.dsc")};
           Menu(t, "mnuAddDummyDesc");
         },
         "3 Dummy description(s) created.",
         [](AnyCaseTest& t) {
           // Appended to the D-file as it stands on disk.
           QVERIFY(pvtest::ReadBytes(t.OnDisk("job/marks.dsc")) ==
                   pvtest::ReadBytes(DummyDescFixture("after.dsc")));
         }},
        {"Check > VertObs (.hgz) File, in-house, to Unix line ends", {},
         [](AnyCaseTest& t) { Menu(t, "mnuChkVObs"); }, kConvertedToUnix,
         [](AnyCaseTest& t) {
           QVERIFY(pvtest::ReadBytes(t.OnDisk("job/line1.hgz")).find('\r') == std::string::npos);
         }},
        {"Check > Instr/Rods in .hgz File beside an old listing",
         {{"job/line1_cal.err", "AN OLD LISTING\r\n"}}, [](AnyCaseTest& t) { Menu(t, "mnuChkCalRec"); },
         kAllEquipmentFound,
         [](AnyCaseTest& t) {
           // The old listing is gone: all equipment was found.
           QVERIFY(!fs::exists(t.OnDisk("job/line1_cal.err")));
         }},
        {"Translate > .hgz to Tarvel6 over an old output", {{"job/line1.d6in", "AN OLD OUTPUT\r\n"}},
         [](AnyCaseTest& t) {
           Menu(t, "mnuHgzToTarvel6");
           frmTarvel6* window = t.w->findChild<frmTarvel6*>("frmTarvel6");
           QVERIFY(window);
           window->Command2->click();
         },
         "Done!",
         [](AnyCaseTest& t) {
           // Written over, in its own spelling (the old one in the recycle bin).
           QCOMPARE(pvtest::ReadBytes(t.OnDisk("job/line1.d6in")).substr(0, 6), std::string("DATUM "));
         }},
        {"Edit > Lvl File with its listing",
         {{"job/line1.lvl", "A  SAMPLE AGENCY\r\n"}, {"job/line1_lvl.err", "THE LISTING OF LINE1\r\n"}},
         [](AnyCaseTest& t) {
           t.prompts->textAnswers = {t.Named("job/line1.lvl")};
           Menu(t, "mnuEditLvl");
         },
         "",
         [](AnyCaseTest& t) {
           QVERIFY(LvlEditorWindow(t.w.get())->txtViewError->toPlainText().contains("THE LISTING OF LINE1"));
           QCOMPARE(QString::fromStdString(EditWindow()->EditFileName),
                    QString::fromStdString(t.OnDisk("job/line1.lvl")));
         }},
    };
    return rows;
  }

 private slots:
  void initTestCase() { root = pvtest::MakeTempDir("anycase"); }
  void cleanupTestCase() { fs::remove_all(root); }

  void aCommandMeansTheFileOnDiskWhateverTheCaseOfItsName_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("way");
    for (std::size_t i = 0; i < Rows().size(); ++i)
      for (int k = 0; k < static_cast<int>(std::size(kSpellings)); ++k)
        QTest::addRow("%s, %s", Rows()[i].name, kSpellings[k].name) << static_cast<int>(i) << k;
  }
  void aCommandMeansTheFileOnDiskWhateverTheCaseOfItsName() {
    QFETCH(int, row);
    QFETCH(int, way);
    const Row& r = Rows()[static_cast<std::size_t>(row)];
    spelling = &kSpellings[way];

    typedOtherwise = false;
    const Outcome exact = Run(r);
    if (QTest::currentTestFailed()) return;
    // The fixture is right: the command does its work on names as they stand.
    if (*r.said)
      QVERIFY2(std::any_of(exact.messages.begin(), exact.messages.end(),
                           [&r](const std::string& m) { return m.find(r.said) != std::string::npos; }),
               (std::string(r.said) + " not said; said: " + JoinedMessages(exact.messages)).c_str());

    typedOtherwise = true;
    const Outcome typed = Run(r);
    if (QTest::currentTestFailed()) return;
    for (const std::string& m : typed.messages)
      QVERIFY2(Lower(m).find("not found") == std::string::npos, m.c_str());
    QCOMPARE(typed.messages, exact.messages);
    for (const auto& [first, second] : pvtest::SpellingsTwice(typed.files))
      QVERIFY2(false, qPrintable(QString::fromStdString("two spellings: " + first + ", " + second)));
    for (const auto& [name, bytes] : exact.files) {
      QVERIFY2(typed.files.count(name), ("missing: " + name).c_str());
      QVERIFY2(typed.files.at(name) == bytes, ("other bytes: " + name).c_str());
    }
    QCOMPARE(typed.files.size(), exact.files.size());
    QCOMPARE(typed.caption, exact.caption);
    QCOMPARE(typed.viewed, exact.viewed);
  }

  // --- Recent entries -------------------------------------------------------

 private:
  // The window loaded with the recent pairs `pairs` (observation file,
  // description file) and the line and its project on disk in upper case.
  void StartWithRecentPairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
    spelling = &kSpellings[0];
    std::map<std::string, std::string> files = CheckableLineFiles();
    files["job/proj.des"] = ProjectBytes();
    StartWindow(files);
    for (std::size_t n = 0; n < pairs.size(); ++n) {
      SaveSetting(kTitle, "MRUList", "Name" + std::to_string(n + 1), pairs[n].first);
      SaveSetting(kTitle, "MRUList", "DName" + std::to_string(n + 1), pairs[n].second);
    }
    SyncSettings(kTitle);
    // Read at load, as at start-up.
    w.reset();
    w = pvtest::LoadLumbrateForViewer(folders);
    QVERIFY(w);
    w->showModal = [](QDialog&) {};
    w->showLevelingDefaults = [] { return QString(); };
  }
  std::string Lowered(const std::string& name) const { return (root / Lower(name)).string(); }
  void NothingNotFound() {
    for (const std::string& m : prompts->messages())
      QVERIFY2(Lower(m).find("not found") == std::string::npos, m.c_str());
  }

 private slots:
  // A recent pair whose description file is named "line1.des" in lower
  // case: the question names the file on disk, and its marks are loaded.
  void aRecentDescriptionFileIsLoadedInAnyCase() {
    StartWithRecentPairs({{OnDisk("job/line1.hgz"), Lowered("job/proj.des")}});
    if (QTest::currentTestFailed()) return;
    prompts->answers = {{"Use this description file", MsgResult::Yes}};
    w->mnuFileMRUItem_Click(1);
    NothingNotFound();
    QCOMPARE(prompts->messages().at(0), "Use this description file:\r\n" + OnDisk("job/proj.des") + " ?");
    QCOMPARE(QString::fromStdString(strDesFileName), QString::fromStdString(OnDisk("job/proj.des")));
    QCOMPARE(QString::fromStdString(strMarkDesig[2]), QString("B 2"));
    QCOMPARE(w->MRUPairs().dnames.at(0), OnDisk("job/proj.des"));
    StopWindow();
  }

  // A recent pair whose project an import killed part way left set aside
  // (its name free): the name is settled before the question, so the
  // question names the project back at its name and Yes loads its marks.
  // Before, the file looked missing: a chooser came up without it, and
  // Cancel opened the line with no project.
  void aDescriptionFileAKilledImportSetAsideIsBackBeforeTheQuestion() {
    StartWithRecentPairs({{OnDisk("job/line1.hgz"), OnDisk("job/proj.des")}});
    if (QTest::currentTestFailed()) return;
    const fs::path des = OnDisk("job/proj.des");
    fs::rename(des, des.parent_path() / ("." + des.filename().string() + ".aside"));
    prompts->answers = {{"Use this description file", MsgResult::Yes}};
    w->mnuFileMRUItem_Click(1);
    QCOMPARE(prompts->messages().at(0), "Use this description file:\r\n" + OnDisk("job/proj.des") + " ?");
    QCOMPARE(prompts->fileRequests.size(), std::size_t(0));
    QCOMPARE(QString::fromStdString(strDesFileName), QString::fromStdString(OnDisk("job/proj.des")));
    QCOMPARE(QString::fromStdString(strMarkDesig[2]), QString("B 2"));
    QVERIFY(fs::exists(des));
    StopWindow();
  }

  // The recent list holds the line as "…/job/line1.hgz" among eight: File >
  // Open of the file puts it first in its own spelling and drops the old
  // entry, not the oldest pair; the pairing stored with the old entry is
  // proposed.
  void theRecentListHoldsAFileOnceWhateverItsCase() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int n = 1; n <= 8; ++n)
      pairs.emplace_back((root / ("other" + std::to_string(n) + ".hgz")).string(), "");
    pairs[2] = {Lowered("job/line1.hgz"), OnDisk("job/proj.des")};
    StartWithRecentPairs(pairs);
    if (QTest::currentTestFailed()) return;
    prompts->textAnswers = {Lowered("job/line1.hgz")};
    prompts->answers = {{"Use this description file", MsgResult::Yes}};
    w->mnuFileOpenhgz_Click();
    NothingNotFound();
    QCOMPARE(prompts->messages().at(0), "Use this description file:\r\n" + OnDisk("job/proj.des") + " ?");
    const RecentPairs& mru = w->MRUPairs();
    QCOMPARE(mru.size(), 8);
    QCOMPARE(mru.names.at(0), OnDisk("job/line1.hgz"));
    QCOMPARE(mru.dnames.at(0), OnDisk("job/proj.des"));
    for (int n = 1; n < mru.size(); ++n) QVERIFY(Lower(mru.names.at(n)) != Lower(OnDisk("job/line1.hgz")));
    QCOMPARE(mru.names.at(7), pairs[7].first);
    QVERIFY(w->windowTitle().contains(QString::fromStdString(OnDisk("job/line1.hgz"))));
    StopWindow();
  }

  // The recent pair names the project "proj.des" while the disk holds
  // "PROJ.DES": Edit > Defaults and a new Job Code change the header and
  // keep every mark (the project was once cut to its header).
  void defaultsOverARecentProjectInAnotherCaseKeepItsMarks() {
    StartWithRecentPairs({{OnDisk("job/line1.hgz"), Lowered("job/proj.des")}});
    if (QTest::currentTestFailed()) return;
    const std::string before = pvtest::ReadBytes(OnDisk("job/proj.des"));
    prompts->answers = {{"Use this description file", MsgResult::Yes}};
    w->mnuFileMRUItem_Click(1);
    ConfirmProjectForms([](frmDataSet* ds) {
      ds->txtJobCode->selectAll();
      QTest::keyClicks(ds->txtJobCode, "QJ");
    });
    Trigger("mnuEditDefaults");
    NothingNotFound();
    const std::map<std::string, std::string> files = FilesBelow(root);
    QCOMPARE(pvtest::SpellingsTwice(files).size(), std::size_t(0));
    const std::string after = pvtest::ReadBytes(OnDisk("job/proj.des"));
    QCOMPARE(after.size(), before.size());
    QVERIFY(after.substr(kDescRecordLength) == before.substr(kDescRecordLength));
    DescRecord header;
    SetRecordBytes(header, std::string_view(after).substr(0, kDescRecordLength));
    QCOMPARE(QString::fromStdString(std::string(MidText(header.NewText.view(), kHdrJobCode.start, kHdrJobCode.width))),
             QString("QJ"));
    StopWindow();
  }

  // --- Bad input ----------------------------------------------------------------

  // Two files whose names differ only in case: the one named exactly is
  // read and written, the other never touched.
  void ofTwoSpellingsTheExactOneIsUsedAndTheOtherLeftAlone() {
    spelling = &kSpellings[1];  // lower case on disk
    std::map<std::string, std::string> files = CheckableLineFiles();
    files["job/proj.des"] = ProjectBytes();
    StartWindow(files);
    if (QTest::currentTestFailed()) return;
    const std::string other = (root / "job" / "LINE1.HGZ").string();
    const std::string otherBytes = "000010*A *VERTOBS OTHER FILE\r\n000020*30*0001OTHER\r\n";
    pvtest::WriteBytes(other, otherBytes);
    const std::string exact = OnDisk("job/line1.hgz");
    const std::string exactBefore = pvtest::ReadBytes(exact);
    prompts->textAnswers = {exact, OnDisk("job/proj.des")};
    prompts->answers = {{"Use this description file", MsgResult::No}};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(QString::fromStdString(strVertObsFileName), QString::fromStdString(exact));
    prompts->answers = {{"Use this description file", MsgResult::Yes}};
    for (const char* item : {"mnuAddPIDsdes", "mnuRenumber", "mnuSortFile", "mnuChkCalRec"}) Trigger(item);
    NothingNotFound();
    QVERIFY(pvtest::ReadBytes(exact) != exactBefore);  // the PIDs went in
    QVERIFY(pvtest::ReadBytes(other) == otherBytes);
    StopWindow();
  }

  // The folder of the open file is gone (moved away): each command says so
  // and makes nothing; the moved files are as they were.
  void aFolderGoneMakesNothingAndLosesNothing() {
    spelling = &kSpellings[0];
    std::map<std::string, std::string> files = CheckableLineFiles();
    files["job/proj.des"] = ProjectBytes();
    StartWindow(files);
    if (QTest::currentTestFailed()) return;
    prompts->textAnswers = {Named("job/line1.hgz"), Named("job/proj.des")};
    prompts->answers = {{"Use this description file", MsgResult::No}};
    w->mnuFileOpenhgz_Click();
    const fs::path moved = root / "moved";
    fs::rename(root / spelling->disk("job"), moved);
    const std::map<std::string, std::string> before = FilesBelow(root);
    prompts->asked.clear();
    prompts->answers = {{"Use this description file", MsgResult::Yes}};
    for (const char* item : {"mnuSortFile", "mnuRenumber", "mnuAddDesigToHgz", "mnuConvTimeHGZ", "mnuStats"}) {
      const std::size_t asked = prompts->messages().size();
      Trigger(item);
      QVERIFY2(prompts->messages().size() > asked, item);  // something was said
    }
    QVERIFY(FilesBelow(root) == before);
    QVERIFY(!fs::exists(root / spelling->disk("job")));
    StopWindow();
  }
};

PV_QTEST_MAIN(AnyCaseTest)
#include "anycase_qtest.moc"
