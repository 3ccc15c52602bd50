// The Translate menu and the field-file utilities driven from Lumbrate's
// main window through the prompts seam down to the files on disk: a Topcon
// translation with its check summary, the overwrite question and a
// cancelled defaults dialog, a failing translator, combining raw files, the
// line-end conversions, 12/24-hour times, D records and Predict Temps.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <vector>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "filetools/ui/frmEdit.h"
#include "geodesy/grs80.h"
#include "leveling/check/lvlcheck.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/common/marktable.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "support/columns.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

using pvtest::Columns;

using pvtest::EquipmentLine;

const char* const kTopconJob =
    "a,1,L12345,x,x,x,123456_7,R1001,R9999,x\r\n"
    "b,1,2,0012,x,2606120815,1,215,21\r\n"
    "y,235187\r\n"
    "g,1,123456,25300,x,3,2,x,x,x,x\r\n"
    "i,1,056789,24800,x,3,1,x,x,x\r\n"
    "w,1,2,0013,2606121430,x,x,x,x,x,x,182_31\r\n";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// GSI lines word by word: a 16-character GSI-8 word (index and information,
// sign, eight data characters, blank), and the GSI-16 line of GSI-8 words
// ("*", each word's data widened to sixteen characters).
std::string W(const std::string& head, long data) {
  std::string h = head;
  h.resize(6, '.');
  std::string digits = std::to_string(data);
  digits.insert(0, 8 - digits.size(), '0');
  return h + "+" + digits + " ";
}
std::string Gsi16(const std::vector<std::string>& words) {
  std::string line = "*";
  for (const std::string& w : words) line += w.substr(0, 7) + "00000000" + w.substr(7);
  return line;
}
// A leveling running of one setup from point 12 to 13, in GSI-16 lines:
// line start, running (date 26-06-12, observer 7), equipment (instrument
// 123456, collimation 5", rods R1001), start, the sights, the station line,
// the end and the line's end.
std::vector<std::string> Gsi16Running() {
  return {Gsi16({"410001+?......1 "}),
          Gsi16({W("410001", 1), W("42....", 61226), W("43....", 7)}),
          Gsi16({W("410001", 2), W("42....", 123456), W("43....", 50), W("44....", 1001)}),
          Gsi16({W("410001", 11), W("42....", 815), W("43....", 1), W("44....", 215)}),
          Gsi16({W("110001", 12), W("83...0", 0)}),
          Gsi16({W("110001", 12), W("32...0", 25300), W("331..8", 123456), W("390..0", 3),
                 W("391..8", 20)}),
          Gsi16({W("110001", 13), W("32...0", 24800), W("332..8", 56789), W("390..0", 3),
                 W("391..8", 10)}),
          Gsi16({W("110001", 13), W("32...0", 0), W("572..0", 0)}),
          Gsi16({W("410001", 99), W("42....", 1430), W("43....", 2), W("44....", 182)}),
          Gsi16({W("410001", 9999)})};
}
// The same running with a second setup, from point 13 to 14: its lines are
// 9 to 11 of the file.
std::vector<std::string> Gsi16TwoSetups() {
  std::vector<std::string> lines = Gsi16Running();
  const std::vector<std::string> second = {
      Gsi16({W("110001", 13), W("32...0", 25100), W("331..8", 111111), W("390..0", 3),
             W("391..8", 20)}),
      Gsi16({W("110001", 14), W("32...0", 24900), W("332..8", 22222), W("390..0", 3),
             W("391..8", 10)}),
      Gsi16({W("110001", 14), W("32...0", 0), W("572..0", 0)})};
  lines.insert(lines.begin() + 8, second.begin(), second.end());
  return lines;
}
// How many records of a field file begin with `letter`.
int Records(const std::string& lvl, char letter) {
  int n = 0;
  for (std::size_t at = 0; at < lvl.size();) {
    if (lvl[at] == letter) ++n;
    const std::size_t lf = lvl.find('\n', at);
    if (lf == std::string::npos) break;
    at = lf + 1;
  }
  return n;
}
std::string JoinLf(const std::vector<std::string>& lines, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) out += lines[i] + "\n";
  return out;
}
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

class TranslateMenuTest : public QObject {
  Q_OBJECT

  std::shared_ptr<ScriptedPrompts> s;
  std::unique_ptr<frmMain> w;
  pvtest::StartupFolders folders;
  fs::path job;
  int defaultsShown = 0;
  QString defaultsTag = "Okay";
  int checks = 0;
  int32_t checkErrors = 0;

  void Trigger(const char* name) {
    QAction* a = w->action(name);
    QVERIFY2(a && a->isEnabled(), name);
    a->trigger();
  }
  std::vector<std::string> Messages() const { return s->messages(); }

 private slots:
  void init() {
    ResetProgramState();
    strProgramTitle = kTitle;
    for (const char* section : {"frmMain", "Settings", "MRUList", "Defaults"})
      DeleteSetting(kTitle, section);
    SyncSettings(kTitle);
    s = std::make_shared<ScriptedPrompts>();
    InstallPrompts(s);
    folders = pvtest::MakeStartupFolders(false);
    pvtest::WriteBytes(folders.program / "Lumbrate.ini",
                       "SUPPORT FILE PATH=" + folders.support.string() + "/\r\nHELP FILE=\r\n");
    pvtest::WriteBytes(folders.support / "inst.dat", EquipmentLine("222", "123456", "050"));
    pvtest::WriteBytes(folders.support / "Rods.dat", EquipmentLine("335", "R1001"));
    w = std::make_unique<frmMain>(folders.program);
    w->endProgram = [] {};
    w->showModal = [](QDialog&) {};
    QVERIFY(w->Form_Load());
    s->asked.clear();
    w->EnableObsFileMenus();
    defaultsShown = 0;
    defaultsTag = "Okay";
    w->showLevelingDefaults = [this] {
      ++defaultsShown;
      return defaultsTag;
    };
    checks = 0;
    checkErrors = 0;
    w->checkLvlFile = [this](const std::string& lvl, std::string&, std::string&, int32_t& e,
                             int32_t& warn, std::string&) {
      ++checks;
      strErrFileName = lvl.substr(0, lvl.size() - 4) + "_lvl.err";
      pvtest::WriteBytes(strErrFileName, "three findings\r\n");
      e = checkErrors;
      warn = 0;
    };
    LevelingDefaults& d = LvlDefaults();
    d.txtInstCode = "221";
    d.cboUnits = "CM";
    d.cboTempScale = "C";
    d.cboTimeZone = "R";
    strProjTitle = "TEST LINE";
    job = pvtest::MakeTempDir("job");
    pvtest::WriteBytes(job / "Observers.txt", "007 1.55 John Quincy Public\r\n");
    SaveSetting(kTitle, "Settings", "TvlDirectory", job.string() + "/");
  }

  void cleanup() {
    w.reset();
    InstallPrompts(nullptr);
    ResetProgramState();
  }

  void everyTranslateAndUtilityItemHasItsCommand() {
    for (const char* name :
         {"mnuTransLoopmark", "mnuTransXML", "mnuTransTDS", "mnuTransTopcon", "mnuTransRaw",
          "mnuTransZeiss", "mnuHgfToLvl", "mnuDosToUnix", "mnuUnixToDos", "mnuCombine",
          "mnuConvTimeLVL", "mnuPredictTemps"})
      QVERIFY2(w->action(name)->isEnabled(), name);
  }

  // Topcon on LINE1.RAW translates LINE1.lev into LINE1.lvl and LINE1_raw.err;
  // a check with 3 errors shows the counts, the listing and the edit question.
  void topconTranslationWithFindings() {
    pvtest::WriteBytes(job / "LINE1.RAW", "not read\r\n");
    pvtest::WriteBytes(job / "LINE1.lev", kTopconJob);
    checkErrors = 3;
    s->textAnswers = {(job / "LINE1.RAW").string(), "5"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::No};
    QTimer::singleShot(100, [] { EditWindow()->hide(); });
    Trigger("mnuTransTopcon");
    QCOMPARE(Q(s->fileRequests.at(0).title), QString("Open Raw Topcon Level File"));
    QCOMPARE(Q(s->fileRequests.at(0).filter), QString("(*.lev;*.raw)|*.lev;*.raw"));
    QCOMPARE(Q(s->fileRequests.at(0).folder), Q(job.string() + "/"));
    QCOMPARE(defaultsShown, 1);
    const std::string lvl = pvtest::ReadBytes(job / "LINE1.lvl");
    QVERIFY(lvl.rfind("P L12345   TEST LINE\r\nI 222", 0) == 0);
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1_raw.err")),
             QString("Calibration data for rod serial number R9999 not found!\r\n"));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "RawFileType", "")), QString(".lev"));
    QCOMPARE(checks, 1);
    const auto m = Messages();
    QCOMPARE(m.size(), std::size_t(3));
    QCOMPARE(Q(m[0]), QString(".lvl file created.\r\nWould you like to check it now?"));
    QCOMPARE(Q(m[1]), QString(" 3 Errors found.\r\n 0 Warnings found."));
    QCOMPARE(Q(m[2]), QString("Edit the .lvl file?"));
    QCOMPARE(Q(EditWindow()->EditFileName), Q((job / "LINE1_lvl.err").string()));
  }

  // The program's own check of the new field file, as the menu runs it.
  void theFieldFileCheckRunsOnTheNewFile() {
    w->checkLvlFile = &CheckLvlFile;
    pvtest::WriteBytes(job / "LINE1.lev", kTopconJob);
    s->textAnswers = {(job / "LINE1.lev").string(), "5"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::No};
    QTimer::singleShot(100, [] { EditWindow()->hide(); });
    Trigger("mnuTransTopcon");
    const auto& last = s->asked.back();
    QVERIFY2(last.title == "Check .lvl file" || last.title == "Check Lvl File",
             last.text.c_str());
    if (last.text == "Edit the .lvl file?") {
      QVERIFY(fs::exists(job / "LINE1_lvl.err"));
      QCOMPARE(Q(strErrFileName), Q((job / "LINE1_lvl.err").string()));
    }
  }

  void aCheckWithoutFindingsSaysSo() {
    pvtest::WriteBytes(job / "LINE1.lev", kTopconJob);
    s->textAnswers = {(job / "LINE1.lev").string(), "5"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuTransTopcon");
    QCOMPARE(Q(Messages().back()), QString("No errors found in .lvl file."));
    QCOMPARE(Q(s->asked.back().title), QString("Check .lvl file"));
  }

  // No in the overwrite question, or Cancel in the defaults dialog, leaves
  // the old .lvl byte for byte where it was.
  void theOldLvlStaysUntilATranslationReplacesIt() {
    pvtest::WriteBytes(job / "LINE1.lev", kTopconJob);
    const std::string old = "old field file\r\n";
    pvtest::WriteBytes(job / "LINE1.lvl", old);
    s->textAnswers = {(job / "LINE1.lev").string()};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuTransTopcon");
    QCOMPARE(Q(Messages().at(0)), QString("LVL FILE EXISTS.\nDO YOU WANT TO OVERWRITE IT?"));
    QCOMPARE(defaultsShown, 0);
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.lvl")), Q(old));

    defaultsTag = "";
    s->textAnswers = {(job / "LINE1.lev").string()};
    s->messageAnswers = {MsgResult::Yes};
    Trigger("mnuTransTopcon");
    QCOMPARE(defaultsShown, 1);
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.lvl")), Q(old));
    QVERIFY(!fs::exists(job / "LINE1_raw.err"));
  }

  void aFailingTranslatorShowsItsMessageAndKeepsTheOldLvl() {
    pvtest::WriteBytes(job / "LINE1.lvl", "old\r\n");
    // TDS translates LINE1.raw whatever was chosen; there is none.
    s->textAnswers = {(job / "LINE1.txt").string()};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuTransTDS");
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "RawFileType", "")), QString(".raw"));
    QCOMPARE(Q(s->asked.back().title), QString("Translate Raw TDS File"));
    QVERIFY(!s->asked.back().text.empty());
    QCOMPARE(checks, 0);
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.lvl")), QString("old\r\n"));
  }

  // A Leica GSI-16 file with Unix line ends and an empty last line is
  // prepared in the scratch folder and translated: the raw file keeps every
  // byte, and nothing but the .lvl and its listing is written beside it.
  void leicaGsi16FileIsOnlyRead() {
    const std::string raw = JoinLf(Gsi16Running(), 10) + "\n";
    pvtest::WriteBytes(job / "LINE1.gsi", raw);
    s->textAnswers = {(job / "LINE1.gsi").string()};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuTransRaw");
    QCOMPARE(Q(Messages().at(0)), QString(".lvl file created.\r\nWould you like to check it now?"));
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.gsi")), Q(raw));
    const std::vector<std::string> expected = {"LINE1.gsi", "LINE1.lvl", "LINE1_raw.err",
                                               "Observers.txt"};
    QVERIFY(FolderNames(job) == expected);
    QVERIFY(!fs::exists(ScratchFolder() / "LINE1GSI8.gsi"));
    const std::string lvl = pvtest::ReadBytes(job / "LINE1.lvl");
    QVERIFY2(lvl.find("\r\nB JQP") != std::string::npos && lvl.find("\r\nE   13") != std::string::npos,
             lvl.c_str());
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "RawFileType", "")), QString("gsi"));
    QCOMPARE(Q(GetSetting("Lumbrate", "Settings", "LastDirectory", "")), Q(job.string() + "/"));
    QCOMPARE(Q(GetSetting(kTitle, "Defaults", "InstSerial", "")), QString("123456"));
  }

  // The preparation stops at a record it does not know, naming its line; its
  // message is the translation's failure and nothing is written.
  void leicaPreparationFailureNamesTheLine() {
    const std::string raw = Gsi16Running()[1] + "\r\n*21....+0000000000000001 \r\n";
    pvtest::WriteBytes(job / "LINE1.gsi", raw);
    s->textAnswers = {(job / "LINE1.gsi").string()};
    s->messageAnswers = {MsgResult::Ok};
    Trigger("mnuTransRaw");
    QCOMPARE(Q(Messages().back()), QString("Line 2: Invalid record type encountered!"));
    QCOMPARE(Q(s->asked.back().title), QString("Translate Leica File"));
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.gsi")), Q(raw));
    const std::vector<std::string> expected = {"LINE1.gsi", "Observers.txt"};
    QVERIFY(FolderNames(job) == expected);
  }

  // A truncated file (the running's station line and end never came) and a
  // file without a single running are failures: the message names the last
  // line, no .lvl is written, no check is offered, and the defaults the file
  // would have set are neither kept nor stored.
  void noCompleteRunningIsAFailure() {
    struct Case {
      const char* menu;
      const char* file;
      std::string bytes;
      const char* title;
      long lastLine;
      const char* leftOut;  // what the file ends inside, said first
    } cases[] = {
        {"mnuTransRaw", "LINE1.gsi", JoinLf(Gsi16Running(), 6), "Translate Leica File", 6,
         "Line 6: the file ends inside the setup begun on this line; that setup was left out of "
         "the .lvl file.\r\n"},
        {"mnuTransTopcon", "LINE1.lev",
         std::string(kTopconJob).substr(0, std::string(kTopconJob).find("w,1")),
         "Translate Raw Topcon File", 5,
         "Line 2: the file ends inside the running begun on this line; the .lvl file has no E "
         "record for it.\r\n"},
    };
    for (const Case& c : cases) {
      const std::string before = GetSetting(kTitle, "Defaults", "InstSerial", "unset");
      LvlDefaults().txtInstSerial = "999";
      pvtest::WriteBytes(job / c.file, c.bytes);
      s->asked.clear();
      s->textAnswers = {(job / c.file).string(), "5"};  // the file, a collimation
      s->messageAnswers = {MsgResult::Ok};
      Trigger(c.menu);
      QCOMPARE(Messages().size(), std::size_t(1));
      QCOMPARE(Q(Messages().at(0)),
               Q(c.leftOut + std::string("Line ") + std::to_string(c.lastLine) +
                 ": the file ends without a complete running (a B record closed by an E "
                 "record).\r\nNo .lvl file was written."));
      QCOMPARE(Q(s->asked.back().title), QString(c.title));
      QVERIFY(!fs::exists(job / "LINE1.lvl"));
      QCOMPARE(checks, 0);
      QCOMPARE(Q(LvlDefaults().txtInstSerial), QString("999"));
      QCOMPARE(Q(GetSetting(kTitle, "Defaults", "InstSerial", "unset")), Q(before));
      QCOMPARE(Q(pvtest::ReadBytes(job / c.file)), Q(c.bytes));
      fs::remove(job / c.file);
    }
  }

  // A GSI file cut at every byte of its last setup (lines 9 to 11): the
  // running is closed as the file stands and the translation succeeds (the
  // defaults it set are kept and stored, the check is offered), and first a
  // notice and the listing say which line the file ends inside and that its
  // setup was left out. The raw file keeps its bytes.
  void leicaFileCutInsideItsLastSetupSaysWhatWasLeftOut() {
    const std::vector<std::string> lines = Gsi16TwoSetups();
    const std::string whole = JoinLf(lines, lines.size());
    const std::size_t setupStart = JoinLf(lines, 8).size();
    const std::size_t stationStart = JoinLf(lines, 10).size();
    const std::size_t setupEnd = JoinLf(lines, 11).size();  // after the station line's end
    const std::string notComplete =
        "\r\nThe .lvl file was written with what comes before it; it is not complete.";
    const std::string created = ".lvl file created.\r\nWould you like to check it now?";
    for (std::size_t cut = setupStart + 1; cut < setupEnd; ++cut) {
      const std::string bytes = whole.substr(0, cut);
      const std::string where = "cut at " + std::to_string(cut);
      pvtest::WriteBytes(job / "LINE1.gsi", bytes);
      fs::remove(job / "LINE1.lvl");
      LvlDefaults().txtInstSerial = "999";
      SaveSetting(kTitle, "Defaults", "InstSerial", "999");
      s->asked.clear();
      s->textAnswers = {(job / "LINE1.gsi").string()};
      s->messageAnswers = {MsgResult::Ok, MsgResult::No};
      checks = 0;
      Trigger("mnuTransRaw");
      QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.gsi")), Q(bytes));
      const std::vector<std::string> shown = Messages();
      const std::string lvl = pvtest::ReadBytes(job / "LINE1.lvl");
      const std::string listing = pvtest::ReadBytes(job / "LINE1_raw.err");
      QVERIFY2(Records(lvl, 'B') == 1 && Records(lvl, 'E') == 1, where.c_str());
      // A translation that stands: its equipment kept and stored.
      QCOMPARE(Q(LvlDefaults().txtInstSerial), QString("123456"));
      QCOMPARE(Q(GetSetting(kTitle, "Defaults", "InstSerial", "")), QString("123456"));
      // The line the cut falls in (9 to 11) and its place in that line.
      const long line = cut <= JoinLf(lines, 9).size() ? 9 : cut <= stationStart ? 10 : 11;
      const std::size_t lineStart = JoinLf(lines, static_cast<std::size_t>(line - 1)).size();
      const std::size_t kept = cut - lineStart;  // characters of that line left
      const bool inLineEnd = kept == lines[static_cast<std::size_t>(line - 1)].size() + 1;
      // A GSI-16 line is "*" and words of 24 characters (the last one's blank
      // may go); the line is whole to the file's end when its first three
      // words are (the third's index names the sight or the station).
      const bool wholeWords = kept > 1 && ((kept - 1) % 24 == 0 || (kept - 1) % 24 == 23);
      const bool whole = inLineEnd || (wholeWords && kept >= 72);
      if (line == 11 && whole) {
        // The station line's words are all there: the setup is whole.
        QVERIFY2(shown.size() == 1, where.c_str());
        QCOMPARE(Q(shown[0]), Q(created));
        QVERIFY2(Records(lvl, 'S') == 2, where.c_str());
        QVERIFY2(listing.find("left out") == std::string::npos, where.c_str());
        continue;
      }
      QVERIFY2(Records(lvl, 'S') == 1, where.c_str());
      std::string said;
      if (whole)
        said = "Line 9: the file ends inside the setup begun on this line; that setup was left out "
               "of the .lvl file.";
      else if (line == 9)
        said = "Line 9: the file ends inside this line; its setup was left out of the .lvl file.";
      else
        said = "Line " + std::to_string(line) +
               ": the file ends inside this line, in the setup begun on line 9; that setup was left "
               "out of the .lvl file.";
      QVERIFY2(shown.size() == 2, where.c_str());
      QCOMPARE(Q(shown[0]), Q(said + notComplete));
      QCOMPARE(Q(s->asked[s->asked.size() - 2].title), QString(kTitle));
      QCOMPARE(Q(shown[1]), Q(created));
      // The listing's last line (the equipment look-ups' lines stand before it).
      QVERIFY2(listing.ends_with(said + "\r\n"), listing.c_str());
    }
    // Asked to check, the field file of the cut file is checked.
    pvtest::WriteBytes(job / "LINE1.gsi", whole.substr(0, setupStart + 30));
    s->textAnswers = {(job / "LINE1.gsi").string()};
    // The overwrite question, the notice, the check's offer, its finding.
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Yes, MsgResult::Ok};
    checks = 0;
    Trigger("mnuTransRaw");
    QCOMPARE(checks, 1);
  }

  // An empty raw file (or one of blank lines) is said to be empty, for every
  // translator but TDS's, whose own message names the missing "LB," record
  // for a file of blank lines; nothing is written.
  void anEmptyRawFileIsSaidToBeEmpty() {
    struct Case {
      const char* menu;
      const char* chosen;
      const char* translated;
    } cases[] = {{"mnuTransRaw", "LINE1.gsi", "LINE1.gsi"},     {"mnuTransTopcon", "LINE1.lev", "LINE1.lev"},
                 {"mnuTransTDS", "LINE1.raw", "LINE1.raw"},     {"mnuTransZeiss", "LINE1.dat", "LINE1.dat"},
                 {"mnuTransXML", "LINE1.xml", "LINE1.xml"},     {"mnuTransLoopmark", "LINE1.lmk", "LINE1.lmk"},
                 {"mnuHgfToLvl", "LINE1.lst", "LINE1.lst"}};
    SaveSetting("Lumbrate", "Settings", "LastDirectory", job.string() + "/");
    for (const Case& c : cases)
      for (const char* bytes : {"", "  \r\n\r\n"}) {
        const std::string where = std::string(c.menu) + " \"" + bytes + "\"";
        pvtest::WriteBytes(job / c.chosen, bytes);
        s->asked.clear();
        s->textAnswers = {(job / c.chosen).string()};
        s->messageAnswers = {MsgResult::Ok};
        Trigger(c.menu);
        QVERIFY2(!Messages().empty(), where.c_str());
        const std::string shown = Messages().back();
        QVERIFY2(shown.find("Line 0") == std::string::npos, (where + ": " + shown).c_str());
        // The .hgf command stops an empty file before the translation.
        if (std::string(c.menu) == "mnuHgfToLvl" && !*bytes)
          QCOMPARE(Q(shown), QString("File may be corrupted."));
        // Blank lines are no "LB," record: the TDS translator says so.
        else if (std::string(c.menu) == "mnuTransTDS" && *bytes)
          QCOMPARE(Q(shown), QString("Not a valid raw TDS file.\r\n'LB,' expected in col 1-3 of at "
                                     "least one record."));
        else
          QVERIFY2(shown.find((job / c.translated).string() +
                              " is empty: it holds no line to translate.\r\nNo .lvl file was "
                              "written.") != std::string::npos,
                   (where + ": " + shown).c_str());
        QVERIFY2(!fs::exists(job / "LINE1.lvl"), where.c_str());
        QCOMPARE(Q(pvtest::ReadBytes(job / c.chosen)), QString(bytes));
        fs::remove(job / c.chosen);
      }
  }

  // A field file that cannot be created (its folder is read-only: the
  // folder's first open fails as a read-only file system makes it fail, for
  // root too) is reported before the translation asks anything: the GSI file
  // carries no date and no collimation, the Topcon job no collimation.
  void aReadOnlyFolderFailsBeforeTheQuestions() {
    // A GSI-8 file (no preparation) of one running without code blocks.
    const std::string gsi8 =
        W("110001", 12) + W("83...0", 0) + "\r\n" +
        W("110001", 12) + W("32...0", 25300) + W("331..8", 123456) + W("390..0", 3) +
        W("391..8", 20) + "\r\n" +
        W("110001", 13) + W("32...0", 24800) + W("332..8", 56789) + W("390..0", 3) +
        W("391..8", 10) + "\r\n" +
        W("110001", 13) + W("32...0", 0) + W("572..0", 0) + "\r\n";
    const struct {
      const char* menu;
      const char* file;
      std::string bytes;
      const char* title;
    } cases[] = {
        {"mnuTransRaw", "LINE1.gsi", gsi8, "Translate Leica File"},
        {"mnuTransTopcon", "LINE1.lev", kTopconJob, "Translate Raw Topcon File"},
    };
    for (const auto& c : cases) {
      pvtest::WriteBytes(job / c.file, c.bytes);
      s->asked.clear();
      s->textAnswers = {(job / c.file).string(), "260613", "5", "5"};
      s->messageAnswers = {MsgResult::Ok};
      {
        FileFault readOnly(FileCall::Open, 1, EROFS);
        Trigger(c.menu);
        QVERIFY2(readOnly.fired(), c.menu);
      }
      for (const auto& asked : s->asked) QVERIFY2(asked.kind != "input", asked.text.c_str());
      QCOMPARE(Messages().size(), std::size_t(1));
      QCOMPARE(Q(s->asked.back().title), QString(c.title));
      const std::string lvl = (job / "LINE1.lvl").string();
      QCOMPARE(Q(Messages()[0]), Q("Unable to create " + lvl + "!\r\nUnable to write " + lvl +
                                   ": Read-only file system"));
      QCOMPARE(checks, 0);
      const std::vector<std::string> untouched = {c.file, "Observers.txt"};
      QVERIFY(FolderNames(job) == untouched);
      fs::remove(job / c.file);
    }
  }

  // The .hgf command tests the text format before the defaults dialog: a
  // Unix file goes on as it stands (never rewritten), an empty one stops the
  // command.
  void hgfTextFormatBeforeTheDefaults() {
    SaveSetting("Lumbrate", "Settings", "LastDirectory", job.string() + "/");
    pvtest::WriteBytes(job / "LINE1.lst", "a\nb\n");
    defaultsTag = "";
    s->textAnswers = {(job / "LINE1.lst").string()};
    Trigger("mnuHgfToLvl");
    QCOMPARE(Q(s->fileRequests.at(0).folder), Q(job.string() + "/"));
    QCOMPARE(Q(s->fileRequests.at(0).title), QString("Open .hgf File"));
    QCOMPARE(defaultsShown, 1);
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.lst")), QString("a\nb\n"));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "RawFileType", "")), QString(".hgf"));

    pvtest::WriteBytes(job / "LINE2.lst", "");
    s->textAnswers = {(job / "LINE2.lst").string()};
    s->messageAnswers = {MsgResult::Ok};
    Trigger("mnuHgfToLvl");
    QCOMPARE(defaultsShown, 1);
    QCOMPARE(Q(Messages().back()), QString("File may be corrupted."));
    QVERIFY(!fs::exists(job / "LINE2.lvl"));
  }

  void combineRawFiles() {
    pvtest::WriteBytes(job / "a.dat", "A1\r\n");
    pvtest::WriteBytes(job / "b.dat", "B1\nB2");
    pvtest::WriteBytes(job / "c.dat", "C1\r\n");
    SaveSetting(kTitle, "Settings", "Accession", "12345");
    s->textAnswers = {(job / "c.dat").string() + "\n" + (job / "a.dat").string(),
                      (job / "l12345all.dat").string()};
    Trigger("mnuCombine");
    QCOMPARE(Q(s->fileRequests.at(1).fileName), QString("l12345all.dat"));
    QCOMPARE(Q(s->fileRequests.at(1).title), QString("Combine Raw Files"));
    QCOMPARE(Q(pvtest::ReadBytes(job / "l12345all.dat")), QString("A1\r\nC1\r\n"));
    QCOMPARE(Q(Messages().back()), QString("2 files combined."));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "RawFileType", "")), QString(".dat"));
  }

  void unixToDosReportsTheReadOnlyFileOnly() {
    for (const char* n : {"1.txt", "2.txt", "3.txt"}) pvtest::WriteBytes(job / n, "a\nb\n");
    fs::permissions(job / "2.txt", fs::perms::owner_read);
    s->textAnswers = {(job / "1.txt").string() + "\n" + (job / "2.txt").string() + "\n" +
                      (job / "3.txt").string()};
    Trigger("mnuUnixToDos");
    const auto m = Messages();
    QCOMPARE(m.size(), std::size_t(2));
    QCOMPARE(Q(m[0]), QString("File is read-only"));
    QCOMPARE(Q(m[1]), QString("2 file(s) converted to DOS."));
    QCOMPARE(Q(pvtest::ReadBytes(job / "1.txt")), QString("a\r\nb\r\n"));
    QCOMPARE(Q(pvtest::ReadBytes(job / "2.txt")), QString("a\nb\n"));
    QCOMPARE(Q(pvtest::ReadBytes(job / "3.txt")), QString("a\r\nb\r\n"));

    s->textAnswers = {(job / "1.txt").string()};
    Trigger("mnuDosToUnix");
    QCOMPARE(Q(pvtest::ReadBytes(job / "1.txt")), QString("a\nb\n"));
  }

  void twelveHourTimesAndDRecords() {
    const fs::path bok = job / "LINE1.bok";
    pvtest::WriteBytes(bok, Columns({{1, "B"}, {52, "03"}}) + "\r\n" +
                                Columns({{1, "E"}, {44, "11"}}) + "\r\n");
    s->textAnswers = {bok.string()};
    Trigger("mnuConvTimeLVL");
    QCOMPARE(Q(Messages().back()), QString("1 Changed."));
    QCOMPARE(Q(pvtest::ReadBytes(bok)),
             Q(Columns({{1, "B"}, {52, "15"}}) + "\r\n" + Columns({{1, "E"}, {44, "11"}}) + "\r\n"));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "LastDirectory", "")), Q(job.string() + "/"));

    // The D-record item is wired but not shown (a hidden item cannot be
    // triggered), so its handler is called. A cancelled dialog ends it
    // without a message.
    QVERIFY(w->IsWired("mnuConverDRecs") && !w->action("mnuConverDRecs")->isVisible());
    s->asked.clear();
    s->textAnswers = {"\x18"};
    w->mnuConverDRecs_Click();
    QCOMPARE(Messages().size(), std::size_t(0));
    const fs::path lvl = job / "LINE1.lvl";
    pvtest::WriteBytes(lvl, Columns({{1, "D"}, {3, " 1"}, {6, "10.00"}, {12, "11.00"}}) + "\r\n");
    s->textAnswers = {lvl.string()};
    w->mnuConverDRecs_Click();
    QCOMPARE(Q(Messages().back()), QString("File converted!"));
    QCOMPARE(Q(pvtest::ReadBytes(lvl)), Q(Columns({{1, "S  1"}, {22, "10.00"}, {44, "11.00"}}) + "\r\n"));
  }

  void predictTempsRewritesTheFileAndSummarises() {
    UseGrs80();
    strMarkPos[12] = "390000" "0770000";
    strMarkPos[345] = "390100" "0770000";
    const fs::path lvl = job / "LINE1.lvl";
    const std::string b = Columns({{1, "B"}, {11, "  12"}, {42, " 20.0"}, {48, "1"}, {50, "2"},
                                {52, "1000"}, {57, "090615"}});
    const std::string e = Columns({{1, "E"}, {3, " 345"}, {34, " 22.0"}, {40, "1"}, {42, "1"},
                                {44, "1100"}});
    pvtest::WriteBytes(lvl, Columns({{1, "I"}, {70, "C"}, {72, "R"}}) + "\r\n" + b + "\r\n" + e +
                                "\r\n");
    s->textAnswers = {lvl.string()};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuPredictTemps");
    const auto m = Messages();
    QCOMPARE(m.size(), std::size_t(2));
    QCOMPARE(Q(m[0]), QString("Warning!\r\nIf temperatures were observed, they will be "
                              "overwritten!\r\nContinue?"));
    QCOMPARE(Q(m[1]), QString("Processing complete.\r\n0 Errors found."));
    QVERIFY(pvtest::ReadBytes(lvl).find(b.substr(0, 62) + "        0.3 1.3 P\r\n") !=
            std::string::npos);
    QVERIFY(!fs::exists(job / "LINE1_lvl.err"));
    QVERIFY(!fs::exists(job / "LINE1.bak"));

    // No: nothing changes.
    const std::string now = pvtest::ReadBytes(lvl);
    s->asked.clear();
    s->textAnswers = {lvl.string()};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuPredictTemps");
    QCOMPARE(Messages().size(), std::size_t(1));
    QCOMPARE(Q(pvtest::ReadBytes(lvl)), Q(now));
  }
};

PV_QTEST_MAIN(TranslateMenuTest)
#include "translatemenu_qtest.moc"
