// The Translate menu and the field-file utilities driven from Lumbrate's
// main window through the prompts seam down to the files on disk: a Topcon
// translation with its check summary, the overwrite question and a
// cancelled defaults dialog, a failing translator, every translator after
// File > New and after File > Open of one description file, the P record's
// accession from Data Set Information, combining raw files, the line-end
// conversions, 12/24-hour times, D records and Predict Temps.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <vector>
#include <cctype>
#include <set>
#include <functional>
#include <sys/stat.h>

#include "support/qtestmain.h"
#include "../store/startupfixture.h"
#include "../support/answerprompts.h"
#include "filetools/ui/frmEdit.h"
#include "geodesy/grs80.h"
#include "leveling/check/lvlcheck.h"
#include "leveling/translate/leveldefaults.h"
#include "leveling/translate/predicttemps.h"
#include "leveling/common/marktable.h"
#include "leveling/common/programwide.h"
#include "lumbrate/ui/frmTrans.h"
#include "lumbrate/ui/frmmain.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/programstate.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "projectforms/projectheader.h"
#include "projectforms/ui/frmDataSet.h"
#include "projectforms/ui/frmHorzDataSet.h"
#include "store/programwide.h"
#include "store/projectopen.h"
#include "support/columns.h"
#include "gsirunning.h"
#include "support/otherprogram.h"
#include "support/projectrecords.h"
#include "support/trash.h"

namespace fs = std::filesystem;

namespace {

const char* const kTitle = "Lumbrate";

using pvtest::Columns;

using pvtest::EquipmentLine;
using pvtest::Gsi16;
using pvtest::Gsi16Running;
using pvtest::Gsi16TwoSetups;
using pvtest::JoinLf;
using pvtest::W;

const char* const kTopconJob =
    "a,1,L12345,x,x,x,123456_7,R1001,R9999,x\r\n"
    "b,1,2,0012,x,2606120815,1,215,21\r\n"
    "y,235187\r\n"
    "g,1,123456,25300,x,3,2,x,x,x,x\r\n"
    "i,1,056789,24800,x,3,1,x,x,x\r\n"
    "w,1,2,0013,2606121430,x,x,x,x,x,x,182_31\r\n";

QString Q(const std::string& s) { return QString::fromStdString(s); }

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
unsigned ModeOf(const fs::path& file) {
  struct stat st{};
  return ::stat(file.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0u;
}
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A Zeiss/Trimble M5 file of one running from point 12 to 13: "For M5", an
// address block, "|" in column 17, the line type, then the line's texts.
std::string M5(const std::string& type, std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line = Columns({{1, "For M5"}, {8, "Adr"}, {12, "00001"}, {17, "|"}, {18, type}});
  const std::string rest = Columns(parts);
  if (rest.size() > line.size()) line += rest.substr(line.size());
  return line;
}
std::string ZeissRunning() {
  auto text = [](const std::string& t) { return M5("TO", {{22, t}}); };
  auto reading = [](const char* point, const char* time, const char* label, const char* value,
                    const char* distance) {
    return M5("KD1", {{26, point}, {36, time}, {44, "3"}, {50, label}, {58, value}, {73, "HD"},
                      {80, distance}, {105, "0.00002"}});
  };
  const std::vector<std::string> lines = {
      text("12.06.2026   08:15:00"), text("9999"), text("007"), text("0"), text("x"),
      text("123456"), text("10001"), text("10002"), text("Start-Line"), M5("KD1", {{26, "  12"}}),
      text("08:20"), text("1"), text("21.5"),
      reading("  12", "08:21:00", "Rb", "1.23456", "25.300"),
      reading("  13", "08:22:00", "Rf", "0.56789", "24.800"),
      M5("KD2", {{26, "  13"}, {50, "Db"}, {61, "25.300"}, {84, "24.800"}}), text("End-Line"),
      text("09:30"), text("31"), text("2"), text("18.5")};
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// A Loopmark token list of one running from point 12 to 13 (observer asked).
std::string LoopmarkRunning() {
  std::vector<std::string> t = {"LM", "xx12", "x", "60612", "815", "21.5", "x", "12", "R1001",
                                "\"\"", "123456", "x", "60611", "700", "5.0"};
  t.resize(23, "x");
  for (const char* tail : {"1", "1.23456", "25.30", "0.56789", "24.80", "E_", "x", "930", "x",
                           "13", "18.2", "0", "1", "x", "1", "2", "JQP"})
    t.push_back(tail);
  std::string text = "{";
  for (const std::string& token : t) text += " " + token;
  return text + " }\r\n";
}

// A TDS running from bench mark 12 to 13 of one setup.
const char* const kTdsRunning =
    "JB,NMLINE1,DT06-12-2026,TM08:15:00\r\n--01,061226,7,x,C\r\n--02,A12345,5,R1001,R1002\r\n"
    "SP,PN12\r\n--11,0815,1,21.5,21\r\nLB,PN12,x,x,RD1.23456,HD25.30\r\n"
    "--BS to Benchmark  SSN: 0012\r\nLB,PN13,x,x,RD1.00000,HD21.00\r\n"
    "--FS to Benchmark  SSN: 0013\r\n--99,1430,2,18.5,31\r\n";

// An .hgf list of one running of one setup from SSN 12 to 13.
std::string HgfRunning() {
  return Columns({{7, "*10*"}, {46, "12"}}) + "\r\n" +
         Columns({{7, "E3"}, {9, "222"}, {12, "123456  "}, {20, "100"}, {23, "F"}, {24, "335"},
                  {27, "R1001   "}, {35, "000000"}, {41, "336"}, {44, "R1002   "}, {52, "000000"},
                  {58, "CM"}, {60, "1.50"}, {64, "0.50"}, {80, "C"}, {81, "R"}, {92, "JQP"},
                  {95, "1.55"}}) + "\r\n" +
         Columns({{7, "B4"}, {9, "1"}, {12, "JQP"}, {15, "0012"}, {44, " 21.5"}, {49, "12"},
                  {51, "0815"}, {55, "240612"}, {62, "0013"}, {91, " 18.2"}, {96, "01"},
                  {98, "1430"}, {102, "  1"}, {110, " 150.0"}, {116, "   1.23456"}}) + "\r\n" +
         Columns({{7, "S2"}, {9, "  1"}, {13, "125.0"}, {19, "131.55"}, {34, "048.0"},
                  {40, "054.20"}}) + "\r\n";
}

// A unified description file: a header line (job, agency), then marks 11
// BM ALPHA, 12 BM BRAVO and 14 BM BRAVO (two marks of one designation).
std::string DescriptionFile() {
  std::string out = Columns({{8, "LV"}, {19, "QZV"}, {25, "FIELD PARTY ONE"}}) + "\r\n";
  for (const auto& [ssn, desig] : {std::pair<const char*, const char*>{"0011", "BM ALPHA"},
                                   {"0012", "BM BRAVO"},
                                   {"0014", "BM BRAVO"}})
    out += Columns({{8, "10"}, {11, ssn}, {18, "385959"}, {25, "0765432"}, {47, "VA"}}) + "\r\n" +
           Columns({{8, "13"}, {11, desig}}) + "\r\n";
  return out;
}

// A digital-level export of one run whose note closes it at BM BRAVO: from
// BM ALPHA through a turning point to BM BRAVO, then on to `last` (BM
// CHARLIE, which no mark of the description file is named).
std::string XmlRun(const char* last = "BM CHARLIE") {
  std::string x = "<?xml version=\"1.0\"?>\r\n<DLJob>\r\n<DistanceUnitIndicator>Meter"
                  "</DistanceUnitIndicator>\r\n<DLRun>\r\n<Note>Line 1_BM BRAVO</Note>\r\n";
  const char* const sights[][4] = {{"BS", "BM ALPHA", "1.23456", "25.30"},
                                   {"FS", "TP1", "0.56789", "24.80"},
                                   {"BS", "TP1", "1.00000", "20.00"},
                                   {"FS", "BM BRAVO", "0.90000", "21.00"},
                                   {"BS", "BM BRAVO", "1.50000", "30.00"},
                                   {"FS", last, "0.50000", "31.00"}};
  for (const auto& m : sights)
    x += std::string("<DLMeasurement><Type>") + m[0] + "</Type><PointName>" + m[1] +
         "</PointName><Time>2026-06-12T08:15:00</Time><MeasuredValue>" + m[2] +
         "</MeasuredValue><Distance>" + m[3] + "</Distance></DLMeasurement>\r\n";
  return x + "</DLRun>\r\n</DLJob>\r\n";
}

// The lines of a field file that begin with `letter`.
std::vector<std::string> RecordLines(const std::string& lvl, char letter) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < lvl.size();) {
    std::size_t end = lvl.find("\r\n", at);
    if (end == std::string::npos) end = lvl.size();
    if (lvl[at] == letter) out.push_back(lvl.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// Every translator on a raw file of its own (a base name each, so no field
// file stands in another's way).
struct RawMember {
  const char* menu;
  const char* file;
  std::string bytes;
};
std::vector<RawMember> EveryTranslator() {
  return {{"mnuTransLoopmark", "LINE1.lmk", LoopmarkRunning()},
          {"mnuTransXML", "LINE2.xml", XmlRun()},
          {"mnuTransTDS", "LINE3.raw", kTdsRunning},
          {"mnuTransTopcon", "LINE4.lev", kTopconJob},
          {"mnuTransRaw", "LINE5.gsi", JoinLf(Gsi16Running(), 10)},
          {"mnuTransZeiss", "LINE6.dat", ZeissRunning()},
          {"mnuHgfToLvl", "LINE7.lst", HgfRunning()}};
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

  // The project windows as a user confirms them (the dates typed in
  // Additional Project Data).
  void OkOnBothProjectWindows() {
    w->showModal = [](QDialog& d) {
      if (auto* ds = qobject_cast<frmDataSet*>(&d)) {
        ds->cmdOkay_Click();
      } else if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
        hz->txtDtStart->setText("20260101");
        hz->txtDtComp->setText("20261231");
        hz->cmdOkay_Click();
      }
    };
  }
  // Prompts that answer by what is asked: the description file of the pair
  // taken, no prediction, no check, observer 7, a collimation of 5".
  std::shared_ptr<pvtest::AnsweringPrompts> UserAnswers() {
    auto a = std::make_shared<pvtest::AnsweringPrompts>();
    a->answers = {{"Use this description file", MsgResult::Yes},
                  {"predict", MsgResult::No},
                  {"check", MsgResult::No}};
    a->inputs = {{"collimation", "5"}, {"observers number", "7"}};
    InstallPrompts(a);
    SaveSetting("Lumbrate", "Settings", "LastDirectory", job.string() + "/");
    pvtest::WriteBytes(folders.support / "Rods.dat", EquipmentLine("335", "R1001") +
                                                         EquipmentLine("335", "10001") +
                                                         EquipmentLine("336", "10002"));
    return a;
  }
  // Translates `m`'s raw file from the menu; the field file it gave (""
  // for none), which then goes.
  std::string TranslateFromTheMenu(pvtest::AnsweringPrompts& a, const RawMember& m) {
    pvtest::WriteBytes(job / m.file, m.bytes);
    a.textAnswers = {(job / m.file).string()};
    Trigger(m.menu);
    const fs::path lvl = (job / m.file).replace_extension(".lvl");
    const std::string bytes = fs::exists(lvl) ? pvtest::ReadBytes(lvl) : "";
    fs::remove(lvl);
    return bytes;
  }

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
    pvtest::SetRunningDefaults();
    job = pvtest::MakeTempDir("job");
    pvtest::WriteBytes(job / "Observers.txt", "007 1.55 John Quincy Public\r\n");
    SaveSetting(kTitle, "Settings", "TvlDirectory", job.string() + "/");
  }

  void cleanup() {
    w.reset();
    InstallPrompts(nullptr);
    ResetProgramState();
  }

  // The names a translation builds from the chosen file (the raw file it
  // reads, the field file it writes) match the files on disk in any letter
  // case, as on the system the collectors' files come from: the raw file
  // is read, an existing field file is asked about and kept on No, and no
  // second spelling of either appears.
  void builtNamesMatchTheFilesInAnyCase_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("oldLvl");  // a field file already there ("" none)
    QTest::addColumn<QString>("lvl");     // the field file after the command
    QTest::newRow("TDS raw file LINE1.RAW") << "mnuTransTDS" << "LINE1.RAW" << "" << "LINE1.lvl";
    QTest::newRow("Topcon TOP.LEV") << "mnuTransTopcon" << "TOP.LEV" << "" << "TOP.lvl";
    QTest::newRow("GSI with LINE9.LVL beside") << "mnuTransRaw" << "LINE9.GSI" << "LINE9.LVL" << "LINE9.LVL";
    QTest::newRow("Topcon with TOP.LVL beside") << "mnuTransTopcon" << "TOP.lev" << "TOP.LVL" << "TOP.LVL";
  }
  void builtNamesMatchTheFilesInAnyCase() {
    QFETCH(QString, menu);
    QFETCH(QString, chosen);
    QFETCH(QString, oldLvl);
    QFETCH(QString, lvl);
    auto a = UserAnswers();
    a->answers["LVL FILE EXISTS"] = MsgResult::No;
    std::string raw;
    for (const RawMember& m : EveryTranslator())
      if (menu == m.menu) raw = m.bytes;
    pvtest::WriteBytes(job / chosen.toStdString(), raw);
    if (!oldLvl.isEmpty()) pvtest::WriteBytes(job / oldLvl.toStdString(), "old field file\r\n");
    a->textAnswers = {(job / chosen.toStdString()).string()};
    Trigger(menu.toStdString().c_str());

    const std::vector<std::string> said = a->messages();
    QVERIFY(std::find(said.begin(), said.end(), "File not found!") == said.end());
    QVERIFY(fs::exists(job / lvl.toStdString()));
    std::set<std::string> lower;
    for (const auto& e : fs::directory_iterator(job)) {
      std::string name = e.path().filename().string();
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      QVERIFY2(lower.insert(name).second, name.c_str());
    }
    if (!oldLvl.isEmpty()) {
      QVERIFY2(said.at(0).starts_with("LVL FILE EXISTS."), said.at(0).c_str());
      QCOMPARE(Q(pvtest::ReadBytes(job / oldLvl.toStdString())), QString("old field file\r\n"));
    } else {
      QVERIFY(RecordLines(pvtest::ReadBytes(job / lvl.toStdString()), 'E').size() > 0);
    }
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

  // The date question of a file without a running block closed (Cancel,
  // Esc, the close box): the translation stops quietly, the old field file
  // stays byte for byte, nothing goes to the bin and no message follows (it
  // was replaced with blank dates, and ".lvl file created." was said).
  // Beside it the control: the date answered gives the new file.
  void aClosedDateQuestionStopsQuietly() {
    std::vector<std::string> lines = Gsi16Running();
    lines.erase(lines.begin() + 1);  // no running block: the date is asked
    pvtest::WriteBytes(job / "LINE1.gsi", JoinLf(lines, lines.size()));
    const std::string old = "old dated field file\r\n";
    pvtest::WriteBytes(job / "LINE1.lvl", old);
    const int trashed = pvtest::TrashedFileCount();
    s->textAnswers = {(job / "LINE1.gsi").string(), "\x18"};
    s->messageAnswers = {MsgResult::Yes};
    Trigger("mnuTransRaw");
    QCOMPARE(Q(s->asked.back().kind), QString("input"));
    QCOMPARE(Q(s->asked.back().text), QString("Enter date of running YYMMDD"));
    QCOMPARE(Messages().size(), std::size_t(1));  // the overwrite question only
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.lvl")), Q(old));
    QVERIFY(!fs::exists(job / "LINE1_raw.err"));
    QCOMPARE(pvtest::TrashedFileCount(), trashed);
    QCOMPARE(checks, 0);

    s->asked.clear();
    s->textAnswers = {(job / "LINE1.gsi").string(), "260612"};
    s->messageAnswers = {MsgResult::Yes, MsgResult::No};
    Trigger("mnuTransRaw");
    QCOMPARE(Q(Messages().back()), QString(".lvl file created.\r\nWould you like to check it now?"));
    const std::string made = pvtest::ReadBytes(job / "LINE1.lvl");
    QVERIFY2(made.find(" 260612 ") != std::string::npos, made.c_str());
    QCOMPARE(pvtest::TrashedFileCount(), trashed + 1);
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

  // The prepared GSI-8 file is this run's own: a file at the name it is made
  // from (another run's, meanwhile) is neither read, written over, sent to
  // the recycle bin nor removed, and nothing of this run is left behind.
  void leicaPreparedFileIsThisRunsOwn() {
    const std::string raw = JoinLf(Gsi16Running(), 10) + "\n";
    pvtest::WriteBytes(job / "LINE1.gsi", raw);
    const fs::path others = ScratchFolder() / "LINE1GSI8.gsi";
    const std::string theirs = "another run's prepared file\r\n";
    pvtest::WriteBytes(others, theirs);
    const int trashed = pvtest::TrashedFileCount();
    s->textAnswers = {(job / "LINE1.gsi").string()};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuTransRaw");
    QCOMPARE(Q(Messages().at(0)), QString(".lvl file created.\r\nWould you like to check it now?"));
    QCOMPARE(Q(pvtest::ReadBytes(others)), Q(theirs));
    QCOMPARE(pvtest::TrashedFileCount(), trashed);
    for (const std::string& name : FolderNames(ScratchFolder()))
      QVERIFY2(name == "LINE1GSI8.gsi" || name.rfind("LINE1GSI8", 0) != 0, name.c_str());
    const std::string lvl = pvtest::ReadBytes(job / "LINE1.lvl");
    QVERIFY2(lvl.find("\r\nE   13") != std::string::npos, lvl.c_str());
    fs::remove(others);
  }

  // The preparation stops at a record it does not know, naming its line; its
  // message is the translation's failure (under the Leica member's failure
  // title, with no check offered) and nothing is written.
  void leicaPreparationFailureNamesTheLine() {
    std::vector<std::string> lines = Gsi16Running();
    lines.insert(lines.begin() + 4, "*21....+0000000000000001 ");
    const std::string raw = JoinLf(lines, lines.size());
    pvtest::WriteBytes(job / "LINE1.gsi", raw);
    s->textAnswers = {(job / "LINE1.gsi").string()};
    s->messageAnswers = {MsgResult::Ok};
    Trigger("mnuTransRaw");
    QCOMPARE(Messages().size(), std::size_t(1));
    QCOMPARE(Q(Messages().back()), QString("Line 5: Invalid record type encountered!"));
    QCOMPARE(Q(s->asked.back().title), QString("Translate Leica File"));
    QCOMPARE(checks, 0);
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.gsi")), Q(raw));
    const std::vector<std::string> expected = {"LINE1.gsi", "Observers.txt"};
    QVERIFY(FolderNames(job) == expected);
  }

  // A truncated file (the running's station line and end never came) and a
  // file without a single running are failures: the message names the last
  // line, no .lvl is written, no check is offered, and what the translator
  // put into the defaults stays for the run but is not stored.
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
      QCOMPARE(Q(LvlDefaults().txtInstSerial), QString("123456"));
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

  // Translate > .hgf after the other program deleted a mark and compressed
  // the project: the running's time zone comes from its start mark (12, in
  // Duval County, Florida: Q in June) as the project holds it now. Through
  // the index read at File > Open, 12's old slot lay past the end of the
  // file and the zone stayed the default's.
  void hgfZoneFromTheProjectAsItIsNow() {
    std::string zones = "RA*;US UNITED STATES\r\nRB*;FL FLORIDA\r\n";
    std::string duval = "RC*;031;DUVAL";
    duval.resize(69, ' ');
    zones += duval + "R Q\r\n";
    pvtest::WriteBytes(folders.support / "TimeZones.dat", zones);
    DescRecord five = pvtest::PositionedMark("0005", "AA0005", "BM FIVE", "300000", "0813000");
    DescRecord twelve = pvtest::PositionedMark("0012", "AA0012", "BM TWELVE", "301000", "0814000");
    for (DescRecord* m : {&five, &twelve}) {
      m->DRCode = "R";
      m->Country = "US";
      m->State = "FL";
      m->County = "DUVAL";
    }
    const std::string des = (job / "p.des").string();
    pvtest::WriteBytes(des, pvtest::ProjectBytes(pvtest::LevelingHeader({}), {five, twelve}));
    pvtest::AgeFile(des);
    const std::string obs = (job / "LINE7.hgz").string();
    pvtest::WriteBytes(obs, "000010*A *VERTOBS ABC   SAMPLE AGENCY\r\n");
    s->textAnswers = {obs, des};
    s->messageAnswers = {MsgResult::No};
    w->mnuFileOpenhgz_Click();
    QCOMPARE(Q(strDesFileName), Q(des));
    QCOMPARE(Q(pvtest::AsTheOtherProgram(des, [] { return pvtest::DeleteAndCompress({5}); })), QString());

    auto a = UserAnswers();
    const std::string lvl = TranslateFromTheMenu(*a, {"mnuHgfToLvl", "LINE7.lst", HgfRunning()});
    const std::vector<std::string> i = RecordLines(lvl, 'I');
    QVERIFY2(!i.empty(), lvl.c_str());
    QCOMPARE(Q(i[0].substr(71, 1)), QString("Q"));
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

  // File > New t2.hgz on a description file (OK on both project windows),
  // then File > Open of the same pair: every translator gives the same field
  // file after both. The XML translator names the marks by their
  // designations: BM ALPHA is mark 11, BM BRAVO the lower of its two marks
  // (12), and BM CHARLIE, which the project lacks, the next free SSN (15).
  // Before, Additional Project Data's OK re-indexed the scratch project after
  // New and emptied the SSN range the look-up scans: BM ALPHA became mark 1.
  void everyTranslatorGivesTheSameFieldFileAfterNewAsAfterOpen() {
    auto a = UserAnswers();
    OkOnBothProjectWindows();
    const fs::path desc = job / "t2.lst", hgz = job / "t2.hgz";
    pvtest::WriteBytes(desc, DescriptionFile());
    a->textAnswers = {hgz.string(), desc.string()};
    Trigger("mnuFileNewHgz");
    QVERIFY(fs::exists(hgz));
    // Each translation starts from the same leveling defaults (a translation
    // keeps the equipment of its raw file in them).
    const LevelingDefaults defaults = LvlDefaults();
    std::vector<std::string> afterNew, afterOpen;
    for (const RawMember& m : EveryTranslator()) {
      LvlDefaults() = defaults;
      afterNew.push_back(TranslateFromTheMenu(*a, m));
    }
    a->textAnswers = {hgz.string()};
    Trigger("mnuFileOpenhgz");
    for (const RawMember& m : EveryTranslator()) {
      LvlDefaults() = defaults;
      afterOpen.push_back(TranslateFromTheMenu(*a, m));
    }

    const std::vector<RawMember> members = EveryTranslator();
    for (std::size_t i = 0; i < members.size(); ++i) {
      QVERIFY2(RecordLines(afterNew[i], 'E').size() > 0, members[i].menu);
      QVERIFY2(afterNew[i] == afterOpen[i],
               (std::string(members[i].menu) + ", after New:\n" + afterNew[i] +
                "after Open:\n" + afterOpen[i]).c_str());
    }
    const std::vector<std::string> begins = RecordLines(afterNew[1], 'B'),
                                   ends = RecordLines(afterNew[1], 'E');
    QCOMPARE(begins.size(), std::size_t(2));
    QCOMPARE(ends.size(), std::size_t(2));
    QVERIFY2(begins[0].rfind("B           11 BM ALPHA ", 0) == 0, begins[0].c_str());
    QVERIFY2(ends[0].rfind("E   12 BM BRAVO ", 0) == 0, ends[0].c_str());
    QVERIFY2(begins[1].rfind("B           12 BM BRAVO ", 0) == 0, begins[1].c_str());
    QVERIFY2(ends[1].rfind("E   15 BM CHARLIE ", 0) == 0, ends[1].c_str());
    // The description file is only read.
    QCOMPARE(Q(pvtest::ReadBytes(desc)), Q(DescriptionFile()));
  }

  // A point the XML translator adds takes the SSN above both the
  // description file's highest and the job's: after BM CHARLIE became mark
  // 15 (above the project's 14) and went into the job's observation file,
  // File > Open of the pair and a translation naming another new point, BM
  // DELTA, gives it max(14, 15) + 1 = 16. It got 15 again: two marks of one
  // SSN in the field file, then in the observation file.
  void aNewXmlPointTakesAnSsnAboveTheJobsToo() {
    auto a = UserAnswers();
    OkOnBothProjectWindows();
    const fs::path desc = job / "t3.lst", hgz = job / "t3.hgz";
    pvtest::WriteBytes(desc, DescriptionFile());
    a->textAnswers = {hgz.string(), desc.string()};
    Trigger("mnuFileNewHgz");
    QVERIFY(fs::exists(hgz));
    const std::vector<std::string> first = RecordLines(TranslateFromTheMenu(*a, {"mnuTransXML", "LINE2.xml", XmlRun()}), 'E');
    QCOMPARE(first.size(), std::size_t(2));
    QVERIFY2(first[1].rfind("E   15 BM CHARLIE ", 0) == 0, first[1].c_str());
    // The job's observation file now holds BM CHARLIE as mark 15.
    std::string obs = pvtest::ReadBytes(hgz);
    obs += Columns({{1, "000020*30*0015BM CHARLIE"}, {40, "KM0.000"}, {50, "MT100.00000"}}) + "\r\n";
    pvtest::WriteBytes(hgz, obs);

    a->textAnswers = {hgz.string()};
    Trigger("mnuFileOpenhgz");
    const std::vector<std::string> ends =
        RecordLines(TranslateFromTheMenu(*a, {"mnuTransXML", "LINE2.xml", XmlRun("BM DELTA")}), 'E');
    QCOMPARE(ends.size(), std::size_t(2));
    QVERIFY2(ends[0].rfind("E   12 BM BRAVO ", 0) == 0, ends[0].c_str());
    QVERIFY2(ends[1].rfind("E   16 BM DELTA ", 0) == 0, ends[1].c_str());
  }

  // The P record of the Leica and Zeiss translators carries "L" and the
  // text of the accession box of Data Set Information (Edit > Defaults),
  // as the user confirmed it there (OK, then Okay in Additional Project
  // Data): typed digits (a letter typed is refused by the box), a project
  // header's accession with letters, an empty box, and a form not loaded in
  // this run (it loads empty: the "Accession" setting is not it). Digits
  // typed and then given up with Cancel in Additional Project Data are not
  // taken. The offered check then names a blank or invalid accession number.
  void thePRecordCarriesTheAccessionDataSetInformationShows() {
    struct Row {
      const char* what;
      const char* typed;   // keys typed into the box; nullptr: the form not shown
      const char* placed;  // or a text the form was given (a project header's)
      const char* field;   // the P record's columns 3-10
      const char* finding; // the check's accession finding, "" for none
      bool cancelled = false;  // Cancel in Additional Project Data
    } rows[] = {
        {"typed", "54321", nullptr, "L54321  ", ""},
        {"typed with letters", "54a3b21", nullptr, "L54321  ", ""},
        {"a header's letters", nullptr, "AB123", "LAB123  ", "Error-Invalid accession number"},
        {"left empty", "", nullptr, "L       ", "Error-Accession number blank"},
        {"never shown", nullptr, nullptr, "L       ", "Error-Accession number blank"},
        {"typed, then Cancel", "54321", nullptr, "L       ", "Error-Accession number blank", true},
    };
    auto a = UserAnswers();
    a->answers["check"] = MsgResult::Yes;
    a->answers["Edit the .lvl file?"] = MsgResult::No;
    w->checkLvlFile = &CheckLvlFile;
    SaveSetting(kTitle, "Settings", "Accession", "12345");
    QTimer viewerCloser;
    viewerCloser.setInterval(50);
    connect(&viewerCloser, &QTimer::timeout, [] {
      if (frmEdit* v = EditWindow(); v && v->isVisible()) v->hide();
    });
    viewerCloser.start();
    for (const Row& r : rows) {
      if (IsDataSetFormLoaded()) DataSetForm(w.get())->Unload();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      if (r.typed || r.placed) {
        w->showModal = [&r](QDialog& d) {
          if (auto* hz = qobject_cast<frmHorzDataSet*>(&d)) {
            if (r.cancelled)
              hz->cmdCancel_Click();
            else
              hz->cmdOkay_Click();
            return;
          }
          auto* ds = qobject_cast<frmDataSet*>(&d);
          if (!ds) return;
          ds->cboAccType->setEditText("L");
          ds->txtAccession->clear();
          if (r.typed) QTest::keyClicks(ds->txtAccession, r.typed);
          if (r.placed) ds->txtAccession->setText(r.placed);
          ds->cmdOkay_Click();
        };
        Trigger("mnuEditDefaults");
      }
      for (const RawMember& m : EveryTranslator()) {
        const std::string menu = m.menu;
        if (menu != "mnuTransRaw" && menu != "mnuTransZeiss") continue;
        const std::string where = std::string(r.what) + ", " + m.menu;
        const std::string lvl = TranslateFromTheMenu(*a, m);
        const std::vector<std::string> p = RecordLines(lvl, 'P');
        QVERIFY2(p.size() == 1, where.c_str());
        QCOMPARE(Q(p[0].substr(2, 8)), QString(r.field));
        const std::string listing =
            pvtest::ReadBytes((job / m.file).replace_extension().string() + "_lvl.err");
        const bool named = listing.find("ccession") != std::string::npos;
        QVERIFY2(named == (*r.finding != '\0'), (where + ":\n" + listing).c_str());
        if (*r.finding) QVERIFY2(listing.find(r.finding) != std::string::npos, where.c_str());
      }
    }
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

  // The stored raw-file type as the translators leave it: empty for a raw
  // file without an extension (the combine once ended the program), without
  // its dot ("lmk" once gave "l12345alllmk.mk"), or a value that is no type.
  void combineRawFilesOfEveryStoredType() {
    struct Row {
      const char* stored;
      const char* input;      // the two chosen files are a<input> and b<input>
      const char* proposed;   // the output name proposed
      const char* defaultExt;
      const char* filter;     // the save dialog's
      const char* storedAfter;
    };
    const Row rows[] = {
        {"", "", "l12345all", "", "(*)|*", ""},
        {"lmk", ".lmk", "l12345all.lmk", "lmk", "(*.lmk)|*.lmk", ".lmk"},
        {".lmk", ".lmk", "l12345all.lmk", "lmk", "(*.lmk)|*.lmk", ".lmk"},
        {"gsi", ".gsi", "l12345all.gsi", "gsi", "(*.gsi)|*.gsi", ".gsi"},
        {"| ;|", ".raw", "l12345all.raw", "raw", "(*.raw)|*.raw", ".raw"},
        {".", "", "l12345all.raw", "raw", "(*.raw)|*.raw", ".raw"},
    };
    SaveSetting(kTitle, "Settings", "Accession", "12345");
    for (const Row& r : rows) {
      const std::string where = std::string("stored \"") + r.stored + "\"";
      pvtest::WriteBytes(job / (std::string("a") + r.input), "A1\r\n");
      pvtest::WriteBytes(job / (std::string("b") + r.input), "B1\r\n");
      SaveSetting(kTitle, "Settings", "RawFileType", r.stored);
      s->asked.clear();
      s->fileRequests.clear();
      const fs::path out = job / r.proposed;
      s->textAnswers = {(job / (std::string("a") + r.input)).string() + "\n" +
                            (job / (std::string("b") + r.input)).string(),
                        out.string()};
      Trigger("mnuCombine");
      QVERIFY2(s->fileRequests.size() == 2, where.c_str());
      QCOMPARE(Q(s->fileRequests[1].fileName), QString(r.proposed));
      QCOMPARE(Q(s->fileRequests[1].defaultExt), QString(r.defaultExt));
      QCOMPARE(Q(s->fileRequests[1].filter), QString(r.filter));
      QCOMPARE(Q(pvtest::ReadBytes(out)), QString("A1\r\nB1\r\n"));
      QCOMPARE(Q(Messages().back()), QString("2 files combined."));
      QCOMPARE(Q(GetSetting(kTitle, "Settings", "RawFileType", "?")), QString(r.storedAfter));
      fs::remove(out);
      fs::remove(job / (std::string("a") + r.input));
      fs::remove(job / (std::string("b") + r.input));
    }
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

  // Every kind of file through Translate > UnixToDos, one at a time: the
  // bytes on disk after it and what the command said. The command once ran
  // the transfer window's converter, which leaves any file holding a CR, or
  // beginning like a D-file, as it was, and still counted it converted.
  void unixToDosConvertsEveryKindOfFile() {
    // A D-file with CR LF for each LF, and as Dos to Unix leaves it.
    std::string dfile, dfileLf;
    for (char c : pvtest::ReadBytes(pvtest::FixturesDir() / "exchange" / "onemark.dsc")) {
      if (c == '\r') continue;
      if (c == '\n') dfile += '\r';
      dfile += c;
      dfileLf += c;
    }
    QVERIFY(dfileLf != dfile && dfile.find('\0') != std::string::npos);
    struct Row {
      const char* name;
      std::string before, after;
      const char* message;  // "" when only the count is shown
      int converted;
    };
    const Row rows[] = {
        {"unix.txt", "a\nb\n", "a\r\nb\r\n", "", 1},
        {"mixed.txt", "A\r\nB\nC\r\n", "A\r\nB\r\nC\r\n", "", 1},
        {"dos.txt", "a\r\nb\r\n", "a\r\nb\r\n", "", 1},
        {"lastline.txt", "a\r\nb", "a\r\nb", "", 1},
        {"cr only.txt", "a\rb\r", "a\rb\r", "", 1},
        {"empty.txt", "", "", "", 1},
        // A D-file by name is converted record stream and all.
        {"onemark.dsc", dfileLf, dfile, "", 1},
        {"ONEMARK.DSC", dfileLf, dfile, "", 1},
        // Content like a D-file's under another name is text.
        {"dlike.txt", "D001.00.x\nb\n", "D001.00.x\r\nb\r\n", "", 1},
        // Any file the user chose is treated as text: bytes without an LF
        // stay as they are.
        {"binary.bin", std::string("\x89PNG\0\x01\x02", 7), std::string("\x89PNG\0\x01\x02", 7), "", 1},
        {"readonly.txt", "a\nb\n", "a\nb\n", "File is read-only", 0},
    };
    for (const Row& r : rows) {
      const fs::path file = job / "kinds" / r.name;
      fs::create_directories(file.parent_path());
      pvtest::WriteBytes(file, r.before);
      if (std::string(r.message) == "File is read-only") fs::permissions(file, fs::perms::owner_read);
      s->asked.clear();
      s->textAnswers = {file.string()};
      Trigger("mnuUnixToDos");
      const auto m = Messages();
      const std::string where = r.name;
      QVERIFY2(pvtest::ReadBytes(file) == r.after, where.c_str());
      std::vector<std::string> expected;
      if (*r.message) expected.push_back(r.message);
      expected.push_back(std::to_string(r.converted) + " file(s) converted to DOS.");
      QVERIFY2(m == expected, (where + ": " + (m.empty() ? std::string("no message") : m.back())).c_str());
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
    // A D-file after Dos to Unix comes back byte for byte.
    const fs::path d = job / "kinds" / "round.dsc";
    pvtest::WriteBytes(d, dfile);
    s->textAnswers = {d.string()};
    Trigger("mnuDosToUnix");
    QCOMPARE(pvtest::ReadBytes(d).size(), dfileLf.size());
    s->textAnswers = {d.string()};
    Trigger("mnuUnixToDos");
    QVERIFY(pvtest::ReadBytes(d) == dfile);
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

  // A file the user made read-only is refused by every command that would
  // write over it, with the reason in the command's own box: it keeps its
  // bytes and its mode, and nothing appears beside it. (Before, each was
  // rewritten, kept its mode 444, and the command said it succeeded.)
  void readOnlyFilesAreRefusedAndStayAsTheyWere() {
    const std::string hours = Columns({{1, "B"}, {52, "03"}}) + "\r\n";
    const std::string dRecord = Columns({{1, "D"}, {3, " 1"}, {6, "10.00"}, {12, "11.00"}}) + "\r\n";
    const std::string section =
        Columns({{1, "I"}, {70, "C"}, {72, "R"}}) + "\r\n" +
        Columns({{1, "B"}, {11, "  12"}, {42, " 20.0"}, {48, "1"}, {50, "2"}, {52, "1000"}, {57, "090615"}}) +
        "\r\n" + Columns({{1, "E"}, {3, " 345"}, {34, " 22.0"}, {40, "1"}, {42, "1"}, {44, "1100"}}) + "\r\n";
    const struct {
      const char* name;
      const char* file;
      std::string bytes;
      std::function<void(const fs::path&)> run;
      const char* title;
      const char* before;  // the box's text before the reason
      const char* after;   // and after it
    } rows[] = {
        {"12 Hr to 24 Hr, .lvl", "LINE1.lvl", hours,
         [this](const fs::path& f) {
           s->textAnswers = {f.string()};
           Trigger("mnuConvTimeLVL");
         },
         kTitle, "", ""},
        {"12 Hr to 24 Hr, .bok", "LINE1.bok", hours,
         [this](const fs::path& f) {
           s->textAnswers = {f.string()};
           Trigger("mnuConvTimeLVL");
         },
         kTitle, "", ""},
        {"Convert D Records", "LINE1.lvl", dRecord,
         [this](const fs::path& f) {
           s->textAnswers = {f.string()};
           w->mnuConverDRecs_Click();
         },
         "Convert D Records", "", ""},
        {"Predict Temps", "LINE1.lvl", section,
         [this](const fs::path& f) {
           UseGrs80();
           strMarkPos[12] = "390000" "0770000";
           strMarkPos[345] = "390100" "0770000";
           s->textAnswers = {f.string()};
           s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
           Trigger("mnuPredictTemps");
         },
         "Predict Temperatures", "", "\r\n"},
        {"Create > Transmittal", "Transmit.txt", "old letter\r\n",
         [this](const fs::path& f) {
           strTransmitFileName = f.string();
           int shown = 0;
           w->showModal = [&shown](QDialog& d) {
             ++shown;
             QVERIFY(qobject_cast<frmTrans*>(&d));
             d.findChild<QPushButton*>("cmdOkay")->click();
             QVERIFY(static_cast<frmTrans&>(d).Tag.isEmpty());
             d.findChild<QPushButton*>("cmdCancel")->click();
           };
           s->messageAnswers = {MsgResult::Ok};
           Trigger("mnuCreTrans");
           // Refused before the letter's window: nothing is typed in vain.
           QCOMPARE(shown, 0);
         },
         "", "\r\n", ""},
    };
    for (const auto& r : rows) {
      const fs::path f = job / r.file;
      pvtest::WriteBytes(f, r.bytes);
      fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      s->asked.clear();
      const int trashed = pvtest::TrashedFileCount();
      r.run(f);
      QVERIFY2(!s->asked.empty(), r.name);
      QCOMPARE(Q(s->asked.back().text),
               Q(std::string(r.before) + "Unable to replace " + f.string() + ": Permission denied" + r.after));
      QCOMPARE(Q(s->asked.back().title), Q(r.title));
      QVERIFY2(pvtest::ReadBytes(f) == r.bytes, r.name);
      QVERIFY2(ModeOf(f) == 0444u, r.name);
      std::vector<std::string> names = {r.file, "Observers.txt"};
      std::sort(names.begin(), names.end());
      QVERIFY2(FolderNames(job) == names, r.name);
      QCOMPARE(pvtest::TrashedFileCount(), trashed);
      fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
      fs::remove(f);
    }
  }

  // Translate > Loopmark and XML, Yes to the prediction on points without
  // positions: the list naming the marks goes to the translator's listing
  // (where strErrFileName points), and the check that follows writes its
  // own listing beside it. (Before, the list went to <base>_lvl.err and the
  // check's listing was written over it; the translator's listing stayed
  // empty.)
  void thePredictionListsIntoTheTranslatorsListing() {
    const struct {
      RawMember raw;
      const char* listing;
    } rows[] = {{{"mnuTransLoopmark", "LINE1.lmk", LoopmarkRunning()}, "LINE1_raw.err"},
                {{"mnuTransXML", "LINE2.xml", XmlRun()}, "LINE2_xml.err"}};
    for (const auto& r : rows) {
      auto a = UserAnswers();
      a->answers = {{"predict", MsgResult::Yes}, {"check", MsgResult::Yes}};
      pvtest::WriteBytes(job / r.raw.file, r.raw.bytes);
      a->textAnswers = {(job / r.raw.file).string()};
      Trigger(r.raw.menu);
      const std::vector<std::string> said = a->messages();
      QVERIFY2(std::find(said.begin(), said.end(), PredictionMissingMessage()) != said.end(), r.raw.menu);
      QCOMPARE(checks, 1);
      const std::string listing = pvtest::ReadBytes(job / r.listing);
      QVERIFY2(listing.starts_with("Position of ") && listing.ends_with(" not found!\r\n"), listing.c_str());
      const fs::path lvl = (job / r.raw.file).replace_extension(".lvl");
      const std::string base = lvl.stem().string();
      QCOMPARE(Q(pvtest::ReadBytes(job / (base + "_lvl.err"))), QString("three findings\r\n"));
      checks = 0;
    }
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1_raw.err")), QString("Position of  12 not found!\r\n"));
  }

  // What a translator put into the leveling defaults stays after its
  // message: the Zeiss command (a complete field file with a collimation
  // that does not read) stores it too; the TDS command (stopped by an
  // observer number after its equipment line) keeps it for the run only.
  // (Before, both put the defaults back as they were before the
  // translation, and Zeiss stored those.)
  void whatATranslatorPutIntoTheDefaultsStaysAfterItsMessage() {
    const struct {
      RawMember raw;
      const char* message;
      const char* serial;   // the instrument serial of the file
      const char* rod1;
      const char* stored;   // the instrument serial in the settings after
      bool fieldFile;       // a complete field file was written
    } rows[] = {
        {{"mnuTransZeiss", "LINE6.dat",
          M5("TO", {{22, "Adjustment"}, {50, "c_"}, {59, "0#01234"}}) + "\r\n" + ZeissRunning()},
         "Line 1: collimation <*** Invalid angle - 0#01234 ***>", "123456", "10001", "123456", true},
        {{"mnuTransTDS", "LINE3.raw", std::string(kTdsRunning) + "--01,061226,1000,x,C\r\n"},
         "Line 11: Observer number 1000 is outside 0-999.", "A12345", "R1001", "OLD", false},
    };
    for (const auto& r : rows) {
      auto a = UserAnswers();
      LvlDefaults().txtInstSerial = "OLD";
      LvlDefaults().txtRod1Serial = "OLD1";
      SaveDefaults();
      pvtest::WriteBytes(job / r.raw.file, r.raw.bytes);
      a->textAnswers = {(job / r.raw.file).string()};
      Trigger(r.raw.menu);
      QCOMPARE(Q(a->messages().back()), Q(r.message));
      QCOMPARE(Q(LvlDefaults().txtInstSerial), Q(r.serial));
      QCOMPARE(Q(LvlDefaults().txtRod1Serial), Q(r.rod1));
      QCOMPARE(Q(GetSetting("Lumbrate", "Defaults", "InstSerial", "")), Q(r.stored));
      const fs::path lvl = (job / r.raw.file).replace_extension(".lvl");
      QCOMPARE(fs::exists(lvl) && !RecordLines(pvtest::ReadBytes(lvl), 'E').empty(), r.fieldFile);
      QCOMPARE(checks, 0);
    }
  }

  // A listing that cannot be written (a folder of that name, a read-only
  // file) stops the command with the reason, and nothing on disk changes:
  // the old field file stays, in place and out of the recycle bin, and so
  // does what stands at the listing's name. For every translator from the
  // menu, and for Predict Temps. (Before, the new field file was put in
  // place first; Predict Temps left its .bak copy.)
  void anUnwritableListingChangesNothing() {
    const std::string oldLvl = "old field file\r\n", oldListing = "old listing\r\n";
    const auto block = [&](const fs::path& listing, bool folder) {
      if (folder) {
        fs::create_directories(listing);
      } else {
        pvtest::WriteBytes(listing, oldListing);
        fs::permissions(listing, fs::perms::owner_read | fs::perms::group_read);
      }
    };
    const auto unchanged = [&](const fs::path& listing, bool folder, const char* what) {
      if (folder) {
        QVERIFY2(fs::is_directory(listing) && fs::is_empty(listing), what);
      } else {
        QVERIFY2(pvtest::ReadBytes(listing) == oldListing && ModeOf(listing) == 0440u, what);
        fs::permissions(listing, fs::perms::owner_read | fs::perms::owner_write);
      }
      fs::remove_all(listing);
    };
    for (const bool folder : {true, false}) {
      for (const RawMember& m : EveryTranslator()) {
        const std::string what = std::string(m.menu) + (folder ? ", a folder" : ", a read-only file");
        auto a = UserAnswers();
        a->answers["LVL FILE EXISTS"] = MsgResult::Yes;
        const fs::path lvl = (job / m.file).replace_extension(".lvl");
        const std::string suffix = std::string(m.menu) == "mnuTransXML" ? "_xml.err"
                                   : std::string(m.menu) == "mnuHgfToLvl" ? "_hgf.err"
                                                                          : "_raw.err";
        const fs::path listing = job / (lvl.stem().string() + suffix);
        pvtest::WriteBytes(job / m.file, m.bytes);
        pvtest::WriteBytes(lvl, oldLvl);
        block(listing, folder);
        const std::vector<std::string> before = FolderNames(job);
        const int trashed = pvtest::TrashedFileCount();
        a->textAnswers = {(job / m.file).string()};
        Trigger(m.menu);
        if (std::string(m.menu) == "mnuHgfToLvl") {
          // No finding: its empty listing is not written, and an old one
          // goes only when it is a file that may be written.
          QVERIFY2(RecordLines(pvtest::ReadBytes(lvl), 'E').size() > 0, what.c_str());
          unchanged(listing, folder, what.c_str());
          fs::remove(lvl);
          fs::remove(job / m.file);
          continue;
        }
        const std::vector<std::string> said = a->messages();
        std::string all;
        for (const std::string& m : said) all += "[" + m + "] ";
        const std::string want = "Unable to create " + listing.string() + "!\r\nUnable to replace " +
                                 listing.string() + ": " + (folder ? "Is a directory" : "Permission denied");
        // (Loopmark and XML put the empty E and a line break before it.)
        QVERIFY2(std::any_of(said.begin(), said.end(), [&](const std::string& m) { return m.ends_with(want); }),
                 (what + ": " + all).c_str());
        QVERIFY2(pvtest::ReadBytes(lvl) == oldLvl, what.c_str());
        QVERIFY2(FolderNames(job) == before, what.c_str());
        QCOMPARE(pvtest::TrashedFileCount(), trashed);
        QCOMPARE(checks, 0);
        unchanged(listing, folder, what.c_str());
        fs::remove(lvl);
        fs::remove(job / m.file);
      }

      // Tools > Predict Temps with its listing LINE1_temps.err blocked.
      UseGrs80();
      strMarkPos[12] = "390000" "0770000";
      strMarkPos[345] = "390100" "0770000";
      const fs::path lvl = job / "LINE1.lvl", listing = job / "LINE1_temps.err";
      const std::string section =
          Columns({{1, "B"}, {11, "  12"}, {42, " 20.0"}, {48, "1"}, {50, "2"}, {52, "1000"}, {57, "090615"}}) +
          "\r\n" + Columns({{1, "E"}, {3, " 345"}, {34, " 22.0"}, {40, "1"}, {42, "1"}, {44, "1100"}}) + "\r\n";
      pvtest::WriteBytes(lvl, section);
      block(listing, folder);
      const std::vector<std::string> before = FolderNames(job);
      InstallPrompts(s);
      s->asked.clear();
      s->textAnswers = {lvl.string()};
      s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      Trigger("mnuPredictTemps");
      QCOMPARE(Q(Messages().back()), Q("Unable to replace " + listing.string() + ": " +
                                       (folder ? "Is a directory" : "Permission denied") + "\r\n"));
      QCOMPARE(Q(pvtest::ReadBytes(lvl)), Q(section));
      QVERIFY(FolderNames(job) == before);
      unchanged(listing, folder, "Predict Temps");
      fs::remove(lvl);
    }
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
    // The field-file check's listing of the same file stays as the check
    // left it (a prediction without findings deleted it, one with findings
    // wrote over it).
    const std::string checkListing = "Line 2: a finding of the check\r\n";
    pvtest::WriteBytes(job / "LINE1_lvl.err", checkListing);
    s->textAnswers = {lvl.string()};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
    Trigger("mnuPredictTemps");
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1_lvl.err")), Q(checkListing));
    fs::remove(job / "LINE1_lvl.err");
    const auto m = Messages();
    QCOMPARE(m.size(), std::size_t(2));
    QCOMPARE(Q(m[0]), QString("Warning!\r\nIf temperatures were observed, they will be "
                              "overwritten!\r\nContinue?"));
    QCOMPARE(Q(m[1]), QString("Processing complete.\r\n0 Errors found."));
    QVERIFY(pvtest::ReadBytes(lvl).find(b.substr(0, 62) + "        0.3 1.3 P\r\n") !=
            std::string::npos);
    QVERIFY(!fs::exists(job / "LINE1_temps.err"));
    QVERIFY(!fs::exists(job / "LINE1.bak"));

    // With findings the prediction's own listing is shown; the check's
    // stays.
    pvtest::WriteBytes(job / "LINE1_lvl.err", checkListing);
    strMarkPos[345].clear();
    s->asked.clear();
    s->textAnswers = {lvl.string()};
    s->messageAnswers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Ok};
    Trigger("mnuPredictTemps");
    QCOMPARE(Q(Messages().back()), QString("Processing complete.\r\n1 Errors found."));
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1_temps.err")), QString("Position of  345 not found!\r\n"));
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1_lvl.err")), Q(checkListing));
    QCOMPARE(Q(EditWindow()->EditFileName), Q((job / "LINE1_temps.err").string()));
    EditWindow()->hide();
    strMarkPos[345] = "390100" "0770000";
    fs::remove(job / "LINE1_lvl.err");
    fs::remove(job / "LINE1_temps.err");

    // No: nothing changes.
    const std::string now = pvtest::ReadBytes(lvl);
    s->asked.clear();
    s->textAnswers = {lvl.string()};
    s->messageAnswers = {MsgResult::No};
    Trigger("mnuPredictTemps");
    QCOMPARE(Messages().size(), std::size_t(1));
    QCOMPARE(Q(pvtest::ReadBytes(lvl)), Q(now));
  }

  // The command's copy of the field file is no file of the user's: a field
  // file named LINE1.bak (once written over and removed with the copy), and
  // the user's own LINE1.bak beside LINE1.lvl (once written over and
  // removed), are both kept; nothing is left in the folder or the bin.
  void predictTempsKeepsEveryBakFile() {
    UseGrs80();
    strMarkPos[12] = "390000" "0770000";
    strMarkPos[345] = "390100" "0770000";
    const std::string b = Columns({{1, "B"}, {11, "  12"}, {42, " 20.0"}, {48, "1"}, {50, "2"},
                                   {52, "1000"}, {57, "090615"}});
    const std::string e = Columns({{1, "E"}, {3, " 345"}, {34, " 22.0"}, {40, "1"}, {42, "1"},
                                   {44, "1100"}});
    const std::string field = Columns({{1, "I"}, {70, "C"}, {72, "R"}}) + "\r\n" + b + "\r\n" + e + "\r\n";
    const std::string users = "the user's own notes, 33 bytes.\r\n";
    const int trashed = pvtest::TrashedFileCount();
    struct Row {
      const char* what;
      const char* fieldFile;
      const char* besideIt;  // a file of the user's, or ""
    };
    const Row rows[] = {{"field file LINE1.bak", "LINE1.bak", ""},
                        {"user's LINE1.bak beside LINE1.lvl", "LINE1.lvl", "LINE1.bak"}};
    for (const Row& r : rows) {
      const fs::path lvl = job / r.fieldFile;
      std::vector<std::string> want = FolderNames(job);
      pvtest::WriteBytes(lvl, field);
      if (*r.besideIt) pvtest::WriteBytes(job / r.besideIt, users);
      s->asked.clear();
      s->textAnswers = {lvl.string()};
      s->messageAnswers = {MsgResult::Yes, MsgResult::Ok};
      Trigger("mnuPredictTemps");
      QVERIFY2(Messages().back() == "Processing complete.\r\n0 Errors found.", r.what);
      const std::string now = pvtest::ReadBytes(lvl);
      QVERIFY2(now.find(b.substr(0, 62) + "        0.3 1.3 P\r\n") != std::string::npos, r.what);
      if (*r.besideIt) QCOMPARE(Q(pvtest::ReadBytes(job / r.besideIt)), Q(users));
      want.push_back(r.fieldFile);
      if (*r.besideIt) want.push_back(r.besideIt);
      std::sort(want.begin(), want.end());
      QVERIFY2(FolderNames(job) == want, r.what);
      QCOMPARE(pvtest::TrashedFileCount(), trashed);
      // The command's own copy is gone too.
      for (const std::string& n : FolderNames(ScratchFolder()))
        QVERIFY2(n.find("LINE1.bak") == std::string::npos, n.c_str());
      fs::remove(lvl);
      if (*r.besideIt) fs::remove(job / r.besideIt);
    }
  }
};

PV_QTEST_MAIN(TranslateMenuTest)
#include "translatemenu_qtest.moc"
