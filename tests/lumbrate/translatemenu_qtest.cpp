// The Translate menu and the field-file utilities driven from Lumbrate's
// main window through the prompts seam down to the files on disk: a Topcon
// translation with its check summary, the overwrite question and a
// cancelled defaults dialog, a failing translator, combining raw files, the
// line-end conversions, 12/24-hour times, D records and Predict Temps.
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "../store/startupfixture.h"
#include "filetools/ui/frmEdit.h"
#include "geodesy/grs80.h"
#include "leveling/check/lvlcheck.h"
#include "leveling/translate/leveldefaults.h"
#include "lumbrate/marktable.h"
#include "lumbrate/ui/frmmain.h"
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

  // A Leica file beginning "*" is prepared as LINE1GSI8.gsi beside it, and
  // that file is translated; here the preparation stops at a record it does
  // not know, and its message is the translation's failure.
  void leicaGsi16FileIsPreparedBesideIt() {
    const std::string code = "*410001+1234567800000002 42....+1234567800123456 ";
    pvtest::WriteBytes(job / "LINE1.gsi", code + "\r\n*21....+0000000000000001 \r\n");
    s->textAnswers = {(job / "LINE1.gsi").string()};
    s->messageAnswers = {MsgResult::Ok};
    Trigger("mnuTransRaw");
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1GSI8.gsi")),
             QString("410001+00000002 42....+00123456 \r\n"));
    QCOMPARE(Q(GetSetting(kTitle, "Settings", "RawFileType", "")), QString("gsi"));
    QCOMPARE(Q(GetSetting("Lumbrate", "Settings", "LastDirectory", "")), Q(job.string() + "/"));
    QCOMPARE(Q(Messages().back()), QString("Invalid record type encountered!"));
    QCOMPARE(Q(s->asked.back().title), QString("Translate Leica File"));
    QVERIFY(!fs::exists(job / "LINE1.lvl"));
  }

  // The .hgf command tests the text format before the defaults dialog: a
  // Unix file is converted in place, an empty one stops the command.
  void hgfTextFormatBeforeTheDefaults() {
    SaveSetting("Lumbrate", "Settings", "LastDirectory", job.string() + "/");
    pvtest::WriteBytes(job / "LINE1.lst", "a\nb\n");
    defaultsTag = "";
    s->textAnswers = {(job / "LINE1.lst").string()};
    Trigger("mnuHgfToLvl");
    QCOMPARE(Q(s->fileRequests.at(0).folder), Q(job.string() + "/"));
    QCOMPARE(Q(s->fileRequests.at(0).title), QString("Open .hgf File"));
    QCOMPARE(defaultsShown, 1);
    QCOMPARE(Q(pvtest::ReadBytes(job / "LINE1.lst")), QString("a\r\nb\r\n"));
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

QTEST_MAIN(TranslateMenuTest)
#include "translatemenu_qtest.moc"
